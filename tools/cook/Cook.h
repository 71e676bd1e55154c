#pragma once
// Cooking and dumping: a JSON description to the cooked bytes of its root
// class, and cooked bytes back to their description. Every function needs the
// engine running (an ORV::EngineRuntime) and answers false with a one-line error
// naming the JSON path of the value at fault.
//
// A description is a JSON object whose "NAME" is the root class of a format
// ("Scene", "Actor_Template") and whose other keys are that class's fields,
// as `tavrin-cook dump` shows them:
//   {"NAME": "Scene", "sceneTag": "level",
//    "ACTORS": [{"NAME": "Actor", "USERFRIENDLY": "crate", "POS2D": [1, 2], "LUA": "actors/crate.act"}]}
//
// Cooking walks the root class's serialize in reading mode over the JSON, and
// writes each value it reads to the binary stream; then the bytes are read
// back through the engine's own reader, written again by the engine, and must
// come out the same: a file the engine would read differently (an element it
// drops, a value it changes) is refused with the path of the difference.

#include <cstdint>
#include <string>
#include <vector>

#include "cook/CSerializerObjectJson.h"
#include "cook/CookError.h"
#include "cook/CookRegistry.h"

namespace ORV {
class IRTTIObject;
}

namespace TavrinCook {

/// How strictly a description is cooked.
enum class CookCheck {
  /// Every check, the read-back included: what the tool and the build use.
  Full,
  /// Only the JSON itself is checked (types, unknown fields); what the engine's
  /// reader would drop or change is written as given. For tests of those readers.
  JsonOnly,
};

/// The cooked bytes of description (its "NAME" picks the format). false with error set.
bool cookDescription(const CookRegistry& registry, const Json& description, std::vector<std::uint8_t>& out,
                     std::string& error, CookCheck check = CookCheck::Full);
/// The description of bytes cooked in format (with "NAME" first). false with error set.
bool dumpCooked(const CookRegistry& registry, const CookRegistry::Format& format,
                const std::vector<std::uint8_t>& bytes, Json& out, std::string& error);

/// Parses the JSON text of a description. false with error set: "PATH: malformed JSON: ...",
/// naming the JSON path of the value where reading stopped (a number out of range, a syntax error).
bool parseDescription(const std::string& text, Json& out, std::string& error);

/// Reads the JSON file inputPath and writes its cooked file to outputPath (through a
/// temporary file renamed at the end). false with error set, naming the file.
bool cookFile(const CookRegistry& registry, const std::string& inputPath, const std::string& outputPath,
              std::string& error);
/// The JSON text of the cooked file inputPath; className picks the format, else the
/// file name does ("level.isc.ckd"). false with error set, naming the file.
bool dumpFile(const CookRegistry& registry, const std::string& inputPath, const std::string& className,
              std::string& text, std::string& error);

// ---- single objects (any class with serialize), for tests and formats -------------------

/// guide's serialize walked over description (JSON -> bytes, data flags). guide ends
/// holding what it read. false with error set.
bool cookObject(const CookRegistry& registry, ORV::IRTTIObject& guide, const Json& description,
                std::vector<std::uint8_t>& out, std::string& error, CookCheck check = CookCheck::Full);
/// guide's serialize walked over bytes (bytes -> JSON). false with error set.
bool dumpObject(const CookRegistry& registry, ORV::IRTTIObject& guide, const std::vector<std::uint8_t>& bytes,
                Json& out, std::string& error);
/// What object's serialize writes with the data flags, as JSON (no "NAME").
Json describeObject(const CookRegistry& registry, ORV::IRTTIObject& object);
/// What object's serialize writes with the data flags, as the engine's bytes.
std::vector<std::uint8_t> writeObject(ORV::IRTTIObject& object);

/// description as readable text: two-space indents, lists of plain values on one line.
std::string descriptionText(const Json& description);

/// The first place where b differs from a, as "path: ..." text; empty when they are equal.
std::string firstDifference(const Json& a, const Json& b, const std::string& path = std::string());

/// Cooks description as a scene (its "NAME" may be left out) with the classes of
/// the running engine; throws CookError on failure. For tests and benchmarks.
std::vector<std::uint8_t> cookScene(const Json& description, CookCheck check = CookCheck::Full);
/// Cooks description (with its "NAME") with the classes of the running engine; throws CookError.
std::vector<std::uint8_t> cookBytes(const Json& description, CookCheck check = CookCheck::Full);

}  // namespace TavrinCook
