/*
 * Converts a UV atlas between its JSON description and cooked bytes by running the engine object's
 * own serialize against a JSON or a binary serializer, so both directions pass through an
 * ORV::UVAtlas.
 */
#include "cook/CookAtlas.h"

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/render/UVAtlas.h"

namespace TavrinCook {

bool cookAtlas(const JsonNames& names, const Json& description, std::vector<std::uint8_t>& out,
               std::string& error) {
  ORV::UVAtlas atlas;
  CSerializerObjectJson reader(description, names);
  atlas.serialize(reader, 0);
  // finish runs only after a read without errors and can still fail the reader, hence the second
  // check; out stays untouched on failure.
  if (!reader.hasFailed()) reader.finish();
  if (reader.hasFailed()) {
    error = reader.getError();
    return false;
  }
  out = ORV::writeObjectToBytes(atlas, 0);
  return true;
}

bool dumpAtlas(const JsonNames& names, const std::vector<std::uint8_t>& bytes, Json& out,
               std::string& error) {
  ORV::UVAtlas atlas;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "atlas"), true);
  atlas.serialize(reader, 0);
  if (reader.hasFailed()) {
    error = reader.getError();
    return false;
  }
  // Leftover input would be missing from the JSON, so a 10-byte input of which serialize reads 8
  // is refused.
  if (reader.getArchive()->bytesLeft() != 0) {
    error = "atlas: bytes after the last cell";
    return false;
  }
  CSerializerObjectJson writer(names);
  atlas.serialize(writer, 0);
  writer.finish();
  out = writer.getDocument();
  return true;
}

CookRegistry::Format atlasCookFormat(const CookRegistry& registry) {
  // Both lambdas hold the registry by reference, so it must outlive the returned format.
  return {"UVAtlas", ".atl",
          [&registry](const Json& description, std::vector<std::uint8_t>& out, std::string& error) {
            return cookAtlas(registry, description, out, error);
          },
          [&registry](const std::vector<std::uint8_t>& bytes, Json& out, std::string& error) {
            return dumpAtlas(registry, bytes, out, error);
          }};
}

}  // namespace TavrinCook
