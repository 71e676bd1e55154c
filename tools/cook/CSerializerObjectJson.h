#pragma once
// CSerializerObjectJson: the engine serializer over a JSON document, for the
// content tool (the engine itself reads binary only). A class that describes
// its fields once in serializeFields is read from JSON and written to JSON by
// the same code that reads and writes its cooked bytes.
//
// How the serializer's calls map to JSON:
//   - a field is a key of the current object, named as the class names it;
//   - a container ("COMPONENTS") is an array; each element is an object, or the
//     bare value when the element is one field named "VAL" ("POINTS": [[0, 0]]);
//   - a group opened first in a fresh object (the class's own group, opened by
//     its serialize) adds no level: its fields sit in the enclosing object; any
//     other group is a nested object under its name, and so is a first group
//     whose first field is a class ("NAME"): it holds a polymorphic object
//     ("relays": [{"inputEvent": {"NAME": ...}, ...}]);
//   - a polymorphic element carries its class as "NAME": the class name, or a
//     hex id such as "0x12345678"; null is no object;
//   - a field a class visits several times in one group (fixed arrays) is an
//     array of its values;
//   - angles are degrees (radians in the engine), colours [r, g, b, a],
//     vectors [x, y] and [x, y, z], paths and scene paths their text, enums a
//     label or a number, name ids their text (or a hex id).
//
// Reading is strict: an unknown field, a value of the wrong type or range, a
// class that cannot be created where it stands and a path the engine would cut
// fail the stream with the JSON path of the value ("ACTORS[2].POS2D: expected
// [x, y], found "here""). A field left out keeps what the object holds, the
// class's default, whatever its kind: a value, a name id, a list with its
// elements, a group, a polymorphic object with its class. (null says "none":
// an invalid id, an empty list, no object.) The first failure is sticky:
// later calls change nothing and groups are refused.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/CSerializerObject.h"
#include "json/JsonPlace.h"

namespace TavrinCook {

using Json = nlohmann::ordered_json;

/// What the JSON serializer knows about classes and names.
class JsonNames {
 public:
  virtual ~JsonNames() = default;
  /// The class id of a class name; false when no class of that name is registered.
  virtual bool findClass(const std::string& name, ORV::ClassId& out) const = 0;
  /// The name of a registered class id, or null.
  virtual const char* className(ORV::ClassId id) const = 0;
  /// A field an object must give (when it gives whenGiven, if that is set), and why.
  struct RequiredField {
    std::string field;
    std::string whenGiven;
    std::string reason;
  };
  /// The fields an object of class id must give.
  virtual std::vector<RequiredField> requiredFields(ORV::ClassId id) const = 0;
  /// Remembers the text of a name id read from JSON (so a dump can show it again).
  virtual void rememberName(const std::string& text) const = 0;
  /// The remembered text of a name id, or null.
  virtual const char* nameText(ORV::NameId id) const = 0;
};

class CSerializerObjectJson final : public ORV::CSerializerObject {
 public:
  /// Reads the fields from document (kept by reference; it must outlive the serializer).
  CSerializerObjectJson(const Json& document, const JsonNames& names);
  /// Writes the fields into a new document (see getDocument).
  explicit CSerializerObjectJson(const JsonNames& names);
  ~CSerializerObjectJson() override;

  /// The written document (writing) once every group is closed.
  const Json& getDocument() const { return m_written; }
  /// Reading: fails the stream when the root object holds a field no call read.
  void finish();
  /// Reading: let through what the engine's reader drops (required fields left
  /// out, classes that cannot stand where they are), for tests of those readers.
  void setLenient(bool isLenient) { m_lenient = isLenient; }

  void serializeSize(const char* name, std::uint64_t& size) override;
  void serializeWideString(const char* name, ORV::WideString& value) override;
  void serializeScenePath(const char* name, ORV::ScenePath& value) override;
  void serializeNarrowString(const char* name, ORV::NarrowString& value) override;
  void serializeStdString(const char* name, std::string& value) override;
  void serializeFilePath(const char* name, ORV::FilePath& value) override;
  bool readContainerCount(const char* name, std::uint32_t& count, std::uint32_t minBytesEach = 1) override;
  bool writeContainerCount(const char* name, std::uint32_t count) override;

  std::string getError() const override { return m_error; }
  /// Fails the stream with message about the value at the current object's path + field.
  void fail(const std::string& field, const std::string& message);

  /// Groups nested deeper than this are refused (as by the binary reader).
  static constexpr std::uint32_t kMaxDepth = 256;

 private:
  // The groups, plain fields and failed state, reached through CSerializerObject.
  bool doOpenGroup(const char* name, std::uint32_t index) override;
  void doCloseGroup() override;
  void doSerializeChar(const char* name, char& value) override;
  void doSerializeU8(const char* name, std::uint8_t& value) override;
  void doSerializeI16(const char* name, std::int16_t& value) override;
  void doSerializeI32(const char* name, std::int32_t& value) override;
  void doSerializeU32(const char* name, std::uint32_t& value) override;
  void doSerializeF32(const char* name, float& value) override;
  void doSerialize64(const char* name, std::int64_t& value) override;
  void doSerializeBool(const char* name, bool& value) override;
  void doSerializeVector2(const char* name, ORV::Vector2& value) override;
  void doSerializeVector3(const char* name, ORV::Vector3& value) override;
  void doSerializeColor(const char* name, ORV::ColorRGBA& value) override;
  void doSerializeU64(const char* name, std::uint64_t& value) override;
  void doSerializeAngle(const char* name, float& angleRad) override;
  void doSerializeAngleAlias(const char* name, float& angleRad) override;
  void doSerializeNameId(const char* name, ORV::NameId& value) override;
  void doSerializeVolume(const char* name, float& value) override;
  void doSerializeU32Alias(const char* name, std::uint32_t& value) override;
  void doSerializeEnumBegin(const char* name, std::int32_t& value) override;
  void doSerializeEnumLabel(std::int32_t value, const char* label) override;
  void doSerializeEnumEnd() override;
  bool doHasFailed() const override { return m_failed; }

  struct Frame;
  enum class Form { Scalar, Array, Object };

  Frame& owner();
  std::string fieldPath(const std::string& field) const;
  // reading
  const Json* take(const char* name, Form form);
  template <class T>
  void readInteger(const char* name, T& value);
  void readFloat(const char* name, float& value, double scale);
  bool readFloats(const char* name, float* out, std::size_t count, const char* shape);
  void checkClosedObject(Frame& frame);
  /// Reads (or starts writing) the nested object of group name under the owner of the top frame.
  bool enterNested(Frame& frame, const char* name);
  /// Turns the top frame, a class's own group so far, into the nested object it holds.
  void nestUntouchedGroup();
  // writing
  void put(const char* name, Json value);
  static Json floatValue(float value);

  const JsonNames& m_names;
  const Json* m_source = nullptr;
  Json m_written;
  std::vector<std::unique_ptr<Frame>> m_frames;
  bool m_failed = false;
  bool m_lenient = false;
  std::string m_error;
  // an enum between serializeEnumBegin and serializeEnumEnd
  std::string m_enumName;
  std::int32_t* m_enumValue = nullptr;
  const Json* m_enumSource = nullptr;
  std::vector<std::pair<std::int32_t, std::string>> m_enumLabels;
};

/// A value as a message shows it, on one line and short whatever the value: a text
/// quoted and escaped, a number or literal as written, an array or object by its kind
/// and size ("an array of 3 elements"), never by its content.
std::string describeValue(const Json& value);
/// Names and keys taken from a description are quoted as every tool quotes them.
using TavrinJson::pathKey;
using TavrinJson::quotedText;

/// Degrees shown for angleRad: the shortest decimal that converts back to the same radians.
double degreesForRadians(float angleRad);
/// The shortest decimal of value that reads back as the same float, as a double.
double shortestFloat(float value);

}  // namespace TavrinCook
