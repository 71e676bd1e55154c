// Cooking and dumping through the serializer: the walk over JSON or bytes, the
// read-back check, and the file side (bounded reads, temporary file renamed).
#include "cook/Cook.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cook/CSerializerObjectTee.h"
#include "cook/CookError.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/MemoryArchive.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateObj.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "framework/text/BoundedJson.h"

namespace TavrinCook {

namespace {

// Serializer flag 4: reading and writing without the side effects of a data
// read (actors unloading their components, sub-scenes attaching): the objects
// the tool walks are guides, never placed in a world.
constexpr std::uint32_t kWithoutReadEffects = ORV::CSerializerObject::kFlagSkipLoadSteps;
// Largest input file read (descriptions and cooked files alike).
constexpr std::uintmax_t kMaxInputBytes = 64u << 20;

// Refuses both a name the registry does not know and a class without a create function, so a
// non-null result can go straight to createRoot.
const ORV::ClassFactoryEntry* rootEntry(const CookRegistry& registry, const std::string& className,
                                        std::string& error) {
  ORV::ClassId id;
  const ORV::ClassFactoryEntry* entry = registry.findClass(className, id) ? registry.findEntry(id) : nullptr;
  if (entry == nullptr || entry->create == nullptr) {
    error = "class " + quotedText(className) + " is not registered";
    return nullptr;
  }
  return entry;
}

// Calls create without testing it, so entry must come from rootEntry. The caller owns the new
// object.
std::unique_ptr<ORV::IRTTIObject> createRoot(const ORV::ClassFactoryEntry& entry) {
  return std::unique_ptr<ORV::IRTTIObject>(entry.create());
}

std::string formatList(const CookRegistry& registry) {
  std::string list;
  for (const CookRegistry::Format& format : registry.formats())
    list += (list.empty() ? "" : ", ") + format.className + " (" + format.extension + ")";
  return list;
}

// Checks the kind and size of the file before loading any content, and changes out only on
// success.
bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + ": " + (std::filesystem::exists(path, ec) ? "not a file" : "no such file");
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // ec is tested first because size means nothing when the query failed. A file of exactly
  // kMaxInputBytes (64 * 1048576 = 67108864) is still accepted.
  if (ec || size > kMaxInputBytes) {
    error = path + ": " +
            (ec ? "cannot read its size" : "larger than " + std::to_string(kMaxInputBytes) + " bytes");
    return false;
  }
  std::ifstream input(path, std::ios::binary);
  std::ostringstream text;
  text << input.rdbuf();
  // An empty file passes: copying no characters sets the failure bit on text, not on input, and
  // out becomes an empty string.
  if (!input && !input.eof()) {
    error = path + ": cannot be read";
    return false;
  }
  out = text.str();
  return true;
}

}  // namespace

bool parseDescription(const std::string& text, Json& out, std::string& error) {
  // refused before a value is built: every later walk of it (copies included) recurses per level
  if (std::string deep = Vesk::BoundedJson::checkDepth(text); !deep.empty()) {
    error = "(top): malformed JSON: " + deep;
    return false;
  }
  std::string where;
  std::string what;
  // On failure where and what come back separately, so the message starts with the place, just as
  // the depth error above starts with (top).
  if (TavrinJson::parseWithPlace(text, out, where, what)) return true;
  error = where + ": malformed JSON: " + what;
  return false;
}

// ============================================================================
// [SECTION] single objects
// ============================================================================

bool cookObject(const CookRegistry& registry, ORV::IRTTIObject& guide, const Json& description,
                std::vector<std::uint8_t>& out, std::string& error, CookCheck check) {
  // The walk fills guide as it goes, because the class picks its next fields from the values
  // already read. The caller should treat guide as used up afterwards.
  CSerializerObjectJson reader(description, registry);
  reader.setLenient(check == CookCheck::JsonOnly);
  ORV::MemoryArchive archive;
  ORV::CSerializerObjectBinary writer(&archive, false);
  {
    CSerializerObjectTee tee(reader, writer);
    // Replaces the flags the tee took from the reader, so cooking and dumping walk the object
    // under the same two flags.
    tee.setFlags(ORV::CSerializerObject::kFlagPolymorphic | kWithoutReadEffects);
    // A reader that has already failed skips the walk, so its own error is reported below and not
    // the one about a missing data form.
    if (!reader.hasFailed() && !serializeObject(guide, tee, ORV::SerializeFlags::kData)) {
      error = "objects of this class have no data form";
      return false;
    }
  }
  // Must follow the walk and come before the failure test, so that an error recorded while
  // finishing still counts.
  reader.finish();
  if (reader.hasFailed() || writer.hasFailed()) {
    // The reader's error wins when both failed, since the sink only ever receives what the reader
    // delivered.
    error = reader.hasFailed() ? reader.getError() : writer.getError();
    return false;
  }
  // Reached only when both sides succeeded, so a failed cook leaves the caller's bytes as they
  // were.
  out.assign(archive.getData(), archive.getData() + archive.getSize());
  return true;
}

bool dumpObject(const CookRegistry& registry, ORV::IRTTIObject& guide, const std::vector<std::uint8_t>& bytes,
                Json& out, std::string& error) {
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "cooked bytes"),
                                      true);
  CSerializerObjectJson writer(registry);
  {
    // The same tee as in cookObject with the roles swapped: bytes are the source and the JSON
    // document is the sink.
    CSerializerObjectTee tee(reader, writer);
    tee.setFlags(ORV::CSerializerObject::kFlagPolymorphic | kWithoutReadEffects);
    if (!serializeObject(guide, tee, ORV::SerializeFlags::kData)) {
      error = "objects of this class have no data form";
      return false;
    }
  }
  writer.finish();
  if (reader.hasFailed() || writer.hasFailed()) {
    error = reader.hasFailed() ? reader.getError() : writer.getError();
    return false;
  }
  const std::uint32_t left = reader.getArchive()->bytesLeft();
  // A walk can succeed on bytes of another class and simply stop early. If it uses 96 of 100
  // bytes, the 4 left over make the dump fail, which also helps dumpFile tell apart formats that
  // share an extension.
  if (left != 0) {
    error = std::to_string(left) + " bytes left over after the record";
    return false;
  }
  out = writer.getDocument();
  return true;
}

// Needs no tee, because the object already holds its values and only has to write them. readBack
// compares this result with the dump of the cooked bytes, so both use the same flags.
Json describeObject(const CookRegistry& registry, ORV::IRTTIObject& object) {
  CSerializerObjectJson writer(registry);
  writer.setFlags(ORV::CSerializerObject::kFlagPolymorphic | kWithoutReadEffects);
  serializeObject(object, writer, ORV::SerializeFlags::kData);
  writer.finish();
  return writer.getDocument();
}

std::vector<std::uint8_t> writeObject(ORV::IRTTIObject& object) {
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary writer(&archive, false);
    // Adds the flag to the writer's own defaults, where the tee walks replace the whole set. The
    // bytes made here are the ones readBack compares with the cooked file.
    writer.setFlags(writer.getFlags() | kWithoutReadEffects);
    serializeObject(object, writer, ORV::SerializeFlags::kData);
  }
  return std::vector<std::uint8_t>(archive.getData(), archive.getData() + archive.getSize());
}

// Here a is what was written and b is what the engine holds. The search goes depth first and stops
// at the first mismatch; an empty result means the two are equal.
std::string firstDifference(const Json& a, const Json& b, const std::string& path) {
  // A key at the top gets no leading dot: "X" stays "X" under an empty path and becomes
  // "LIST[2].X" under "LIST[2]".
  auto at = [&path](const std::string& key) { return path.empty() ? key : path + "." + key; };
  const std::string here = path.empty() ? std::string("(top)") : path;
  if (a.is_object() && b.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      // Keys of a are checked first, each compared in depth before the next. Keys found only in b
      // are reported once everything in a has matched.
      if (!b.contains(it.key())) return at(it.key()) + ": the engine drops this field";
      std::string difference = firstDifference(*it, b[it.key()], at(it.key()));
      if (!difference.empty()) return difference;
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
      if (!a.contains(it.key())) return at(it.key()) + ": the engine adds this field";
    }
    return std::string();
  }
  if (a.is_array() && b.is_array()) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] == b[i]) continue;
      const std::string element = path + "[" + std::to_string(i) + "]";
      // With fewer elements in b, the first unequal pair is taken as the spot where one vanished:
      // [1, 2, 3] against [1, 3] differs at index 1, so element [1] is named as dropped.
      if (a.size() > b.size()) return element + ": the engine drops this element when it reads the file";
      // When b is as long or longer, the element itself is searched, so a changed value is named
      // before any difference in length.
      return firstDifference(a[i], b[i], element);
    }
    // The shared elements are all equal here, so the loss is at the tail: [1, 2] against [1] names
    // element [1].
    if (a.size() > b.size())
      return here + "[" + std::to_string(b.size()) +
             "]: the engine drops this element when it reads the file";
    if (a.size() < b.size()) return here + ": the engine reads more elements than written";
    return std::string();
  }
  // Takes scalars and also pairs of different kinds, such as an object against an array, which are
  // reported as two whole values.
  if (a == b) return std::string();
  return here + ": the engine reads this back as " + describeValue(b) + " (written " + describeValue(a) + ")";
}

// ============================================================================
// [SECTION] descriptions
// ============================================================================

namespace {

/// The path of the first terrain value that is no finite number (NaN or infinite, as "nan"
/// and "inf" may write it): the engine refuses to build such a piece. Empty when none.
std::string nonFiniteTerrainValue(ORV::IRTTIObject& object) {
  if (auto* config = dynamic_cast<ORV::ZodudConfig*>(&object)) return config->findNonFiniteValue();
  if (auto* scene = dynamic_cast<ORV::Scene*>(&object)) {
    const ORV::EngineArray<ORV::Zodud*>& pieces = scene->getZoduds();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::string bad = pieces[i]->findNonFiniteValue();
      // The index is put in front of the piece's own path, so a bad value in the third piece is
      // reported under "ZODUDS[2].".
      if (!bad.empty()) return "ZODUDS[" + std::to_string(i) + "]." + bad;
    }
  }
  return std::string();
}

/// Reads bytes through the engine's own reader into a new root of entry's class,
/// runs a template's one-time load step, and checks the engine writes the same bytes.
bool readBack(const CookRegistry& registry, const ORV::ClassFactoryEntry& entry,
              const std::vector<std::uint8_t>& bytes, std::string& error) {
  // A new object is used, not the guide cookObject filled, so no value left from that walk can
  // hide a field the bytes fail to carry.
  std::unique_ptr<ORV::IRTTIObject> object = createRoot(entry);
  // No flags are set on this reader, unlike the tee walks: the check is meant to run with the
  // serializer's defaults.
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "the cooked file"),
                                      true);
  serializeObject(*object, reader, ORV::SerializeFlags::kData);
  if (reader.hasFailed()) {
    error = "the engine cannot read the cooked file back: " + reader.getError();
    return false;
  }
  const std::uint32_t left = reader.getArchive()->bytesLeft();
  if (left != 0) {
    error = "the engine reads the cooked file but leaves " + std::to_string(left) + " bytes unread";
    return false;
  }
  // Has to be its own test: a NaN can be read and written back bit for bit, and the byte
  // comparison below would then accept it.
  if (const std::string bad = nonFiniteTerrainValue(*object); !bad.empty()) {
    error = bad + ": not a finite number (the engine would not build this terrain)";
    return false;
  }
  // Runs before the object is written again, so a value that the load step changes shows up as a
  // difference.
  if (auto* templateObject = dynamic_cast<ORV::TemplateObj*>(object.get())) templateObject->onLoaded();
  const std::vector<std::uint8_t> again = writeObject(*object);
  // The byte comparison alone decides the result; everything after it only looks for a helpful
  // message.
  if (again == bytes) return true;
  // name the first value the engine holds differently
  std::unique_ptr<ORV::IRTTIObject> guide = createRoot(entry);
  Json written;
  std::string ignored;
  // The result and error are dropped because the check has already failed and this dump only
  // serves the message.
  dumpObject(registry, *guide, bytes, written, ignored);
  std::string difference = firstDifference(written, describeObject(registry, *object));
  // The bytes can differ while both JSON forms agree; the general message covers that case.
  error = difference.empty() ? std::string("the engine writes the file back differently") : difference;
  return false;
}

}  // namespace

bool cookDescription(const CookRegistry& registry, const Json& description, std::vector<std::uint8_t>& out,
                     std::string& error, CookCheck check) {
  if (!description.is_object()) {
    error = "(top): expected an object, found " + describeValue(description);
    return false;
  }
  auto name = description.find("NAME");
  // The type is tested here because get<std::string> throws on a value that is not a string.
  if (name == description.end() || !name->is_string()) {
    error = "NAME: missing required value: the class of the file (one of " + formatList(registry) + ")";
    return false;
  }
  const std::string className = name->get<std::string>();
  const CookRegistry::Format* format = registry.findFormatByClass(className);
  if (format == nullptr) {
    ORV::ClassId id;
    // findClass separates a class the registry knows but has no format for from a name it does not
    // know at all.
    error = "NAME: " + std::string(registry.findClass(className, id) ? "class" : "unknown class") + " " +
            quotedText(className) + " is no format the tool cooks (formats: " + formatList(registry) + ")";
    return false;
  }
  // NAME selects the format and is no field of the object, so it is taken out of a copy before the
  // fields are read.
  Json fields = description;
  fields.erase("NAME");
  if (format->cook) {
    // own road: the dump of the bytes must cook to the same bytes
    Json again;
    std::vector<std::uint8_t> recooked;
    // Cooks straight into out, so after a failed check below out may already hold bytes. Callers
    // must go by the return value.
    if (!format->cook(fields, out, error)) return false;
    if (check == CookCheck::JsonOnly) return true;
    // The steps run left to right and stop at the first failure, so error holds the message of the
    // step that failed.
    if (!format->dump || !format->dump(out, again, error) || !format->cook(again, recooked, error)) {
      error = "the engine cannot read the cooked file back: " + error;
      return false;
    }
    if (recooked != out) {
      error = "the engine reads the cooked file back differently";
      return false;
    }
    return true;
  }
  const ORV::ClassFactoryEntry* entry = rootEntry(registry, className, error);
  if (entry == nullptr) return false;
  std::unique_ptr<ORV::IRTTIObject> guide = createRoot(*entry);
  if (!cookObject(registry, *guide, fields, out, error, check)) return false;
  // JsonOnly ends here without the read-back. Otherwise readBack creates its own object, and out
  // stays filled even if that check fails.
  return check == CookCheck::JsonOnly || readBack(registry, *entry, out, error);
}

bool dumpCooked(const CookRegistry& registry, const CookRegistry::Format& format,
                const std::vector<std::uint8_t>& bytes, Json& out, std::string& error) {
  Json fields;
  // Mirrors the choice in cookDescription: a format with its own function uses it, and the others
  // walk an object of the class.
  if (format.dump) {
    if (!format.dump(bytes, fields, error)) return false;
  } else {
    const ORV::ClassFactoryEntry* entry = rootEntry(registry, format.className, error);
    if (entry == nullptr) return false;
    std::unique_ptr<ORV::IRTTIObject> guide = createRoot(*entry);
    if (!dumpObject(registry, *guide, bytes, fields, error)) return false;
  }
  out = Json::object();
  // Puts back the NAME that cookDescription removes, so the dumped description can be cooked
  // again.
  out["NAME"] = format.className;
  for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = it.value();
  return true;
}

// ============================================================================
// [SECTION] files
// ============================================================================

bool cookFile(const CookRegistry& registry, const std::string& inputPath, const std::string& outputPath,
              std::string& error) {
  // Reading, cooking and the name checks all finish before anything is written, so a refused
  // description leaves an existing output file alone.
  std::string text;
  if (!readWholeFile(inputPath, text, error)) return false;
  Json description;
  if (!parseDescription(text, description, error)) {
    error = inputPath + ": " + error;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!cookDescription(registry, description, bytes, error)) {
    error = inputPath + ": " + error;
    return false;
  }
  // the cooked name must say what the file holds: the engine finds a level by its ".isc"
  const CookRegistry::Format* target = registry.findFormatByFileName(outputPath);
  // NAME is known to be a string here, because cookDescription has refused any description without
  // one.
  const std::string className = description["NAME"].get<std::string>();
  // several classes may share an extension (".isg" game configuration files)
  const CookRegistry::Format* own = registry.findFormatByClass(className);
  // Extensions are compared, not formats, since two classes may share one. An output name that
  // matches no format passes this test.
  if (target != nullptr && own != nullptr && own->extension != target->extension) {
    error = outputPath + ": a " + className + " is cooked to a " + own->extension + ".ckd file, not " +
            target->extension + ".ckd";
    return false;
  }
  const CookRegistry::Format* byPath = registry.findFormatByDataPath(outputPath);
  // Catches what the extension cannot: for a data path tied to one format, another class with the
  // same extension is still refused.
  if (byPath != nullptr && own != nullptr && own != byPath) {
    error = outputPath + ": the engine reads this file as a " + byPath->className + ", not a " + className;
    return false;
  }
  // Placed beside the output so the rename stays within one directory, and the old file remains
  // whole until the new one is complete.
  const std::string temporary = outputPath + ".tmp";
  {
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    output.close();
    // Tested after close, because buffered bytes may only reach the disk then and a full disk can
    // show up that late.
    if (!output) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
      error = outputPath + ": cannot write " + temporary;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, outputPath, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    error = outputPath + ": cannot replace it (" + ec.message() + ")";
    return false;
  }
  return true;
}

bool dumpFile(const CookRegistry& registry, const std::string& inputPath, const std::string& className,
              std::string& text, std::string& error) {
  std::vector<const CookRegistry::Format*> formats;
  if (className.empty()) {
    // Without a class name, every format matching the file name is a candidate. A given class name
    // is the only candidate, and the file's extension is then not looked at.
    formats = registry.findFormatsByFileName(inputPath);
  } else if (const CookRegistry::Format* format = registry.findFormatByClass(className)) {
    formats.push_back(format);
  }
  if (formats.empty()) {
    error = inputPath + ": " +
            (className.empty() ? std::string("no format has this file's extension")
                               : quotedText(className) + " is no format the tool reads") +
            " (formats: " + formatList(registry) + ")";
    return false;
  }
  std::string content;
  if (!readWholeFile(inputPath, content, error)) return false;
  // The content is read once and the same bytes are offered to each candidate in turn.
  const std::vector<std::uint8_t> bytes(content.begin(), content.end());
  // formats sharing an extension: the first that reads the file whole is the one it holds
  Json description;
  std::string failures;
  for (const CookRegistry::Format* format : formats) {
    std::string failure;
    if (dumpCooked(registry, *format, bytes, description, failure)) {
      text = descriptionText(description) + "\n";
      return true;
    }
    // A single candidate gives its bare error. Several are joined with their class names, as in
    // "A: reason; B: reason".
    failures +=
        formats.size() == 1 ? failure : (failures.empty() ? "" : "; ") + format->className + ": " + failure;
  }
  error = inputPath + ": " + (formats.size() == 1 ? "" : "read as none of the formats of its extension: ") +
          failures;
  return false;
}

namespace {

// Objects and lists that hold objects or lists get one entry per line, while lists of plain values
// stay on one line. For {"A": [1, 2], "B": [{}]}, A prints as [1, 2] on its own line and the {} of
// B goes on a separate line, indented by four spaces.
void appendText(std::string& out, const Json& value, int indent) {
  auto scalarOnly = [](const Json& list) {
    return std::all_of(list.begin(), list.end(), [](const Json& v) { return !v.is_structured(); });
  };
  const std::string inner(std::size_t(indent + 2), ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      // Going through Json quotes the key and escapes special characters in it.
      out += (first ? "" : ",\n") + inner + Json(it.key()).dump() + ": ";
      appendText(out, it.value(), indent + 2);
      first = false;
    }
    // The closing brace goes back to the indent of the line that opened it, two spaces less than
    // the entries.
    out += "\n" + std::string(std::size_t(indent), ' ') + "}";
  } else if (value.is_array() && !value.empty() && !scalarOnly(value)) {
    out += "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += (i == 0 ? "" : ",\n") + inner;
      appendText(out, value[i], indent + 2);
    }
    out += "\n" + std::string(std::size_t(indent), ' ') + "]";
  } else if (value.is_array() && !value.empty()) {
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i)
      out += (i == 0 ? "" : ", ") + value[i].dump(-1, ' ', false, Json::error_handler_t::replace);
    out += "]";
  } else {
    // Scalars and empty containers end here, so {} and [] stay on one line. The replace handler
    // swaps invalid UTF-8 in a string value for a replacement character where the default would
    // throw.
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

// Starts at indent 0 and adds no final line break; dumpFile appends that itself.
std::string descriptionText(const Json& description) {
  std::string text;
  appendText(text, description, 0);
  return text;
}

// ============================================================================
// [SECTION] test and benchmark helpers
// ============================================================================

std::vector<std::uint8_t> cookBytes(const Json& description, CookCheck check) {
  // Creates a registry for each call, which repeated callers such as benchmarks pay for every
  // time.
  const std::unique_ptr<CookRegistry> registry = CookRegistry::forRunningEngine();
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Turns the false result into an exception, so a caller gets either complete bytes or a
  // CookError with the message.
  if (!cookDescription(*registry, description, bytes, error, check)) throw CookError(error);
  return bytes;
}

std::vector<std::uint8_t> cookScene(const Json& description, CookCheck check) {
  // A description that names its class is passed on unchanged, even if that class is not Scene.
  if (description.is_object() && description.contains("NAME")) return cookBytes(description, check);
  Json scene = Json::object();
  scene["NAME"] = "Scene";
  // Anything that is not an object, such as null, adds no fields, so a scene with only its NAME is
  // cooked.
  if (description.is_object()) {
    for (auto it = description.begin(); it != description.end(); ++it) scene[it.key()] = it.value();
  }
  return cookBytes(scene, check);
}

}  // namespace TavrinCook
