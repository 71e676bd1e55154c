// Animation data in the content tool: JSON <-> engine objects <-> cooked bytes.
#include "cook/CookAnimation.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "cook/CSerializerObjectJson.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/animation/PbkRedirect.h"
#include "engine/events/AnimMarkerEvent.h"

namespace TavrinCook {

namespace {

using ORV::NameId;
using ORV::Vector2;
using ORV::WideString;

/// A description fault: the JSON path of the value and what was wrong.
struct JsonFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws rather than returns, and being noreturn it lets a reader use the value straight after its
// check. The throw unwinds the whole read up to guarded(), which hands the text on as the error,
// for example "templates[0].points: expected a list".
[[noreturn]] void fault(const std::string& path, const std::string& message) {
  throw JsonFault(path + ": " + message);
}

// ---- reading JSON --------------------------------------------------------------------------

/// An object whose keys are all read: an unknown key is a fault at finish().
class In {
 public:
  // Keeps a reference to the JSON value, not a copy, so the value must outlive this object. The
  // object check comes first because get() and finish() look keys up in it.
  In(const Json& value, std::string path) : m_value(value), m_path(std::move(path)) {
    if (!value.is_object()) fault(m_path, "expected an object");
  }
  ~In() = default;

  const std::string& path() const { return m_path; }
  // At the root of a description the path is empty and the key stands alone: "bones" there, then
  // "bones[2].parent" further down.
  std::string at(const char* key) const { return m_path.empty() ? key : m_path + "." + key; }
  bool has(const char* key) const { return m_value.contains(key); }
  /// The value of key, or null when absent.
  const Json* get(const char* key) {
    // The key is recorded even when it is absent, and what is recorded here is the list of known
    // fields finish() checks against. A field must therefore be asked for on each path that
    // accepts it, or finish() will refuse it.
    m_read.push_back(key);
    auto it = m_value.find(key);
    // The pointer leads into the JSON itself and lives as long as that does.
    return it == m_value.end() ? nullptr : &*it;
  }
  // To be called once the fields have been asked for; a get() made later comes too late for its
  // key. The check is not in the destructor because a fault is thrown, and the destructor also
  // runs while another fault unwinds.
  void finish() const {
    for (auto it = m_value.begin(); it != m_value.end(); ++it) {
      bool known = false;
      // A linear search through the recorded keys; asking twice for one key only adds a harmless
      // second entry.
      for (const std::string& key : m_read) known = known || key == it.key();
      if (!known) fault(at(pathKey(it.key()).c_str()), "unknown field");
    }
  }

 private:
  // A view of the caller's JSON; the readers here build an In on a part of the description, which
  // stays in place until the cook function returns.
  const Json& m_value;
  std::string m_path;
  std::vector<std::string> m_read;
};

// Reads a whole number that must fit T exactly: nothing is rounded, clamped or wrapped. For T =
// int16_t, 32767 passes and 40000 is a fault; for an unsigned T, -1 is a fault. A number written
// with a fraction, such as 1.0, is not an integer to the JSON library and is refused too.
template <class T>
T integer(const Json& value, const std::string& path) {
  if (!value.is_number_integer()) fault(path, "expected an integer");
  // Values held as unsigned are compared as uint64_t, since one above the int64_t range would turn
  // negative if it were fetched as signed.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > std::uint64_t(std::numeric_limits<T>::max())) fault(path, "out of range");
    return T(v);
  }
  // Values held as signed: negative ones, and positive ones built in code from a signed type. The
  // lower bound is compared as signed; the upper one as unsigned and only for v > 0, so that the
  // maximum of uint64_t can be used without becoming -1.
  const auto v = value.get<std::int64_t>();
  if (v < std::int64_t(std::numeric_limits<T>::min()) ||
      (v > 0 && std::uint64_t(v) > std::uint64_t(std::numeric_limits<T>::max()))) {
    fault(path, "out of range");
  }
  return T(v);
}

// Whole numbers are accepted as well as fractions. The value is read as a double and narrowed to
// the nearest float, which is why shortest() can later print fewer digits and still mean the same
// float.
float number(const Json& value, const std::string& path) {
  if (!value.is_number()) fault(path, "expected a number");
  return float(value.get<double>());
}

// The size is checked before indexing, so a list of one or three numbers is a fault on the pair
// itself, while a wrong element is reported as "[0]" or "[1]" below it.
Vector2 vector2(const Json& value, const std::string& path) {
  if (!value.is_array() || value.size() != 2) fault(path, "expected [x, y]");
  return {number(value[0], path + "[0]"), number(value[1], path + "[1]")};
}

std::string text(const Json& value, const std::string& path) {
  if (!value.is_string()) fault(path, "expected a text");
  return value.get<std::string>();
}

// Returns its argument, so it can stand in a loop condition: the type is checked before the first
// element is indexed, and an empty list simply runs no turn.
const Json& array(const Json& value, const std::string& path) {
  if (!value.is_array()) fault(path, "expected a list");
  return value;
}

// Indices in paths count from 0, as in the JSON list: item("keys", 3) is "keys[3]".
std::string item(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

/// A name: its text (hashed, remembered) or a hex id "0x1a2b3c4d".
NameId name(const Json& value, const std::string& path, const AnimJsonNames& names) {
  const std::string t = text(value, path);
  // Ten characters is the length hexId() writes: "0x" and eight digits. A shorter form such as
  // "0x1a" is not taken as an id but hashed as a name.
  if (t.size() == 10 && t[0] == '0' && t[1] == 'x') {
    char* end = nullptr;
    const unsigned long id = std::strtoul(t.c_str() + 2, &end, 16);
    // The id counts only if the digits run to the end of the text. "0xcrate_01" also has ten
    // characters and starts with "0x", but the conversion stops at the "r", so it falls through
    // and is hashed as a name.
    if (end != nullptr && *end == 0) return NameId(std::uint32_t(id));
  }
  // The hash cannot be turned back into text, so the caller is offered the text here, if it gave a
  // callback. Ids given in hex return above and have no text to remember.
  if (names.remember) names.remember(t);
  return NameId::fromStdString(t);
}

/// A path carried by data: normalised, under the data root.
WideString dataPath(const Json& value, const std::string& path) {
  // The path is normalised in place, so the text returned, and any id hashed from it, is that of
  // the normalised path and may differ from what the description spells.
  WideString w = WideString::fromCString(text(value, path).c_str());
  if (!ORV::normalizeAnimDataPath(w, false)) fault(path, "path leaves the data root or is too long");
  return w;
}

// ---- writing JSON ---------------------------------------------------------------------------

/// The shortest decimal that reads back as the same float.
double shortest(float value) {
  // Tries 6 to 9 significant digits and keeps the first text that strtof turns back into the same
  // float. For the float nearest 0.1, "0.1" already matches at 6 digits and the JSON shows 0.1; a
  // plain widening to double would show 0.10000000149011612.
  char buffer[32];
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, double(value));
    if (std::strtof(buffer, nullptr) == value) return std::strtod(buffer, nullptr);
  }
  // Nine digits are enough for a finite float, so this is reached by a NaN, which compares unequal
  // even to itself.
  return double(value);
}

Json out(float value) { return shortest(value); }
Json out(Vector2 value) { return Json::array({shortest(value.x), shortest(value.y)}); }

// Zero-padded to eight digits so that the text has the ten characters name() looks for: id 0x1a2b
// becomes "0x00001a2b". Unpadded, it would be read back as a name and hashed to another id.
std::string hexId(NameId id) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "0x%08" PRIx32, id.value());
  return buffer;
}

/// A name's text when known and hashing back to the id, else its hex id.
Json out(NameId id, const AnimJsonNames& names) {
  // The text callback is optional and may answer null. Its text is used only if it hashes to this
  // very id, since the reader will hash it again; otherwise the hex form keeps the id exact.
  const char* t = names.text ? names.text(id) : nullptr;
  if (t != nullptr && NameId::fromCString(t) == id) return t;
  return hexId(id);
}

// The std::string copies the characters while the temporary returned by toNewCString() is still
// alive; keeping the bare pointer past this expression would not do.
std::string narrow(const WideString& w) { return std::string(w.toNewCString().get()); }

// ---- shared parts ------------------------------------------------------------------------------

ORV::NameIdIndexTable readTable(const Json& value, const std::string& path, const AnimJsonNames& names) {
  // Keys and values are two separate lists, read as given and kept at their own lengths. An absent
  // list stays empty, so a table in a description replaces the derived one as a whole and is not
  // merged with it.
  In in(value, path);
  ORV::NameIdIndexTable table;
  if (const Json* keys = in.get("keys")) {
    const std::string p = in.at("keys");
    for (std::size_t i = 0; i < array(*keys, p).size(); ++i)
      table.keys.push_back(name((*keys)[i], item(p, i), names));
  }
  if (const Json* values = in.get("values")) {
    const std::string p = in.at("values");
    for (std::size_t i = 0; i < array(*values, p).size(); ++i) {
      table.values.push_back(integer<std::uint32_t>((*values)[i], item(p, i)));
    }
  }
  in.finish();
  return table;
}

// Writes both lists even when empty, so that readTable() rebuilds the table entry by entry in the
// same order.
Json writeTable(const ORV::NameIdIndexTable& table, const AnimJsonNames& names) {
  Json keys = Json::array();
  for (NameId key : table.keys) keys.push_back(out(key, names));
  Json values = Json::array();
  for (std::uint32_t v : table.values) values.push_back(v);
  return Json{{"keys", keys}, {"values", values}};
}

/// The table that maps each name to its position.
ORV::NameIdIndexTable positionTable(const std::vector<NameId>& keys) {
  // This is the default that the readers fill in and the writers compare against: a table equal to
  // it is left out of the JSON, any other is written in full. Names a, b, c give values 0, 1, 2.
  // Repeated names are kept as separate entries, not merged. A change of order here changes what
  // an absent table means.
  ORV::NameIdIndexTable table;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    table.keys.push_back(keys[i]);
    table.values.push_back(std::uint32_t(i));
  }
  return table;
}

// Keeps the order of the bones, so that the position of a name is the index of its bone.
std::vector<NameId> boneNames(const std::vector<ORV::AnimBone>& bones) {
  std::vector<NameId> keys;
  for (const ORV::AnimBone& bone : bones) keys.push_back(bone.m_name);
  return keys;
}

/// A bone named by its name (unique among bones) or its index.
std::int64_t boneRef(const Json& value, const std::string& path, const std::vector<ORV::AnimBone>& bones,
                     const AnimJsonNames& names) {
  // A number is an index and is checked against the bone count: with 5 bones, 0 to 4 pass. It is
  // read as a signed value so that -1 reaches the test below and gets the message about bones
  // instead of "out of range".
  if (value.is_number_integer()) {
    const auto index = integer<std::int64_t>(value, path);
    if (index < 0 || std::size_t(index) >= bones.size()) fault(path, "no bone of that index");
    return index;
  }
  const NameId id = name(value, path, names);
  // The search goes on after the first hit so that a second bone of the same name is noticed. With
  // bones a, b, a the name "b" gives 1, while "a" is a fault and has to be written as 0 or 2.
  std::int64_t found = -1;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].m_name != id) continue;
    if (found >= 0) fault(path, "several bones have that name: give the index");
    found = std::int64_t(i);
  }
  if (found < 0) fault(path, "no bone of that name");
  return found;
}

Json writeBoneRef(const ORV::AnimBone* bone, const std::vector<ORV::AnimBone>& bones,
                  const AnimJsonNames& names) {
  // The position test comes before bone is dereferenced: a pointer that is no element of bones is
  // written as null, which readBones() takes as "no parent".
  const std::int64_t index = ORV::indexInArray(bones, bone);
  if (index < 0) return nullptr;
  // Counts the bones that share the name, this one included, so 1 means unique. This mirrors
  // boneRef(), which refuses a name borne by several bones.
  std::size_t sameName = 0;
  for (const ORV::AnimBone& other : bones) sameName += other.m_name == bone->m_name ? 1 : 0;
  const Json id = out(bone->m_name, names);
  // a hex id is as good as a name when it is unique; an index when it is not
  return sameName == 1 ? id : Json(index);
}

/// Bones with their rest states ("bones" of skeletons and templates).
void readBones(const Json& value, const std::string& path, std::vector<ORV::AnimBone>& bones,
               std::vector<ORV::AnimBoneState>& rest, const AnimJsonNames& names) {
  const Json& list = array(value, path);
  // Both lists get their final size here, before any pointer is taken. m_parent points into bones,
  // so growing the vector later would leave the parents dangling. The rest states run parallel to
  // the bones: rest[i] belongs to bones[i].
  bones.assign(list.size(), ORV::AnimBone());
  rest.assign(list.size(), ORV::AnimBoneState());
  // names first: parents may name later bones
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_object() || !list[i].contains("name"))
      fault(item(path, i), "expected a bone with a name");
    // A missing name is refused just above because indexing a const JSON object by an absent key
    // is not allowed. With the names set in this first pass, boneRef() in the second can find a
    // parent that stands further down the list.
    bones[i].m_name = name(list[i]["name"], item(path, i) + ".name", names);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    In in(list[i], item(path, i));
    // The name was already read in the first pass; it is asked for again only to mark the key as
    // known, or finish() would report it as an unknown field.
    in.get("name");
    ORV::AnimBone& bone = bones[i];
    ORV::AnimBoneState& s = rest[i];
    // An absent parent and an explicit null both leave the bone without one; writeBones() writes
    // the null form for root bones.
    if (const Json* v = in.get("parent"); v != nullptr && !v->is_null()) {
      bone.m_parent = &bones[std::size_t(boneRef(*v, in.at("parent"), bones, names))];
    }
    if (const Json* v = in.get("flags")) bone.m_flags = integer<std::uint8_t>(*v, in.at("flags"));
    if (const Json* v = in.get("links")) {
      for (std::size_t k = 0; k < array(*v, in.at("links")).size(); ++k) {
        bone.m_linkIds.push_back(integer<std::uint32_t>((*v)[k], item(in.at("links"), k)));
      }
    }
    // The rest state fields are optional one by one; a field left out keeps the value
    // AnimBoneState was constructed with.
    if (const Json* v = in.get("origin")) s.m_worldOrigin = vector2(*v, in.at("origin"));
    if (const Json* v = in.get("worldAngle")) s.m_worldAngle = number(*v, in.at("worldAngle"));
    if (const Json* v = in.get("length")) s.m_length = number(*v, in.at("length"));
    if (const Json* v = in.get("position")) s.m_localPosition = vector2(*v, in.at("position"));
    if (const Json* v = in.get("angle")) s.m_localAngle = number(*v, in.at("angle"));
    if (const Json* v = in.get("layer")) s.m_layer = number(*v, in.at("layer"));
    if (const Json* v = in.get("scale")) s.m_localScale = vector2(*v, in.at("scale"));
    if (const Json* v = in.get("extra")) s.m_extra = number(*v, in.at("extra"));
    in.finish();
  }
}

Json writeBones(const std::vector<ORV::AnimBone>& bones, const std::vector<ORV::AnimBoneState>& rest,
                const AnimJsonNames& names) {
  Json list = Json::array();
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const ORV::AnimBone& bone = bones[i];
    // The parent goes through writeBoneRef(), so it appears as a name, a hex id, an index or null,
    // which are the forms the reader takes.
    Json b{{"name", out(bone.m_name, names)}, {"parent", writeBoneRef(bone.m_parent, bones, names)}};
    // Flags of 0 and an empty link list are left out to keep the text short; the other bone fields
    // are written whatever their value.
    if (bone.m_flags != 0) b["flags"] = bone.m_flags;
    if (!bone.m_linkIds.empty()) b["links"] = bone.m_linkIds;
    // The bones and rest states are separate vectors, so a bone beyond the end of rest is written
    // without state fields.
    if (i < rest.size()) {
      const ORV::AnimBoneState& s = rest[i];
      b["origin"] = out(s.m_worldOrigin);
      b["worldAngle"] = out(s.m_worldAngle);
      b["length"] = out(s.m_length);
      b["position"] = out(s.m_localPosition);
      b["angle"] = out(s.m_localAngle);
      b["layer"] = out(s.m_layer);
      b["scale"] = out(s.m_localScale);
      b["extra"] = out(s.m_extra);
    }
    list.push_back(b);
  }
  return list;
}

// The box is two corners, minimum first. Only the shape is checked here: the corners are stored as
// given, with no test that the minimum lies below the maximum.
ORV::BoundingBox2 readBox(const Json& value, const std::string& path) {
  if (!value.is_array() || value.size() != 2) fault(path, "expected [[minX, minY], [maxX, maxY]]");
  return {vector2(value[0], path + "[0]"), vector2(value[1], path + "[1]")};
}

Json writeBox(const ORV::BoundingBox2& box) { return Json::array({out(box.min), out(box.max)}); }

std::uint64_t readU64(const Json& value, const std::string& path) {
  return integer<std::uint64_t>(value, path);
}

/// Runs body, turning a fault into false with error.
template <class Fn>
bool guarded(std::string& error, Fn&& body) {
  // Only JsonFault is turned into an error; any other exception goes on to the caller. The error
  // text is left alone on success, so callers must go by the return value. The object being filled
  // may be half read after a fault and must not be used.
  try {
    body();
    return true;
  } catch (const JsonFault& e) {
    error = e.what();
    return false;
  }
}

/// Reads bytes into object through the engine's reader.
bool readObject(ORV::AnimationSerialize& object, const std::vector<std::uint8_t>& bytes, std::string& error) {
  // The result converts to true when there is an error, hence the negation at the end. The error
  // text is replaced only on failure.
  const Platform::DataError readError =
      ORV::readAnimDataBytes(object, bytes.data(), bytes.size(), "cooked data", false);
  if (readError) error = readError.message();
  return !readError;
}

/// The cooked bytes of object, checked by reading them back through the engine's reader.
template <class T>
bool writeChecked(T& object, std::vector<std::uint8_t>& bytes, std::string& error) {
  // The bytes are filled before the check, so on failure they hold the refused result and only the
  // return value tells. The check reads into a fresh object, leaving the one just written as it
  // was. It shows that the reader accepts the bytes; the two objects are not compared.
  bytes = ORV::writeAnimDataBytes(object);
  T check;
  if (readObject(check, bytes, error)) return true;
  error = "the engine does not read the result: " + error;
  return false;
}

// ---- skeleton ------------------------------------------------------------------------------------

void readSkeleton(const Json& description, ORV::AnimSkeleton& skeleton, const AnimJsonNames& names) {
  // The empty path marks the root, so messages name fields directly, as in "bones[0].parent".
  In in(description, "");
  if (const Json* v = in.get("bones"))
    readBones(*v, in.at("bones"), skeleton.m_bones, skeleton.m_restPose, names);
  // The tables default in a chain: the bone table to the bone positions, the polyline bone table
  // to whatever the bone table ended up as. A description that gives only "boneTable" therefore
  // sets both. The bones have to be read first, since the default is built from their names.
  const ORV::NameIdIndexTable defaultTable = positionTable(boneNames(skeleton.m_bones));
  skeleton.m_boneTable = defaultTable;
  if (const Json* v = in.get("boneTable")) skeleton.m_boneTable = readTable(*v, in.at("boneTable"), names);
  skeleton.m_polylineBoneTable = skeleton.m_boneTable;
  if (const Json* v = in.get("polylineBoneTable")) {
    skeleton.m_polylineBoneTable = readTable(*v, in.at("polylineBoneTable"), names);
  }
  if (const Json* v = in.get("storedValue")) skeleton.m_storedValue = readU64(*v, in.at("storedValue"));
  // The presence of the key decides whether there is a bank: an empty list gives the skeleton a
  // bank without polylines, an absent key gives it none. writeSkeleton() keeps that difference.
  if (const Json* v = in.get("polylines")) {
    auto bank = std::make_unique<ORV::AnimPolylineBank>();
    const std::string path = in.at("polylines");
    std::vector<NameId> polylineNames;
    for (std::size_t i = 0; i < array(*v, path).size(); ++i) {
      In p((*v)[i], item(path, i));
      ORV::AnimPolyline polyline;
      if (const Json* n = p.get("name")) polyline.m_name = name(*n, p.at("name"), names);
      if (const Json* n = p.get("type")) polyline.m_type = integer<std::uint32_t>(*n, p.at("type"));
      if (const Json* n = p.get("storedValue"))
        polyline.m_storedValue = integer<std::uint32_t>(*n, p.at("storedValue"));
      if (const Json* points = p.get("points")) {
        const std::string pp = p.at("points");
        for (std::size_t k = 0; k < array(*points, pp).size(); ++k) {
          In q((*points)[k], item(pp, k));
          ORV::AnimPolylinePoint point;
          if (const Json* n = q.get("bone")) point.m_boneKey = name(*n, q.at("bone"), names);
          if (const Json* n = q.get("t")) point.m_t = number(*n, q.at("t"));
          if (const Json* n = q.get("offset")) point.m_offset = number(*n, q.at("offset"));
          // A named point enters its position in the polyline's point table: a name on the third
          // point maps to 2. This is a shorthand for writing "pointTable" by hand.
          if (const Json* n = q.get("name"))
            polyline.m_pointTable.set(name(*n, q.at("name"), names), std::uint32_t(k));
          q.finish();
          polyline.m_points.push_back(point);
        }
      }
      // Read after the points on purpose: an explicit table replaces the one gathered from the
      // point names, with nothing carried over.
      if (const Json* n = p.get("pointTable"))
        polyline.m_pointTable = readTable(*n, p.at("pointTable"), names);
      p.finish();
      // The name is noted before the polyline is moved into the bank on the next line, after which
      // the local object must not be relied on.
      polylineNames.push_back(polyline.m_name);
      bank->m_polylines.push_back(std::move(polyline));
    }
    // The default table comes from the polyline names in list order; "polylineTable" further down
    // may replace it, which is why the bank is handed to the skeleton first.
    bank->m_polylineTable = positionTable(polylineNames);
    skeleton.setPolylineBank(std::move(bank));
  }
  if (const Json* v = in.get("polylineTable")) {
    // The table lives inside the bank, so without "polylines" there is nothing to hold it and the
    // description is refused rather than the table dropped.
    if (skeleton.getPolylineBank() == nullptr)
      fault(in.at("polylineTable"), "a polyline table without polylines");
    skeleton.getPolylineBank()->m_polylineTable = readTable(*v, in.at("polylineTable"), names);
  }
  in.finish();
}

Json writeSkeleton(const ORV::AnimSkeleton& skeleton, const AnimJsonNames& names) {
  Json d{{"bones", writeBones(skeleton.m_bones, skeleton.m_restPose, names)}};
  // Tables are written only when they differ from what readSkeleton() would derive. The conditions
  // here must match its defaults, or a dump cooked again would give other tables.
  if (!(skeleton.m_boneTable == positionTable(boneNames(skeleton.m_bones)))) {
    d["boneTable"] = writeTable(skeleton.m_boneTable, names);
  }
  // Compared with the bone table and not with the bone positions, since the bone table is what the
  // reader falls back on for this one.
  if (!(skeleton.m_polylineBoneTable == skeleton.m_boneTable)) {
    d["polylineBoneTable"] = writeTable(skeleton.m_polylineBoneTable, names);
  }
  if (skeleton.m_storedValue != 0) d["storedValue"] = skeleton.m_storedValue;
  if (const ORV::AnimPolylineBank* bank = skeleton.getPolylineBank()) {
    Json list = Json::array();
    std::vector<NameId> polylineNames;
    for (const ORV::AnimPolyline& polyline : bank->m_polylines) {
      Json p{{"name", out(polyline.m_name, names)}, {"type", polyline.m_type}};
      if (polyline.m_storedValue != 0) p["storedValue"] = polyline.m_storedValue;
      Json points = Json::array();
      for (const ORV::AnimPolylinePoint& point : polyline.m_points) {
        points.push_back(
            {{"bone", out(point.m_boneKey, names)}, {"t", out(point.m_t)}, {"offset", out(point.m_offset)}});
      }
      p["points"] = points;
      // Point names come back through this table, not as a "name" on the points. An empty table is
      // left out, and the reader then ends with an empty one as well because the points it sees
      // carry no names.
      if (!polyline.m_pointTable.keys.empty() || !polyline.m_pointTable.values.empty()) {
        p["pointTable"] = writeTable(polyline.m_pointTable, names);
      }
      list.push_back(p);
      polylineNames.push_back(polyline.m_name);
    }
    d["polylines"] = list;
    // As for the bones, the table is left out when the names in list order already give it.
    if (!(bank->m_polylineTable == positionTable(polylineNames)))
      d["polylineTable"] = writeTable(bank->m_polylineTable, names);
  }
  return d;
}

// ---- track ------------------------------------------------------------------------------------------

struct MarkerKind {
  const char* label;
  std::int32_t kind;
};
// The one list that ties labels to engine kinds, used in both directions by readMarker() and
// writeMarker(). A new kind needs its line here and its label in the error text of readMarker().
const MarkerKind kMarkerKinds[] = {{"fx", ORV::AnimMarkerEvent::kFx},
                                   {"animation", ORV::AnimMarkerEvent::kAnimation},
                                   {"gameplay", ORV::AnimMarkerEvent::kGameplay},
                                   {"polyline", ORV::AnimMarkerEvent::kPolyline},
                                   {"partition", ORV::AnimMarkerEvent::kPartition}};

std::unique_ptr<ORV::AnimMarkerEvent> readMarker(const Json& value, const std::string& path,
                                                 const AnimJsonNames& names) {
  In in(value, path);
  const Json* kindValue = in.get("kind");
  if (kindValue == nullptr) fault(path, "a marker needs its kind");
  const std::string label = text(*kindValue, in.at("kind"));
  std::unique_ptr<ORV::AnimMarkerEvent> marker;
  for (const MarkerKind& k : kMarkerKinds) {
    // createForKind() picks the class for the kind, and marker takes ownership of the object. An
    // unknown label matches no line and leaves marker null, which is refused next.
    if (label == k.label) marker.reset(ORV::AnimMarkerEvent::createForKind(k.kind));
  }
  if (!marker) fault(in.at("kind"), "expected fx, animation, gameplay, polyline or partition");
  if (const Json* v = in.get("name")) marker->m_name = name(*v, in.at("name"), names);
  if (const Json* v = in.get("bone")) marker->m_bone = integer<std::int32_t>(*v, in.at("bone"));
  if (const Json* v = in.get("offset")) marker->m_offset = vector2(*v, in.at("offset"));
  // The extra fields are asked for only when the object has the matching class. An "action" on a
  // marker that is no AnimFXEvent is never asked for, so finish() reports it as unknown instead of
  // losing it silently.
  if (auto* fx = dynamic_cast<ORV::AnimFXEvent*>(marker.get())) {
    if (const Json* v = in.get("action")) fx->m_action = integer<std::uint32_t>(*v, in.at("action"));
  }
  if (auto* polyline = dynamic_cast<ORV::AnimPolylineEvent*>(marker.get())) {
    if (const Json* v = in.get("polyline")) polyline->m_polylineName = name(*v, in.at("polyline"), names);
  }
  if (auto* partition = dynamic_cast<ORV::AnimPartitionEvent*>(marker.get())) {
    if (const Json* v = in.get("value")) partition->m_value = number(*v, in.at("value"));
  }
  in.finish();
  return marker;
}

Json writeMarker(const ORV::AnimMarkerEvent& marker, const AnimJsonNames& names) {
  Json m;
  // The label is found by the kind number, the reverse of the search in readMarker().
  for (const MarkerKind& k : kMarkerKinds) {
    if (k.kind == marker.getKind()) m["kind"] = k.label;
  }
  m["name"] = out(marker.m_name, names);
  m["bone"] = marker.m_bone;
  m["offset"] = out(marker.m_offset);
  // The same casts as in the reader decide which extra field appears, so that a marker does not
  // come out with a field its own reader would refuse.
  if (const auto* fx = dynamic_cast<const ORV::AnimFXEvent*>(&marker)) m["action"] = fx->m_action;
  if (const auto* p = dynamic_cast<const ORV::AnimPolylineEvent*>(&marker))
    m["polyline"] = out(p->m_polylineName, names);
  if (const auto* p = dynamic_cast<const ORV::AnimPartitionEvent*>(&marker)) m["value"] = out(p->m_value);
  return m;
}

/// A path and its name id: the id of the path text unless given apart.
void readNamedPath(const Json& value, const std::string& path, NameId& id, WideString& pathText,
                   const AnimJsonNames& names) {
  if (value.is_string()) {
    pathText = dataPath(value, path);
    // Hashed after dataPath() has normalised the text, so different spellings of one path give one
    // id. The normalised text is also what is remembered.
    id = NameId::fromWideString(pathText);
    if (names.remember) names.remember(narrow(pathText));
    return;
  }
  In in(value, path);
  const Json* p = in.get("path");
  const Json* n = in.get("name");
  // The object form needs both fields. It serves data whose id is not the hash of its path; a
  // missing id is a fault and is not derived from the path.
  if (p == nullptr || n == nullptr) fault(path, "expected a path text or {\"name\", \"path\"}");
  pathText = dataPath(*p, in.at("path"));
  id = name(*n, in.at("name"), names);
  in.finish();
}

Json writeNamedPath(NameId id, const WideString& pathText, const AnimJsonNames& names) {
  // The short form is used only when hashing the path gives the stored id back, which is just what
  // readNamedPath() will do. Otherwise both are written, so that the id survives.
  if (NameId::fromWideString(pathText) == id) return narrow(pathText);
  return Json{{"name", out(id, names)}, {"path", narrow(pathText)}};
}

void readTrack(const Json& description, ORV::AnimTrack& track, const AnimJsonNames& names) {
  In in(description, "");
  if (const Json* v = in.get("endFrame")) track.m_endFrame = number(*v, in.at("endFrame"));
  if (const Json* v = in.get("flags")) track.m_flags = integer<std::uint32_t>(*v, in.at("flags"));
  if (const Json* v = in.get("angleRange")) track.m_angleRange = number(*v, in.at("angleRange"));
  if (const Json* v = in.get("positionRange")) track.m_positionRange = number(*v, in.at("positionRange"));
  if (const Json* v = in.get("scaleRange")) track.m_scaleRange = number(*v, in.at("scaleRange"));
  if (const Json* v = in.get("keys")) {
    const std::string p = in.at("keys");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      const Json& k = (*v)[i];
      const std::string kp = item(p, i);
      // A key is a bare list of six whole numbers with its meaning given by position. The frame is
      // unsigned 16-bit, the other five signed 16-bit, and these stored integers are taken as they
      // stand: the three range fields are not applied to them here.
      if (!k.is_array() || k.size() != 6) fault(kp, "expected [frame, angle, x, y, scaleX, scaleY]");
      track.m_keys.push_back(
          {integer<std::uint16_t>(k[0], kp + "[0]"), integer<std::int16_t>(k[1], kp + "[1]"),
           integer<std::int16_t>(k[2], kp + "[2]"), integer<std::int16_t>(k[3], kp + "[3]"),
           integer<std::int16_t>(k[4], kp + "[4]"), integer<std::int16_t>(k[5], kp + "[5]")});
    }
  }
  if (const Json* v = in.get("layerKeys")) {
    const std::string p = in.at("layerKeys");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      const Json& k = (*v)[i];
      const std::string kp = item(p, i);
      if (!k.is_array() || k.size() != 3) fault(kp, "expected [frame, layer, extra]");
      // Unlike the bone keys, the layer here is a float; the frame and the last value stay 16-bit
      // integers.
      track.m_layerKeys.push_back({integer<std::uint16_t>(k[0], kp + "[0]"), number(k[1], kp + "[1]"),
                                   integer<std::int16_t>(k[2], kp + "[2]")});
    }
  }
  if (const Json* v = in.get("keyRanges")) {
    const std::string p = in.at("keyRanges");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      const Json& r = (*v)[i];
      const std::string rp = item(p, i);
      if (!r.is_array() || r.size() != 4) fault(rp, "expected [firstKey, count, firstLayerKey, count]");
      const ORV::AnimBoneKeyRange range{
          integer<std::uint16_t>(r[0], rp + "[0]"), integer<std::uint16_t>(r[1], rp + "[1]"),
          integer<std::uint16_t>(r[2], rp + "[2]"), integer<std::uint16_t>(r[3], rp + "[3]")};
      // Ranges are checked against the keys read so far, so "keys" and "layerKeys" must be read
      // above, whatever their order in the JSON. With 10 keys, a range starting at 8 may count 2
      // but not 3. The sums are made in size_t, so two large 16-bit values do not wrap. An empty
      // range may start right at the end.
      if (std::size_t(range.m_firstKey) + range.m_keyCount > track.m_keys.size() ||
          std::size_t(range.m_firstLayerKey) + range.m_layerKeyCount > track.m_layerKeys.size()) {
        fault(rp, "the range lies outside the keys");
      }
      track.m_keyRanges.push_back(range);
    }
  }
  if (const Json* v = in.get("skeleton")) {
    readNamedPath(*v, in.at("skeleton"), track.m_skeletonName, track.m_skeletonPath, names);
  } else {
    // The one field a track cannot do without; the others keep their defaults or stay empty when
    // absent.
    fault("skeleton", "a track needs its skeleton's path");
  }
  if (const Json* v = in.get("patchBanks")) {
    const std::string p = in.at("patchBanks");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      NameId id;
      WideString pathText;
      readNamedPath((*v)[i], item(p, i), id, pathText, names);
      // Ids and paths are two parallel lists, so both are pushed together to keep element i of one
      // belonging to element i of the other.
      track.m_patchBankNames.push_back(id);
      track.m_patchBankPaths.push_back(pathText);
    }
  }
  // By default bank i is found under its own id with value i. It is built after the whole list is
  // read, and an explicit table then replaces it.
  track.m_patchBankTable = positionTable(track.m_patchBankNames);
  if (const Json* v = in.get("patchBankTable"))
    track.m_patchBankTable = readTable(*v, in.at("patchBankTable"), names);
  if (const Json* v = in.get("templateFrames")) {
    const std::string p = in.at("templateFrames");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      In f((*v)[i], item(p, i));
      ORV::AnimTrackTemplateFrame frame;
      if (const Json* n = f.get("frame")) frame.m_frame = number(*n, f.at("frame"));
      if (const Json* pairs = f.get("templates")) {
        const std::string pp = f.at("templates");
        for (std::size_t k = 0; k < array(*pairs, pp).size(); ++k) {
          const Json& pair = (*pairs)[k];
          if (!pair.is_array() || pair.size() != 2) fault(item(pp, k), "expected [bank, template]");
          // Both parts are names or hex ids, bank first. name() does not pass them through
          // normalizeAnimDataPath() as "patchBanks" entries are, so a bank given as text should be
          // spelled as its normalised path.
          frame.m_templates.push_back(
              {name(pair[0], item(pp, k) + "[0]", names), name(pair[1], item(pp, k) + "[1]", names)});
        }
      }
      f.finish();
      track.m_templateFrames.push_back(std::move(frame));
    }
  }
  if (const Json* v = in.get("polylineFrames")) {
    const std::string p = in.at("polylineFrames");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      In f((*v)[i], item(p, i));
      ORV::AnimTrackPolylineFrame frame;
      if (const Json* n = f.get("frame")) frame.m_frame = number(*n, f.at("frame"));
      if (const Json* list = f.get("polylines")) {
        for (std::size_t k = 0; k < array(*list, f.at("polylines")).size(); ++k) {
          frame.m_polylines.push_back(name((*list)[k], item(f.at("polylines"), k), names));
        }
      }
      f.finish();
      track.m_polylineFrames.push_back(std::move(frame));
    }
  }
  if (const Json* v = in.get("events")) {
    const std::string p = in.at("events");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      In f((*v)[i], item(p, i));
      ORV::AnimTrackEventFrame frame;
      if (const Json* n = f.get("frame")) frame.m_frame = number(*n, f.at("frame"));
      if (const Json* list = f.get("markers")) {
        for (std::size_t k = 0; k < array(*list, f.at("markers")).size(); ++k) {
          frame.m_events.push_back(readMarker((*list)[k], item(f.at("markers"), k), names));
        }
      }
      f.finish();
      track.m_eventFrames.push_back(std::move(frame));
    }
  }
  if (const Json* v = in.get("references")) {
    const std::string p = in.at("references");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      const Json& r = (*v)[i];
      // A reference is a name followed by two unsigned 32-bit values, told apart by position
      // alone.
      if (!r.is_array() || r.size() != 3) fault(item(p, i), "expected [name, first, second]");
      track.m_references.push_back({name(r[0], item(p, i) + "[0]", names),
                                    integer<std::uint32_t>(r[1], item(p, i) + "[1]"),
                                    integer<std::uint32_t>(r[2], item(p, i) + "[2]")});
    }
  }
  if (const Json* v = in.get("rootPositions")) {
    for (std::size_t i = 0; i < array(*v, in.at("rootPositions")).size(); ++i) {
      track.m_rootPositions.push_back(vector2((*v)[i], item(in.at("rootPositions"), i)));
    }
  }
  // Both boxes are optional, and one that is left out keeps what AnimTrack was constructed with.
  if (const Json* v = in.get("trackBox")) track.m_trackBox = readBox(*v, in.at("trackBox"));
  if (const Json* v = in.get("patchBounds")) track.m_patchBounds = readBox(*v, in.at("patchBounds"));
  if (const Json* v = in.get("storedValue")) track.m_storedValue = readU64(*v, in.at("storedValue"));
  if (const Json* v = in.get("storedValues")) {
    for (std::size_t i = 0; i < array(*v, in.at("storedValues")).size(); ++i) {
      track.m_storedValues.push_back(readU64((*v)[i], item(in.at("storedValues"), i)));
    }
  }
  in.finish();
}

Json writeTrack(const ORV::AnimTrack& track, const AnimJsonNames& names) {
  // Most track fields are written even when they are empty or zero, unlike in the skeleton, so a
  // dump shows nearly the full shape of a track; only a derivable bank table is left out.
  Json d{{"endFrame", out(track.m_endFrame)},
         {"flags", track.m_flags},
         {"angleRange", out(track.m_angleRange)},
         {"positionRange", out(track.m_positionRange)},
         {"scaleRange", out(track.m_scaleRange)}};
  Json keys = Json::array();
  for (const ORV::AnimBoneKey& k : track.m_keys)
    keys.push_back({k.m_frame, k.m_angle, k.m_x, k.m_y, k.m_scaleX, k.m_scaleY});
  d["keys"] = keys;
  Json layerKeys = Json::array();
  for (const ORV::AnimLayerKey& k : track.m_layerKeys)
    layerKeys.push_back({k.m_frame, out(k.m_layer), k.m_extra});
  d["layerKeys"] = layerKeys;
  Json ranges = Json::array();
  for (const ORV::AnimBoneKeyRange& r : track.m_keyRanges) {
    ranges.push_back({r.m_firstKey, r.m_keyCount, r.m_firstLayerKey, r.m_layerKeyCount});
  }
  d["keyRanges"] = ranges;
  d["skeleton"] = writeNamedPath(track.m_skeletonName, track.m_skeletonPath, names);
  Json banks = Json::array();
  // Stops at the shorter of the two parallel lists, so an id without a path, or a path without an
  // id, is not written and neither list is read past its end.
  for (std::size_t i = 0; i < track.m_patchBankNames.size() && i < track.m_patchBankPaths.size(); ++i) {
    banks.push_back(writeNamedPath(track.m_patchBankNames[i], track.m_patchBankPaths[i], names));
  }
  d["patchBanks"] = banks;
  if (!(track.m_patchBankTable == positionTable(track.m_patchBankNames))) {
    d["patchBankTable"] = writeTable(track.m_patchBankTable, names);
  }
  // bank names of template pairs are the bank paths: show them as text
  AnimJsonNames withPaths = names;
  // The lambda below keeps a pointer to the track and its own copy of names. That is enough
  // because withPaths lives only until this function returns.
  const auto* self = &track;
  withPaths.text = [self, names](NameId id) -> const char* {
    for (std::size_t i = 0; i < self->m_patchBankNames.size() && i < self->m_patchBankPaths.size(); ++i) {
      if (self->m_patchBankNames[i] == id) {
        // The callback returns a bare pointer, so the text needs storage that outlasts the call.
        // The pointer holds until the next bank lookup on the same thread; out() copies the text
        // into the JSON before it asks again. Code that kept two results at once would see the
        // second text in both.
        static thread_local std::string buffer;
        buffer = narrow(self->m_patchBankPaths[i]);
        return buffer.c_str();
      }
    }
    // Ids that are no bank of this track fall back on the caller's names.
    return names.text ? names.text(id) : nullptr;
  };
  Json templateFrames = Json::array();
  for (const ORV::AnimTrackTemplateFrame& frame : track.m_templateFrames) {
    Json pairs = Json::array();
    for (const ORV::AnimTemplateRef& pair : frame.m_templates) {
      // Only the bank half goes through the bank paths; the template half uses the plain names.
      // out() still checks that a path hashes to the id, so a bank stored with an unrelated id is
      // shown in hex.
      pairs.push_back({out(pair.m_bank, withPaths), out(pair.m_template, names)});
    }
    templateFrames.push_back({{"frame", out(frame.m_frame)}, {"templates", pairs}});
  }
  d["templateFrames"] = templateFrames;
  Json polylineFrames = Json::array();
  for (const ORV::AnimTrackPolylineFrame& frame : track.m_polylineFrames) {
    Json list = Json::array();
    for (NameId id : frame.m_polylines) list.push_back(out(id, names));
    polylineFrames.push_back({{"frame", out(frame.m_frame)}, {"polylines", list}});
  }
  d["polylineFrames"] = polylineFrames;
  Json events = Json::array();
  for (const ORV::AnimTrackEventFrame& frame : track.m_eventFrames) {
    Json markers = Json::array();
    for (const auto& marker : frame.m_events) markers.push_back(writeMarker(*marker, names));
    events.push_back({{"frame", out(frame.m_frame)}, {"markers", markers}});
  }
  d["events"] = events;
  Json references = Json::array();
  for (const ORV::AnimTrackReference& r : track.m_references)
    references.push_back({out(r.m_name, names), r.m_first, r.m_second});
  d["references"] = references;
  Json roots = Json::array();
  for (Vector2 p : track.m_rootPositions) roots.push_back(out(p));
  d["rootPositions"] = roots;
  d["trackBox"] = writeBox(track.m_trackBox);
  d["patchBounds"] = writeBox(track.m_patchBounds);
  // Written even when it is 0, whereas writeSkeleton() leaves a zero value out.
  d["storedValue"] = track.m_storedValue;
  d["storedValues"] = track.m_storedValues;
  return d;
}

// ---- patch bank -------------------------------------------------------------------------------------

void readBank(const Json& description, ORV::AnimPatchBank& bank, const AnimJsonNames& names) {
  In in(description, "");
  // This one is a float, unlike the integer field of the same name in skeletons, tracks and maps.
  if (const Json* v = in.get("storedValue")) bank.m_storedValue = number(*v, in.at("storedValue"));
  // A template does not hold its own name: the names are gathered here in list order and end up in
  // the bank's table.
  std::vector<NameId> templateNames;
  if (const Json* v = in.get("templates")) {
    const std::string p = in.at("templates");
    for (std::size_t t = 0; t < array(*v, p).size(); ++t) {
      In ti((*v)[t], item(p, t));
      // The template is allocated on its own so that its address, and those of its bones and
      // points, stay put while m_templates grows. Points hold pointers to bones, and patches hold
      // pointers to points.
      auto tpl = std::make_unique<ORV::AnimTemplate>();
      NameId templateName;
      if (const Json* n = ti.get("name")) templateName = name(*n, ti.at("name"), names);
      if (const Json* n = ti.get("lengthRatio")) tpl->m_lengthRatio = number(*n, ti.at("lengthRatio"));
      if (const Json* n = ti.get("bones"))
        readBones(*n, ti.at("bones"), tpl->m_bones, tpl->m_restPose, names);
      tpl->m_boneTable = positionTable(boneNames(tpl->m_bones));
      if (const Json* n = ti.get("boneTable")) tpl->m_boneTable = readTable(*n, ti.at("boneTable"), names);
      if (const Json* points = ti.get("points")) {
        const std::string pp = ti.at("points");
        // Sized once, before the patches take pointers to its elements; adding points later could
        // move them. The type check in array() also covers the loop below, which uses the list
        // directly.
        tpl->m_points.resize(array(*points, pp).size());
        for (std::size_t k = 0; k < points->size(); ++k) {
          In q((*points)[k], item(pp, k));
          ORV::AnimPatchPoint& point = tpl->m_points[k];
          // The index defaults to the point's own position and may be overridden, but has to stay
          // below the number of points: with 4 points, 0 to 3.
          point.m_index = std::uint32_t(k);
          if (const Json* n = q.get("index")) point.m_index = integer<std::uint32_t>(*n, q.at("index"));
          if (point.m_index >= points->size()) fault(q.at("index"), "past the template's points");
          const Json* bone = q.get("bone");
          // Required, because the pointer is meant to lead to one of this template's own bones. A
          // template without bones can therefore have no points either, as boneRef() would find
          // nothing.
          if (bone == nullptr) fault(q.path(), "a point needs its bone");
          point.m_bone = &tpl->m_bones[std::size_t(boneRef(*bone, q.at("bone"), tpl->m_bones, names))];
          if (const Json* n = q.get("uv")) point.m_uv = vector2(*n, q.at("uv"));
          if (const Json* n = q.get("uvTangent")) point.m_uvTangent = vector2(*n, q.at("uvTangent"));
          if (const Json* n = q.get("position")) point.m_localPosition = vector2(*n, q.at("position"));
          if (const Json* n = q.get("tangent")) point.m_localTangent = vector2(*n, q.at("tangent"));
          q.finish();
        }
      }
      if (const Json* patches = ti.get("patches")) {
        const std::string pp = ti.at("patches");
        for (std::size_t k = 0; k < array(*patches, pp).size(); ++k) {
          const Json& entry = (*patches)[k];
          ORV::AnimPatch patch;
          // The defaults describe the usual patch, one that belongs to this bank and to the
          // template being read. They let writeBank() shorten such a patch to a bare list of
          // points. The address stays valid because the bank is the caller's object, filled in
          // place.
          patch.m_bank = &bank;
          patch.m_templateIndex = std::uint32_t(t);
          const Json* pointList = &entry;
          // A patch comes as a bare list of point indices or as an object with "points" and
          // extras. The In exists only for the object form and also serves below to tell the two
          // apart; pointList leads to the list in either case.
          std::unique_ptr<In> form;
          if (entry.is_object()) {
            form = std::make_unique<In>(entry, item(pp, k));
            pointList = form->get("points");
            if (pointList == nullptr) fault(item(pp, k), "a patch needs its points");
            if (const Json* n = form->get("template"))
              patch.m_templateIndex = integer<std::uint32_t>(*n, form->at("template"));
            if (const Json* n = form->get("inBank"); n != nullptr && !n->get<bool>()) patch.m_bank = nullptr;
          }
          // The place to blame for a bad point: "templates[0].patches[2]" for the bare form,
          // "templates[0].patches[2].points" for the object form.
          const std::string lp = form ? form->at("points") : item(pp, k);
          // The length is checked before it is narrowed to 8 bits and before the loop writes into
          // the fixed m_points array. An empty list is accepted and gives a patch without points.
          if (!pointList->is_array() || pointList->size() > ORV::AnimPatch::kMaxPoints)
            fault(lp, "expected 0 to 4 point indices");
          patch.m_pointCount = std::uint8_t(pointList->size());
          for (std::size_t q = 0; q < pointList->size(); ++q) {
            const auto index = integer<std::uint32_t>((*pointList)[q], item(lp, q));
            // The indices count the points of the template being read, even when "template" names
            // another one. They are positions in its "points" list, not the values of the "index"
            // field.
            if (index >= tpl->m_points.size()) fault(item(lp, q), "no point of that index");
            patch.m_points[q] = &tpl->m_points[index];
          }
          if (form) form->finish();
          tpl->m_patches.push_back(patch);
        }
      }
      ti.finish();
      // Pushed for each template, named or not, so that positions in this list match those in
      // m_templates; a template without a name enters a default NameId.
      templateNames.push_back(templateName);
      bank.m_templates.push_back(std::move(tpl));
    }
  }
  // Template t is found under its name with value t, unless "templateTable" replaces the table.
  bank.m_templateTable = positionTable(templateNames);
  if (const Json* v = in.get("templateTable"))
    bank.m_templateTable = readTable(*v, in.at("templateTable"), names);
  in.finish();
}

Json writeBank(const ORV::AnimPatchBank& bank, const AnimJsonNames& names) {
  Json d{{"storedValue", out(bank.m_storedValue)}};
  // a template's name: the key its table gives its index
  std::vector<NameId> templateNames(bank.m_templates.size());
  for (std::size_t t = 0; t < bank.m_templates.size(); ++t) {
    for (std::size_t k = 0; k < bank.m_templateTable.keys.size(); ++k) {
      // Keys and values may differ in length, so k is checked against both. The first key with the
      // value t wins: with values 1, 0, 1, template 1 takes the key at position 0 and template 0
      // the one at position 1. The extra key is not lost, as the table then differs from the
      // derived one and is written in full.
      if (k < bank.m_templateTable.values.size() && bank.m_templateTable.values[k] == t) {
        templateNames[t] = bank.m_templateTable.keys[k];
        break;
      }
    }
  }
  Json templates = Json::array();
  for (std::size_t t = 0; t < bank.m_templates.size(); ++t) {
    const ORV::AnimTemplate& tpl = *bank.m_templates[t];
    Json ti{{"name", out(templateNames[t], names)},
            {"lengthRatio", out(tpl.m_lengthRatio)},
            {"bones", writeBones(tpl.m_bones, tpl.m_restPose, names)}};
    if (!(tpl.m_boneTable == positionTable(boneNames(tpl.m_bones))))
      ti["boneTable"] = writeTable(tpl.m_boneTable, names);
    Json points = Json::array();
    for (std::size_t k = 0; k < tpl.m_points.size(); ++k) {
      const ORV::AnimPatchPoint& point = tpl.m_points[k];
      Json q{{"bone", writeBoneRef(point.m_bone, tpl.m_bones, names)}};
      // Left out when it equals the position, which is the reader's default.
      if (point.m_index != k) q["index"] = point.m_index;
      q["uv"] = out(point.m_uv);
      q["uvTangent"] = out(point.m_uvTangent);
      q["position"] = out(point.m_localPosition);
      q["tangent"] = out(point.m_localTangent);
      points.push_back(q);
    }
    ti["points"] = points;
    Json patches = Json::array();
    for (const ORV::AnimPatch& patch : tpl.m_patches) {
      Json list = Json::array();
      // Bounded by the size of the array as well as by the stored count, so a larger count cannot
      // run past m_points.
      for (std::uint32_t q = 0; q < patch.m_pointCount && q < ORV::AnimPatch::kMaxPoints; ++q) {
        // Turns the pointer back into the position within the template's points, the number
        // readBank() expects.
        list.push_back(ORV::indexInArray(tpl.m_points, patch.m_points[q]));
      }
      // The bare list says only which points are used, so it is kept for patches whose bank and
      // template are the reader's defaults. Any other patch is written as an object that states
      // both.
      if (patch.m_bank == &bank && patch.m_templateIndex == t) {
        patches.push_back(list);
      } else {
        patches.push_back(
            {{"points", list}, {"template", patch.m_templateIndex}, {"inBank", patch.m_bank == &bank}});
      }
    }
    ti["patches"] = patches;
    templates.push_back(ti);
  }
  d["templates"] = templates;
  // templateNames was worked out from the table itself; the comparison tells whether those names
  // in order are enough to rebuild it.
  if (!(bank.m_templateTable == positionTable(templateNames)))
    d["templateTable"] = writeTable(bank.m_templateTable, names);
  return d;
}

// ---- dependency map -----------------------------------------------------------------------------------

ORV::AnimPathRef readRef(const Json& value, const std::string& path, ORV::AnimationDependenciesMap& map,
                         const AnimJsonNames& names) {
  ORV::AnimPathRef ref;
  // A path text is cut after its last slash, the slash staying with the directory. In
  // "world/common/crate.tga" it stands at 12: the directory is the first 13 characters,
  // "world/common/", and the name the remaining 22 - 12 - 1 = 9, "crate.tga".
  if (value.is_string()) {
    WideString full = dataPath(value, path);
    const std::uint32_t slash = full.findLastChar(u'/');
    WideString directory;
    // A position at or past the length means that no slash was found; the whole text is then the
    // name and the directory stays empty.
    if (slash < full.length()) {
      directory = full.substring(0, slash + 1);
      ref.m_name = full.substring(slash + 1, full.length() - slash - 1);
    } else {
      ref.m_name = full;
    }
    ref.m_directory = NameId::fromWideString(directory);
    // A reference holds only the id of its directory, so the text is registered in the map as a
    // side effect of reading. writeRef() needs it there to show the full path again.
    map.m_directories[ref.m_directory] = directory;
    return ref;
  }
  In in(value, path);
  const Json* d = in.get("directory");
  const Json* n = in.get("name");
  if (d == nullptr || n == nullptr) fault(path, "expected a path text or {\"directory\", \"name\"}");
  // In this form the directory is known by its id alone and no text is registered; it can be given
  // apart under "directories".
  ref.m_directory = name(*d, in.at("directory"), names);
  ref.m_name = dataPath(*n, in.at("name"));
  in.finish();
  return ref;
}

Json writeRef(const ORV::AnimPathRef& ref, const ORV::AnimationDependenciesMap& map,
              const AnimJsonNames& names) {
  auto it = map.m_directories.find(ref.m_directory);
  // The full path is shown only if the directory's text is known and hashes to its id, since
  // readRef() will derive the id from the text. The parts are joined without a separator, because
  // readRef() leaves the slash on the directory. Failing that, id and name are written apart.
  if (it != map.m_directories.end() && NameId::fromWideString(it->second) == ref.m_directory) {
    return narrow(WideString::concat(it->second, ref.m_name));
  }
  return Json{{"directory", out(ref.m_directory, names)}, {"name", narrow(ref.m_name)}};
}

void readMap(const Json& description, ORV::AnimationDependenciesMap& map, const AnimJsonNames& names) {
  In in(description, "");
  if (const Json* v = in.get("storedValue"))
    map.m_storedValue = integer<std::uint32_t>(*v, in.at("storedValue"));
  if (const Json* v = in.get("entries")) {
    const std::string p = in.at("entries");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      In e((*v)[i], item(p, i));
      const Json* key = e.get("animation");
      // The animation name is the key the entry is stored under, so an entry without it has no
      // place in the map.
      if (key == nullptr) fault(e.path(), "an entry needs its animation name");
      ORV::AnimDependencyEntry entry;
      if (const Json* n = e.get("skeleton")) entry.m_skeleton = readRef(*n, e.at("skeleton"), map, names);
      if (const Json* n = e.get("textures")) {
        for (std::size_t k = 0; k < array(*n, e.at("textures")).size(); ++k) {
          entry.m_textures.push_back(readRef((*n)[k], item(e.at("textures"), k), map, names));
        }
      }
      if (const Json* n = e.get("patchBanks")) {
        for (std::size_t k = 0; k < array(*n, e.at("patchBanks")).size(); ++k) {
          entry.m_patchBanks.push_back(readRef((*n)[k], item(e.at("patchBanks"), k), map, names));
        }
      }
      // Textures and patch banks are parallel lists, so element k of one goes with element k of
      // the other. Both may be empty, but two textures with one bank are refused.
      if (entry.m_textures.size() != entry.m_patchBanks.size()) fault(e.path(), "one patch bank per texture");
      if (const Json* n = e.get("bounds")) entry.m_bounds = readBox(*n, e.at("bounds"));
      if (const Json* n = e.get("found")) entry.m_found = integer<std::uint32_t>(*n, e.at("found"));
      if (const Json* n = e.get("storedValue")) entry.m_storedValue = readU64(*n, e.at("storedValue"));
      e.finish();
      // Stored under the animation's id, so a second entry with the same name replaces the first.
      // The directories its references registered stay in the map.
      map.m_entries[name(*key, e.at("animation"), names)] = std::move(entry);
    }
  }
  // Read after the entries, so a text given here replaces one that an entry's path registered
  // under the same key.
  if (const Json* v = in.get("directories")) {
    const std::string p = in.at("directories");
    for (std::size_t i = 0; i < array(*v, p).size(); ++i) {
      In d((*v)[i], item(p, i));
      const Json* key = d.get("key");
      const Json* t = d.get("text");
      if (key == nullptr || t == nullptr) fault(d.path(), "expected {\"key\", \"text\"}");
      WideString directory = WideString::fromCString(text(*t, d.at("text")).c_str());
      // Directories are normalised with the flag set to true, file paths in dataPath() with false.
      // The key is read separately and need not be the hash of the text.
      if (!ORV::normalizeAnimDataPath(directory, true)) fault(d.at("text"), "directory leaves the data root");
      map.m_directories[name(*key, d.at("key"), names)] = directory;
      d.finish();
    }
  }
  in.finish();
}

Json writeMap(const ORV::AnimationDependenciesMap& map, const AnimJsonNames& names) {
  Json d{{"storedValue", map.m_storedValue}};
  Json entries = Json::array();
  // Entries come out in the order of the map, not in the order of the description they were cooked
  // from.
  for (const auto& [key, entry] : map.m_entries) {
    Json e{{"animation", out(key, names)}, {"skeleton", writeRef(entry.m_skeleton, map, names)}};
    Json textures = Json::array();
    for (const auto& ref : entry.m_textures) textures.push_back(writeRef(ref, map, names));
    Json banks = Json::array();
    for (const auto& ref : entry.m_patchBanks) banks.push_back(writeRef(ref, map, names));
    e["textures"] = textures;
    e["patchBanks"] = banks;
    e["bounds"] = writeBox(entry.m_bounds);
    e["found"] = entry.m_found;
    if (entry.m_storedValue != 0) e["storedValue"] = entry.m_storedValue;
    entries.push_back(e);
  }
  d["entries"] = entries;
  // directories the entries' path texts do not bring back: given apart
  std::map<NameId, WideString> brought;
  // Collects the directories that reading the entries back would register by itself. The condition
  // is the one in writeRef() and must stay so: a directory counts as brought back only if its
  // references are written as full paths.
  for (const auto& [key, entry] : map.m_entries) {
    std::vector<const ORV::AnimPathRef*> refs = {&entry.m_skeleton};
    for (const auto& ref : entry.m_textures) refs.push_back(&ref);
    for (const auto& ref : entry.m_patchBanks) refs.push_back(&ref);
    for (const ORV::AnimPathRef* ref : refs) {
      auto it = map.m_directories.find(ref->m_directory);
      if (it != map.m_directories.end() && NameId::fromWideString(it->second) == ref->m_directory)
        brought[it->first] = it->second;
    }
  }
  // Only the directories missing from that collection are written. When nothing is missing the key
  // is left out altogether, as in a map whose directories are all used by its entries and hash to
  // their keys.
  if (brought != map.m_directories) {
    Json directories = Json::array();
    for (const auto& [key, directory] : map.m_directories) {
      if (brought.count(key) == 0)
        directories.push_back({{"key", out(key, names)}, {"text", narrow(directory)}});
    }
    d["directories"] = directories;
  }
  return d;
}

// ---- patch-bank redirects ------------------------------------------------------------------------

void readRedirect(const Json& description, ORV::PbkRedirect& redirect, const AnimJsonNames& names) {
  In in(description, "");
  // The targets are read before the indices because the indices are checked against their number,
  // whatever the order in the JSON.
  if (const Json* v = in.get("targets")) {
    for (std::size_t i = 0; i < array(*v, in.at("targets")).size(); ++i) {
      redirect.m_targets.push_back(dataPath((*v)[i], item(in.at("targets"), i)));
    }
  }
  if (const Json* v = in.get("sources")) {
    for (std::size_t i = 0; i < array(*v, in.at("sources")).size(); ++i) {
      redirect.m_keys.push_back(name((*v)[i], item(in.at("sources"), i), names));
    }
  }
  if (const Json* v = in.get("targetIndices")) {
    for (std::size_t i = 0; i < array(*v, in.at("targetIndices")).size(); ++i) {
      const std::uint32_t index = integer<std::uint32_t>((*v)[i], item(in.at("targetIndices"), i));
      // With 3 targets, 0 to 2 are accepted. The same target may be named several times.
      if (index >= redirect.m_targets.size()) fault(item(in.at("targetIndices"), i), "names no target");
      redirect.m_indices.push_back(index);
    }
  }
  in.finish();
}

// The three lists are written as they are stored, empty ones included; the targets appear as path
// texts and the sources as names or hex ids.
Json writeRedirect(const ORV::PbkRedirect& redirect, const AnimJsonNames& names) {
  Json targets = Json::array();
  for (const WideString& target : redirect.m_targets) targets.push_back(narrow(target));
  Json sources = Json::array();
  for (NameId key : redirect.m_keys) sources.push_back(out(key, names));
  return Json{{"targets", targets}, {"sources", sources}, {"targetIndices", redirect.m_indices}};
}

}  // namespace

// ---- the roads ----------------------------------------------------------------------------------------

bool cookAnimSkeleton(const Json& description, std::vector<std::uint8_t>& bytes, std::string& error,
                      const AnimJsonNames& names) {
  // The cook functions share this shape: the description fills a fresh object, and only if that
  // went without a fault does the && go on to write and check the bytes. After a fault in the
  // description, bytes is left as the caller passed it.
  ORV::AnimSkeleton skeleton;
  return guarded(error, [&] { readSkeleton(description, skeleton, names); }) &&
         writeChecked(skeleton, bytes, error);
}

bool dumpAnimSkeleton(const std::vector<std::uint8_t>& bytes, Json& json, std::string& error,
                      const AnimJsonNames& names) {
  ORV::AnimSkeleton skeleton;
  // The dump functions return before touching json when the engine's reader refuses the bytes, so
  // the caller's value is replaced only on success.
  if (!readObject(skeleton, bytes, error)) return false;
  json = writeSkeleton(skeleton, names);
  return true;
}

bool cookAnimTrack(const Json& description, std::vector<std::uint8_t>& bytes, std::string& error,
                   const AnimJsonNames& names) {
  ORV::AnimTrack track;
  return guarded(error, [&] { readTrack(description, track, names); }) && writeChecked(track, bytes, error);
}

bool dumpAnimTrack(const std::vector<std::uint8_t>& bytes, Json& json, std::string& error,
                   const AnimJsonNames& names) {
  ORV::AnimTrack track;
  if (!readObject(track, bytes, error)) return false;
  json = writeTrack(track, names);
  return true;
}

bool cookAnimPatchBank(const Json& description, std::vector<std::uint8_t>& bytes, std::string& error,
                       const AnimJsonNames& names) {
  ORV::AnimPatchBank bank;
  return guarded(error, [&] { readBank(description, bank, names); }) && writeChecked(bank, bytes, error);
}

bool dumpAnimPatchBank(const std::vector<std::uint8_t>& bytes, Json& json, std::string& error,
                       const AnimJsonNames& names) {
  ORV::AnimPatchBank bank;
  if (!readObject(bank, bytes, error)) return false;
  json = writeBank(bank, names);
  return true;
}

bool cookAnimDependenciesMap(const Json& description, std::vector<std::uint8_t>& bytes, std::string& error,
                             const AnimJsonNames& names) {
  // The map is built empty for each call; the directories in it come from this description alone.
  ORV::AnimationDependenciesMap map;
  return guarded(error, [&] { readMap(description, map, names); }) && writeChecked(map, bytes, error);
}

bool dumpAnimDependenciesMap(const std::vector<std::uint8_t>& bytes, Json& json, std::string& error,
                             const AnimJsonNames& names) {
  ORV::AnimationDependenciesMap map;
  if (!readObject(map, bytes, error)) return false;
  json = writeMap(map, names);
  return true;
}

bool cookPbkRedirect(const Json& description, std::vector<std::uint8_t>& bytes, std::string& error,
                     const AnimJsonNames& names) {
  ORV::PbkRedirect redirect;
  return guarded(error, [&] { readRedirect(description, redirect, names); }) &&
         writeChecked(redirect, bytes, error);
}

bool dumpPbkRedirect(const std::vector<std::uint8_t>& bytes, Json& json, std::string& error,
                     const AnimJsonNames& names) {
  ORV::PbkRedirect redirect;
  if (!readObject(redirect, bytes, error)) return false;
  json = writeRedirect(redirect, names);
  return true;
}

// One line per format: class name, file extension, cook and dump. A new format needs its pair of
// functions with these same signatures and a line here.
const std::vector<AnimCookFormat>& animCookFormats() {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<AnimCookFormat> formats = {
      {"AnimSkeleton", ".skl", &cookAnimSkeleton, &dumpAnimSkeleton},
      {"AnimTrack", ".anm", &cookAnimTrack, &dumpAnimTrack},
      {"AnimPatchBank", ".pbk", &cookAnimPatchBank, &dumpAnimPatchBank},
      {"AnimationDependenciesMap", ".dep", &cookAnimDependenciesMap, &dumpAnimDependenciesMap},
      {"PbkRedirect", ".rpb", &cookPbkRedirect, &dumpPbkRedirect},
  };
  return formats;
}

}  // namespace TavrinCook
