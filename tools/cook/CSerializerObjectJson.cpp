// The JSON backend of the engine serializer: frames, reading, writing.
#include "cook/CSerializerObjectJson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <set>

#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/NarrowString.h"
#include "engine/core/ScenePath.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/WideString.h"

namespace TavrinCook {

// ============================================================================
// [SECTION] frames
// ============================================================================

/// One open group. An owner frame holds a JSON object of its own; a transparent
/// frame (a class's own group) shares the object of the owner below it.
struct CSerializerObjectJson::Frame {
  // Index in m_frames of the frame whose object takes this group's fields: its own index for an
  // owner, the index of the owner below for a transparent frame. The default 0 fits the root,
  // which sits at index 0.
  std::size_t ownerIndex = 0;
  bool isOwner = true;
  // Set for owners; a transparent frame leaves it empty, because fieldPath() looks at the owner's
  // path.
  std::string path;
  // no field (but "NAME") and no group visited yet: the next group opened is transparent
  bool fresh = true;
  // reading: the object or element value, null when absent; writing: the object built
  const Json* node = nullptr;
  // Filled by put() while the group is open and moved into the parent by doCloseGroup(). The
  // root's is copied out by finish().
  Json built = Json::object();
  // how this owner is attached when it closes (writing): as an element of a container, or under a key
  bool isElement = false;
  // A transparent frame keeps its group name here too, so that nestUntouchedGroup() can still
  // attach it under that name.
  std::string key;
  // times each key was visited; containers announced here and their next element
  std::map<std::string, std::uint32_t> visits;
  // Keys whose JSON array was handed out one value per visit. checkClosedObject() then requires as
  // many visits as the array has values.
  std::set<std::string> repeated;
  // A key in this map, even at 0, marks the name as a container: doOpenGroup() takes each later
  // group of that name as the next element.
  std::map<std::string, std::uint32_t> cursors;
  // a polymorphic object's class ("NAME") and whether its own group was opened
  bool hasClass = false;
  ORV::ClassId classId;
  // Set when the first group after "NAME" opens. If it is still false when the object closes,
  // nobody took up the class, and checkClosedObject() reports it unless the reader is lenient.
  bool classEntered = false;
  // a class's own group (transparent) in which nothing was read or written yet, and what it
  // changed on its owner: it may still turn out to hold a polymorphic object
  bool untouched = false;
  // The owner's classEntered as it was before this group opened, so that nestUntouchedGroup() can
  // put it back.
  bool ownerClassEntered = false;
};

namespace {

// Reading multiplies by this same constant that degreesForRadians() tests its candidates with; the
// two must stay the same for angles to survive a round trip.
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Fixed at eight digits, for example 0x1f gives "0x0000001f". parseHex() reads the result back, so
// an id without a known name is not lost.
std::string hexId(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "0x%08x", value);
  return buffer;
}

/// A "0x..." text as a number of at most 64 bits.
bool parseHex(const std::string& text, std::uint64_t& out) {
  // At least one digit must follow the prefix, so a bare "0x" is refused.
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  const char* begin = text.data() + 2;
  const char* end = text.data() + text.size();
  // from_chars knows no "0x" prefix, hence the start two characters in. It reports a value over 64
  // bits as an error, and the comparison with end refuses trailing characters such as the g of
  // "0x12g".
  auto [next, error] = std::from_chars(begin, end, out, 16);
  return error == std::errc() && next == end;
}

/// Edit distance, for suggesting the field a typo meant.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // A single row of the usual distance table is enough: after step i, row[j] is the distance
  // between the first i characters of a and the first j of b.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Keeps the value up and to the left, which the inner loop overwrites before it is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of dropping a character, inserting one, or replacing one. Case is ignored, so
      // "Speed" and "speed" are 0 apart, while "sped" and "speed" are 1 apart.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Splits the code into groups of six bits behind a lead byte that tells the length. For example
// 0x20AC takes the three byte branch and gives E2 82 AC. The code must be at most 0x10FFFF and no
// surrogate; utf8FromUtf16() sees to both.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

/// UTF-8 (already checked by the JSON parser) to UTF-16 units.
std::vector<char16_t> utf16FromUtf8(const std::string& text) {
  std::vector<char16_t> units;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::uint32_t code = lead;
    // The number of continuation bytes follows from the lead byte: none below 0xC0, one from 0xC0,
    // two from 0xE0, three from 0xF0.
    std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // Strips the length bits from the lead: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes.
    if (extra > 0) code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    if (code >= 0x10000) {
      // Codes past 16 bits become a surrogate pair. For example 0x1F600 less 0x10000 is 0xF600;
      // its upper ten bits 0x3D give D83D and its lower ten 0x200 give DE00.
      code -= 0x10000;
      units.push_back(char16_t(0xD800 + (code >> 10)));
      units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(char16_t(code));
    }
  }
  return units;
}

std::string utf8FromUtf16(const char16_t* units, std::uint32_t count) {
  std::string out;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t code = units[i];
    // Joins a high surrogate with the low one after it, so D83D DE00 becomes 0x1F600 again. The
    // test of i + 1 keeps a high surrogate at the very end from reading past the units.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code < 0xE000) {
      // A surrogate without its partner has no UTF-8 form, so it becomes the replacement
      // character; such a text does not read back as the same units.
      code = 0xFFFD;
    }
    appendUtf8(out, code);
  }
  return out;
}

}  // namespace

// Objects and arrays are described by their size alone, so an error message does not grow with the
// value it complains about.
std::string describeValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return value.empty() ? "an empty object"
                           : "an object of " + std::to_string(value.size()) +
                                 (value.size() == 1 ? " field" : " fields");
    case Json::value_t::array:
      return value.empty() ? "an empty array"
                           : "an array of " + std::to_string(value.size()) +
                                 (value.size() == 1 ? " element" : " elements");
    case Json::value_t::string:
      return quotedText(value.get_ref<const std::string&>());
    default:
      // numbers, true, false and null are short, and their dump does not recurse
      return value.dump();
  }
}

// to_chars gives the shortest text that reads back as the same float, and that text is parsed as a
// double. So 0.1f is written as 0.1, not as 0.10000000149011612. The text gets its closing 0 by
// hand, since to_chars adds none. floatValue() keeps NaN and infinity away from here.
double shortestFloat(float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  *end = 0;
  return std::strtod(buffer, nullptr);
}

// Finds the degrees with the fewest digits that still read back as exactly this float. For the
// float nearest pi / 2 the product is about 90.0000025, but one digit already gives 90, and 90
// converts back to the same float, so 90 is written.
double degreesForRadians(float angleRad) {
  const double degrees = double(angleRad) * kRadToDeg;
  char buffer[64];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, degrees);
    const double candidate = std::strtod(buffer, nullptr);
    // Does the same arithmetic as jsonToFloat(): multiply as doubles, then round once to float. A
    // change in either place can make angles drift when read back.
    if (float(candidate * kDegToRad) == angleRad) return candidate;
  }
  return degrees;
}

// ============================================================================
// [SECTION] construction and state
// ============================================================================

CSerializerObjectJson::CSerializerObjectJson(const Json& document, const JsonNames& names)
    : m_names(names), m_source(&document) {
  m_reading = true;
  auto root = std::make_unique<Frame>();
  // Frames keep pointers into the document, no copies, so it must outlive the reading and stay
  // unchanged meanwhile.
  root->node = &document;
  m_frames.push_back(std::move(root));
  // Comes after the root frame is pushed, because fail() builds its path from the last frame.
  if (!document.is_object()) fail("", "expected an object, found " + describeValue(document));
}

CSerializerObjectJson::CSerializerObjectJson(const JsonNames& names) : m_names(names) {
  m_reading = false;
  // The root has no node when writing; its fields gather in built until finish().
  m_frames.push_back(std::make_unique<Frame>());
}

// Defined here because destroying the frames needs the complete Frame, which this file defines.
CSerializerObjectJson::~CSerializerObjectJson() = default;

// One step is enough: a transparent frame copies the index of an owner, never that of another
// transparent frame.
CSerializerObjectJson::Frame& CSerializerObjectJson::owner() {
  return *m_frames[m_frames.back()->ownerIndex];
}

std::string CSerializerObjectJson::fieldPath(const std::string& field) const {
  const Frame& frame = *m_frames[m_frames.back()->ownerIndex];
  // An empty field names the object itself, and "(top)" stands for the root, whose path is empty.
  if (field.empty()) return frame.path.empty() ? std::string("(top)") : frame.path;
  // the field may be a key of the description: a message stays one line whatever it holds
  return frame.path.empty() ? pathKey(field) : frame.path + "." + pathKey(field);
}

// The first error wins. Later calls see m_failed and stop, so the message names the cause and not
// what followed from it.
void CSerializerObjectJson::fail(const std::string& field, const std::string& message) {
  if (m_failed) return;
  m_failed = true;
  m_error = fieldPath(field) + ": " + message;
}

// doCloseGroup() never closes the root, so its leftover fields are checked here. When writing,
// call this after the last group has closed, otherwise the groups still open are not in the
// result.
void CSerializerObjectJson::finish() {
  if (m_reading && !m_failed) checkClosedObject(*m_frames.front());
  if (!m_reading) m_written = m_frames.front()->built;
}

// ============================================================================
// [SECTION] groups and containers
// ============================================================================

bool CSerializerObjectJson::doOpenGroup(const char* name, std::uint32_t index) {
  if (m_failed) return false;
  // The root counts in size() but is no group, so kMaxDepth groups can be open at once,
  // transparent ones included.
  if (m_frames.size() > kMaxDepth) {
    fail(name, "groups nested deeper than " + std::to_string(kMaxDepth));
    return false;
  }
  // The enclosing group now holds something, so it can no longer be turned into a nested object.
  // This also keeps ownerIndex sound: no frame is stacked on a group that later changes its owner.
  m_frames.back()->untouched = false;
  // The reference survives the push_back below, since m_frames holds pointers and the frames
  // themselves do not move.
  Frame& parent = owner();
  const std::size_t parentIndex = m_frames.back()->ownerIndex;
  auto frame = std::make_unique<Frame>();
  auto cursor = parent.cursors.find(name);
  if (cursor != parent.cursors.end()) {
    // an element of a container announced by its count
    const std::uint32_t k = cursor->second++;
    frame->isElement = true;
    frame->key = name;
    frame->path = fieldPath(name) + "[" + std::to_string(k) + "]";
    if (m_reading && parent.node != nullptr && parent.node->is_object()) {
      auto it = parent.node->find(name);
      if (it != parent.node->end() && it->is_array() && k < it->size()) frame->node = &(*it)[k];
    }
  } else if (parent.fresh) {
    // the class's own group: its fields stay in the enclosing object
    parent.fresh = false;
    frame->ownerClassEntered = parent.classEntered;
    // The first group after "NAME" is the class's own, which proves that the class was taken up.
    if (parent.hasClass) parent.classEntered = true;
    frame->isOwner = false;
    frame->ownerIndex = parentIndex;
    frame->key = name;
    frame->untouched = true;
    m_frames.push_back(std::move(frame));
    return true;
  } else {
    // Any later group is a nested object under its own key.
    parent.fresh = false;
    if (!enterNested(*frame, name)) return false;
  }
  // The index the frame is about to get, which makes it its own owner.
  frame->ownerIndex = m_frames.size();
  m_frames.push_back(std::move(frame));
  return true;
}

// Prepares a frame as a nested object under a key of the current owner. It calls owner(), so the
// frame must not be an owner on top of the stack yet.
bool CSerializerObjectJson::enterNested(Frame& frame, const char* name) {
  Frame& parent = owner();
  frame.key = name;
  frame.path = fieldPath(name);
  if (!m_reading) return true;
  // Read before take() counts the visit, so it is the index of this one. When writing, the
  // function has already returned, and put() counts the visit as the group closes.
  const std::uint32_t k = parent.node != nullptr ? parent.visits[name] : 0;
  const Json* value = take(name, Form::Object);
  if (m_failed) return false;
  if (value != nullptr && !value->is_object() && !value->is_null()) {
    fail(name, "expected an object, found " + describeValue(*value));
    return false;
  }
  // take() marks the key as repeated when it held an array, and then the path tells which value is
  // meant, such as "parts[1]" for the second group.
  if (parent.repeated.count(name) != 0) frame.path += "[" + std::to_string(k) + "]";
  frame.node = (value != nullptr && value->is_object()) ? value : nullptr;
  return true;
}

// Called by doSerializeNameId() for "NAME", when reading and when writing. doOpenGroup() took the
// group for the class's own, and this undoes the guess before any field has gone into the wrong
// object.
void CSerializerObjectJson::nestUntouchedGroup() {
  Frame& frame = *m_frames.back();
  if (frame.isOwner || !frame.untouched || m_failed) return;
  // a group whose first field is a class is no class's own group: it holds a polymorphic object
  frame.untouched = false;
  owner().classEntered = frame.ownerClassEntered;
  // A copy, because enterNested() assigns frame.key and would otherwise be handed a pointer into
  // the string it changes.
  const std::string name = frame.key;
  if (!enterNested(frame, name.c_str())) return;
  frame.isOwner = true;
  // Set last: until then owner() still finds the enclosing object, which enterNested() needs to
  // look up the key.
  frame.ownerIndex = m_frames.size() - 1;
}

void CSerializerObjectJson::doCloseGroup() {
  if (m_frames.size() <= 1) return;
  std::unique_ptr<Frame> frame = std::move(m_frames.back());
  // Popped before anything is attached, so that owner() and put() below reach the enclosing
  // object.
  m_frames.pop_back();
  // A transparent group has nothing to attach or check: its fields are already in the owner's
  // object and are checked when that closes.
  if (!frame->isOwner || m_failed) return;
  if (m_reading) {
    checkClosedObject(*frame);
    return;
  }
  Json value = std::move(frame->built);
  // An element whose one field is "VAL" is written bare, so a list holds 3 instead of {"VAL": 3}.
  // take() accepts the bare form.
  if (frame->isElement && value.size() == 1 && value.contains("VAL")) {
    Json bare = value["VAL"];
    value = std::move(bare);
  } else if (value.size() == 1 && value.contains("NAME") && value["NAME"].is_null()) {
    // An object with nothing but an empty class stands for no object, and null says so more
    // briefly.
    value = nullptr;
  }
  if (frame->isElement) {
    // Elements are appended directly and not through put(), which would take the list itself for
    // an earlier value of a repeated field.
    Json& list = owner().built[frame->key];
    if (!list.is_array()) list = Json::array();
    list.push_back(std::move(value));
  } else {
    put(frame->key.c_str(), std::move(value));
  }
}

void CSerializerObjectJson::checkClosedObject(Frame& frame) {
  if (m_failed) return;
  // A temporary frame goes on the stack so that fail() builds its paths from the object being
  // checked, which may already be popped. The resize at the end removes it.
  const std::size_t saved = m_frames.size();
  // messages name paths inside the frame being checked
  m_frames.push_back(std::make_unique<Frame>());
  m_frames.back()->ownerIndex = m_frames.size() - 1;
  m_frames.back()->path = frame.path;
  if (!m_lenient && frame.node != nullptr && frame.hasClass && frame.classId.isValid() &&
      !frame.classEntered) {
    const char* name = m_names.className(frame.classId);
    fail("NAME", std::string("class \"") + (name ? name : hexId(frame.classId.value())) +
                     "\" cannot stand here (the engine drops it)");
  }
  if (!m_failed && frame.node != nullptr && frame.node->is_object()) {
    for (auto it = frame.node->begin(); it != frame.node->end() && !m_failed; ++it) {
      const std::string& key = it.key();
      auto visits = frame.visits.find(key);
      // Every read counts its key, even when the value is missing, so a key without visits is one
      // the class does not know. Lenient reading does not switch this off.
      if (visits == frame.visits.end() || visits->second == 0) {
        std::string message = "unknown field";
        std::string best;
        // With the strict comparison below, a suggestion is at most two edits away; a farther name
        // would be a guess.
        std::size_t bestDistance = 3;
        for (const auto& [known, count] : frame.visits) {
          const std::size_t distance = editDistance(key, known);
          // A field this object already gives cannot be the one that was misspelt.
          if (frame.node->contains(known) && known != key) continue;
          if (distance < bestDistance) {
            bestDistance = distance;
            best = known;
          }
        }
        if (!best.empty()) message += " (did you mean \"" + best + "\"?)";
        fail(key, message);
      } else if (frame.repeated.count(key) != 0 && visits->second != it->size()) {
        // Too few visits show up here, as with three values given and two read. Too many are
        // caught in take() already.
        fail(key, "gives " + std::to_string(it->size()) + " values, the class reads " +
                      std::to_string(visits->second));
      } else if (auto cursor = frame.cursors.find(key);
                 cursor != frame.cursors.end() && it->is_array() && cursor->second < it->size()) {
        fail(key, "gives " + std::to_string(it->size()) + " elements, the class reads " +
                      std::to_string(cursor->second));
      }
    }
  }
  m_frames.resize(saved);
}

bool CSerializerObjectJson::readContainerCount(const char* name, std::uint32_t& count, std::uint32_t) {
  if (m_failed) {
    count = 0;
    return false;
  }
  m_frames.back()->untouched = false;
  Frame& frame = owner();
  frame.fresh = false;
  // A second count under one name would restart the cursor and hand out the same elements twice.
  if (frame.cursors.count(name) != 0 || frame.visits[name] != 0) {
    fail(name, "is read twice in one group");
    count = 0;
    return false;
  }
  frame.visits[name] = 1;
  frame.cursors[name] = 0;
  // a list left out (or an object left out, which holds it) keeps the elements the object holds
  if (frame.node == nullptr) return true;
  // An object that is null empties the list; this differs from one left out, where count keeps the
  // value the caller passed in.
  if (!frame.node->is_object()) {
    count = 0;
    if (frame.node->is_null()) return true;
    fail(std::string(), "expected an object, found " + describeValue(*frame.node));
    return false;
  }
  auto it = frame.node->find(name);
  if (it == frame.node->end()) return true;
  // From here on the key is present, so the object's own count no longer holds; null means an
  // empty list.
  count = 0;
  if (it->is_null()) return true;
  if (!it->is_array()) {
    fail(name, "expected an array, found " + describeValue(*it));
    return false;
  }
  if (it->size() > 0xFFFFFFu) {
    fail(name, "holds too many elements");
    return false;
  }
  count = std::uint32_t(it->size());
  return true;
}

bool CSerializerObjectJson::writeContainerCount(const char* name, std::uint32_t count) {
  // While reading this does nothing and reports success unless something failed before.
  if (m_reading || m_failed) return !m_failed;
  m_frames.back()->untouched = false;
  Frame& frame = owner();
  frame.fresh = false;
  if (frame.built.contains(name)) {
    fail(name, "is written twice in one group");
    return false;
  }
  // Created at once, so that a list without elements is written as [] and not left out. The count
  // itself is not stored, since the array's length tells it.
  frame.built[name] = Json::array();
  frame.visits[name] = 1;
  frame.cursors[name] = 0;
  return true;
}

// ============================================================================
// [SECTION] reading values
// ============================================================================

const Json* CSerializerObjectJson::take(const char* name, Form form) {
  if (m_failed) return nullptr;
  m_frames.back()->untouched = false;
  Frame& frame = owner();
  // "NAME" stands before the class's own group, so it must not end the fresh state; any other
  // field does.
  if (std::strcmp(name, "NAME") != 0) frame.fresh = false;
  // Counted before the value is looked up: checkClosedObject() needs the visits to missing keys as
  // well, to offer them as suggestions.
  const std::uint32_t k = frame.visits[name]++;
  if (frame.node == nullptr || frame.node->is_null()) return nullptr;
  if (!frame.node->is_object()) {
    // an element given as its bare value: the value of its one field "VAL"
    if (std::strcmp(name, "VAL") == 0 && k == 0) return frame.node;
    fail(std::string(), "expected an object, found " + describeValue(*frame.node));
    return nullptr;
  }
  auto it = frame.node->find(name);
  if (it == frame.node->end()) return nullptr;
  const Json& value = *it;
  bool single = !value.is_array();
  // For a vector field an array is one value unless it holds arrays: [1, 2] is one vector, [[1,
  // 2], [3, 4]] gives one to each of two reads. For the other forms any array is a list of values
  // for successive reads.
  if (form == Form::Array) single = value.is_array() && (value.empty() || !value.front().is_array());
  if (!single && value.is_array()) {
    frame.repeated.insert(name);
    // A class that reads a key more often than the array has values is an error, not a silent
    // default.
    if (k >= value.size()) {
      fail(name, "gives " + std::to_string(value.size()) + " values, the class reads more");
      return nullptr;
    }
    return &value[k];
  }
  // Using a single value again for the second read would hide that the class expects several.
  if (k > 0) {
    fail(name, "is read more than once in this group: give an array of its values");
    return nullptr;
  }
  return &value;
}

// Reads an integer into any width, leaving value alone when the field is missing or wrong. Numbers
// with a fraction part are refused, even 3.0.
template <class T>
void CSerializerObjectJson::readInteger(const char* name, T& value) {
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  constexpr auto lowest = std::numeric_limits<T>::min();
  constexpr auto highest = std::numeric_limits<T>::max();
  auto rangeError = [&] {
    fail(name, "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                   ", found " + describeValue(*source));
  };
  // The parser stores integers without a minus sign as unsigned. They come first because
  // is_number_integer() is true for them too, and a large one would not fit the int64 below.
  if (source->is_number_unsigned()) {
    const std::uint64_t raw = source->get<std::uint64_t>();
    if (raw > std::uint64_t(highest)) return rangeError();
    value = T(raw);
  } else if (source->is_number_integer()) {
    const std::int64_t raw = source->get<std::int64_t>();
    if (raw < std::int64_t(lowest) || (raw > 0 && std::uint64_t(raw) > std::uint64_t(highest)))
      return rangeError();
    value = T(raw);
  } else if (source->is_string()) {
    std::uint64_t raw = 0;
    using Unsigned = std::make_unsigned_t<T>;
    // Hex texts give the bit pattern, so their limit is that of the unsigned type of the same
    // width: "0xffffffff" is -1 for an i32, and a ninth digit other than a leading zero is out of
    // range.
    if (!parseHex(source->get<std::string>(), raw) ||
        raw > std::uint64_t(std::numeric_limits<Unsigned>::max()))
      return rangeError();
    value = T(Unsigned(raw));
  } else {
    rangeError();
  }
}

namespace {

/// A JSON number (or "nan", "inf", "-inf") as a float; false when it is none or out of range.
bool jsonToFloat(const Json& source, double scale, float& out) {
  // The three texts are those floatValue() writes, and they take no scale.
  if (source.is_string()) {
    const std::string text = source.get<std::string>();
    if (text == "nan")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (text == "inf")
      out = std::numeric_limits<float>::infinity();
    else if (text == "-inf")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  if (!source.is_number()) return false;
  // the float range, up to the halfway point past the largest float (its shortest text lies above it)
  static const double kLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  const double value = source.get<double>() * scale;
  // The range is tested after scaling, so it applies to the value actually stored. Written as a
  // negation, the test refuses NaN as well.
  if (!(std::fabs(value) < kLimit)) return false;
  out = float(value);
  return true;
}

}  // namespace

void CSerializerObjectJson::readFloat(const char* name, float& value, double scale) {
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  float result = 0.0f;
  if (!jsonToFloat(*source, scale, result)) {
    fail(name, "expected a number, found " + describeValue(*source));
    return;
  }
  value = result;
}

// Reads all numbers or none: out is untouched on false, which means left out as well as wrong. The
// local array limits count to 4.
bool CSerializerObjectJson::readFloats(const char* name, float* out, std::size_t count, const char* shape) {
  const Json* source = take(name, Form::Array);
  if (source == nullptr) return false;
  float values[4] = {};
  bool ok = source->is_array() && source->size() == count;
  for (std::size_t i = 0; ok && i < count; ++i) ok = jsonToFloat((*source)[i], 1.0, values[i]);
  if (!ok) {
    fail(name, std::string("expected ") + shape + ", found " + describeValue(*source));
    return false;
  }
  std::copy(values, values + count, out);
  return true;
}

// ============================================================================
// [SECTION] writing values
// ============================================================================

Json CSerializerObjectJson::floatValue(float value) {
  // JSON has no numbers for these, so they become texts that jsonToFloat() understands.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return shortestFloat(value);
}

// The counterpart of take(): repeated writes of a key give an array with one value per write.
// Writing 1, 2, 3 leaves first 1, then [1, 2], then [1, 2, 3].
void CSerializerObjectJson::put(const char* name, Json value) {
  if (m_failed) return;
  m_frames.back()->untouched = false;
  Frame& frame = owner();
  if (std::strcmp(name, "NAME") != 0) frame.fresh = false;
  // The visits decide, not whether the stored value is an array, because one vector is an array
  // too: [1, 2] followed by [3, 4] must become [[1, 2], [3, 4]].
  std::uint32_t& visits = frame.visits[name];
  auto it = frame.built.find(name);
  if (it == frame.built.end() || visits == 0) {
    frame.built[name] = std::move(value);
  } else if (visits == 1) {
    Json first = std::move(*it);
    *it = Json::array({std::move(first), std::move(value)});
  } else {
    it->push_back(std::move(value));
  }
  ++visits;
}

// ============================================================================
// [SECTION] fields
// ============================================================================

void CSerializerObjectJson::serializeSize(const char* name, std::uint64_t& size) {
  if (!m_reading) return put(name, size);
  // sizes are u32 in the stream
  std::uint32_t value = std::uint32_t(size);
  readInteger(name, value);
  size = value;
}

void CSerializerObjectJson::doSerializeChar(const char* name, char& value) {
  // Written as a number and through signed char, so the range is -128 to 127 whether or not the
  // platform's plain char is signed.
  if (!m_reading) return put(name, std::int32_t(static_cast<signed char>(value)));
  signed char raw = static_cast<signed char>(value);
  readInteger(name, raw);
  value = char(raw);
}

void CSerializerObjectJson::doSerializeU8(const char* name, std::uint8_t& value) {
  if (!m_reading) return put(name, std::uint32_t(value));
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeI16(const char* name, std::int16_t& value) {
  if (!m_reading) return put(name, std::int32_t(value));
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeI32(const char* name, std::int32_t& value) {
  if (!m_reading) return put(name, value);
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeU32(const char* name, std::uint32_t& value) {
  if (!m_reading) return put(name, value);
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeU32Alias(const char* name, std::uint32_t& value) {
  serializeU32(name, value);
}

void CSerializerObjectJson::doSerialize64(const char* name, std::int64_t& value) {
  if (!m_reading) return put(name, value);
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeU64(const char* name, std::uint64_t& value) {
  if (!m_reading) return put(name, value);
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeF32(const char* name, float& value) {
  if (!m_reading) return put(name, floatValue(value));
  readFloat(name, value, 1.0);
}

void CSerializerObjectJson::doSerializeVolume(const char* name, float& value) { serializeF32(name, value); }

void CSerializerObjectJson::doSerializeAngle(const char* name, float& angleRad) {
  if (!m_reading) {
    // Non-finite angles skip the search for short degrees, which has no digits to offer for them.
    if (!std::isfinite(angleRad)) return put(name, floatValue(angleRad));
    return put(name, degreesForRadians(angleRad));
  }
  // The file holds degrees and memory radians: 180 in the JSON becomes about 3.1415927 here.
  readFloat(name, angleRad, kDegToRad);
}

void CSerializerObjectJson::doSerializeAngleAlias(const char* name, float& angleRad) {
  serializeAngle(name, angleRad);
}

void CSerializerObjectJson::doSerializeBool(const char* name, bool& value) {
  if (!m_reading) return put(name, value);
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  // Numbers are not taken for booleans, so 0 and 1 are errors.
  if (!source->is_boolean()) return fail(name, "expected true or false, found " + describeValue(*source));
  value = source->get<bool>();
}

void CSerializerObjectJson::doSerializeVector2(const char* name, ORV::Vector2& value) {
  if (!m_reading) return put(name, Json::array({floatValue(value.x), floatValue(value.y)}));
  float v[2];
  // v holds numbers only after a true return; otherwise the object keeps its own vector.
  if (readFloats(name, v, 2, "[x, y]")) value = {v[0], v[1]};
}

void CSerializerObjectJson::doSerializeVector3(const char* name, ORV::Vector3& value) {
  if (!m_reading)
    return put(name, Json::array({floatValue(value.x), floatValue(value.y), floatValue(value.z)}));
  float v[3];
  if (readFloats(name, v, 3, "[x, y, z]")) value = {v[0], v[1], v[2]};
}

void CSerializerObjectJson::doSerializeColor(const char* name, ORV::ColorRGBA& value) {
  if (!m_reading)
    return put(name, Json::array({floatValue(value.r), floatValue(value.g), floatValue(value.b),
                                  floatValue(value.a)}));
  float v[4];
  if (readFloats(name, v, 4, "[r, g, b, a]")) {
    value.r = v[0];
    value.g = v[1];
    value.b = v[2];
    value.a = v[3];
  }
}

void CSerializerObjectJson::serializeWideString(const char* name, ORV::WideString& value) {
  if (!m_reading) return put(name, utf8FromUtf16(value.cStr(), value.length()));
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  if (!source->is_string()) return fail(name, "expected a text, found " + describeValue(*source));
  // The length passed on is counted in UTF-16 units, not bytes or characters: a character past
  // 0xFFFF counts as two.
  const std::vector<char16_t> units = utf16FromUtf8(source->get<std::string>());
  value.assignUnits(units.data(), std::uint32_t(units.size()));
}

void CSerializerObjectJson::serializeNarrowString(const char* name, ORV::NarrowString& value) {
  if (!m_reading) return put(name, std::string(value.view()));
  // Starts from the current text, so a field left out assigns the same bytes back.
  std::string text(value.view());
  serializeStdString(name, text);
  if (!m_failed) value.assignBytes(text.data(), std::uint32_t(text.size()));
}

void CSerializerObjectJson::serializeStdString(const char* name, std::string& value) {
  if (!m_reading) return put(name, value);
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  if (!source->is_string()) return fail(name, "expected a text, found " + describeValue(*source));
  value = source->get<std::string>();
}

void CSerializerObjectJson::serializeScenePath(const char* name, ORV::ScenePath& value) {
  if (!m_reading) return put(name, value.toText());
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  if (!source->is_string()) return fail(name, "expected a scene path, found " + describeValue(*source));
  value.parse(source->get<std::string>());
}

void CSerializerObjectJson::serializeFilePath(const char* name, ORV::FilePath& value) {
  if (!m_reading) {
    char buffer[ORV::FilePath::kTextBufferSize];
    value.toCString(buffer);
    return put(name, std::string(buffer));
  }
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  if (!source->is_string()) return fail(name, "expected a path, found " + describeValue(*source));
  std::string text = source->get<std::string>();
  // The path goes on as a C string, which would end at a 0 byte and drop the rest unnoticed.
  if (text.find('\0') != std::string::npos) return fail(name, "a path holds no 0 byte");
  // what the engine keeps: '\' as '/', lower case, one '/' between folders
  std::string folded;
  // For example Data\Maps//A.PNG becomes data/maps/a.png.
  for (char c : text) {
    char d = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    if (d == '/' && !folded.empty() && folded.back() == '/') continue;
    folded += d;
  }
  // The directory part keeps its closing slash: data/maps/a.png has a name of 5 characters and a
  // directory of 10.
  const std::size_t slash = folded.rfind('/');
  const std::size_t nameLength = slash == std::string::npos ? folded.size() : folded.size() - slash - 1;
  const std::size_t directoryLength = folded.size() - nameLength;
  if (nameLength > ORV::FilePath::kMaxNameLength)
    return fail(name, "file name of " + std::to_string(nameLength) + " characters: the engine keeps " +
                          std::to_string(ORV::FilePath::kMaxNameLength) + " at most");
  if (directoryLength > ORV::FilePath::kMaxDirectoryLength || folded.size() >= ORV::FilePath::kTextBufferSize)
    return fail(name, "path of " + std::to_string(folded.size()) + " characters: the engine keeps " +
                          std::to_string(ORV::FilePath::kTextBufferSize - 1) + " at most");
  // The path is sent through the engine's type and back, so whatever that would still change is
  // reported instead of stored.
  ORV::FilePath path = ORV::FilePath::fromCString(folded.c_str());
  char buffer[ORV::FilePath::kTextBufferSize];
  path.toCString(buffer);
  if (folded != buffer) return fail(name, "the engine would read this path as " + quotedText(buffer));
  value = path;
}

void CSerializerObjectJson::doSerializeNameId(const char* name, ORV::NameId& value) {
  const bool isClass = std::strcmp(name, "NAME") == 0;
  // Must run before owner(), take() or put(): it may make this group an owner of its own, and the
  // latter two clear the untouched mark it depends on.
  if (isClass) nestUntouchedGroup();
  if (!m_reading) {
    if (!value.isValid()) return put(name, nullptr);
    const char* text = isClass ? m_names.className(value) : m_names.nameText(value);
    // A class without a known class name falls back to the plain names and then to hex, which the
    // reader accepts for classes too.
    if (text == nullptr && isClass) text = m_names.nameText(value);
    return put(name, text != nullptr ? Json(text) : Json(hexId(value.value())));
  }
  Frame& frame = owner();
  const Json* source = take(name, Form::Scalar);
  if (m_failed) return;
  // an object left out whole keeps the one the class holds there, its class included
  const bool isLeftOut = frame.node == nullptr;
  if (source == nullptr && (isLeftOut || !isClass)) {
    // an id left out keeps the object's own
    if (!isClass || !value.isValid()) return;
  } else if (source == nullptr || source->is_null()) {
    // An object that gives fields must name its class, unless the reader is lenient. An empty
    // object, or an element that is null, means no object and clears the id.
    if (isClass && !m_lenient && frame.node->is_object() && !frame.node->empty())
      return fail(name, "missing required value: the class of this object");
    value = ORV::NameId();
  } else if (source->is_string()) {
    const std::string text = source->get<std::string>();
    std::uint64_t raw = 0;
    ORV::ClassId id;
    // Hex comes first, so a text like "0x12" is an id and never a name.
    if (parseHex(text, raw)) {
      if (raw > 0xFFFFFFFFu) return fail(name, "expected an id of 32 bits, found " + describeValue(*source));
      value = ORV::NameId(std::uint32_t(raw));
    } else if (isClass) {
      if (!m_names.findClass(text, id)) return fail(name, "unknown class " + quotedText(text));
      value = id;
    } else {
      // Plain names are not checked against a list as classes are, so a misspelt one passes here.
      value = ORV::NameId::fromCString(text.c_str());
      m_names.rememberName(text);
    }
  } else if (source->is_number_unsigned() && source->get<std::uint64_t>() <= 0xFFFFFFFFu) {
    value = ORV::NameId(source->get<std::uint32_t>());
  } else {
    return fail(name, std::string("expected ") + (isClass ? "a class name" : "a name") + ", found " +
                          describeValue(*source));
  }
  if (!isClass || !value.isValid()) return;
  // From now on the next group opened counts as the class's own, and checkClosedObject() expects
  // that it came.
  frame.hasClass = true;
  frame.classId = value;
  // what an author must give is asked of the objects an author gives
  if (m_lenient || isLeftOut) return;
  for (const JsonNames::RequiredField& required : m_names.requiredFields(value)) {
    const bool isObject = frame.node != nullptr && frame.node->is_object();
    // A requirement with whenGiven applies just when that other field is present. All are tested
    // against the JSON itself, before the class reads its fields.
    if (!required.whenGiven.empty() && (!isObject || !frame.node->contains(required.whenGiven))) continue;
    if (!isObject || !frame.node->contains(required.field))
      return fail(required.field, "missing required value: " + required.reason);
  }
}

// ---- enums --------------------------------------------------------------------

void CSerializerObjectJson::doSerializeEnumBegin(const char* name, std::int32_t& value) {
  // An enum takes three steps: begin, one call per label, end. The pointer to value is used in the
  // last step, so the variable must live until then.
  m_enumName = name;
  m_enumValue = &value;
  m_enumLabels.clear();
  m_enumSource = nullptr;
  if (!m_reading) return;
  const Json* source = take(name, Form::Scalar);
  if (source == nullptr) return;
  if (source->is_string()) {
    std::uint64_t raw = 0;
    if (!parseHex(source->get<std::string>(), raw)) {
      // A label cannot be resolved before the labels are known, so its text waits for
      // doSerializeEnumEnd().
      m_enumSource = source;
      return;
    }
  }
  if (!source->is_number_integer() && !source->is_string())
    return fail(name, "expected a label or a number, found " + describeValue(*source));
  // numbers (and hex texts) as an i32; the frame already counted the visit, so read the value directly
  auto& frame = owner();
  // With the visit taken back, the second take() hands out the same value; otherwise an array of
  // repeated enums would skip every other one.
  frame.visits[name]--;
  readInteger(name, value);
}

void CSerializerObjectJson::doSerializeEnumLabel(std::int32_t value, const char* label) {
  m_enumLabels.emplace_back(value, label);
}

void CSerializerObjectJson::doSerializeEnumEnd() {
  // Without a begin before it, an end does nothing.
  if (m_enumValue == nullptr) return;
  if (!m_reading) {
    std::string found;
    int matches = 0;
    for (const auto& [value, label] : m_enumLabels) {
      if (value == *m_enumValue) found = label;
    }
    // A label shared by several values could not be read back, so it is used just when one entry
    // bears it. With 1 and 2 both labelled "a", the number is written instead.
    for (const auto& [value, label] : m_enumLabels) {
      if (label == found) ++matches;
    }
    if (!found.empty() && matches == 1)
      put(m_enumName.c_str(), found);
    else
      put(m_enumName.c_str(), *m_enumValue);
  } else if (m_enumSource != nullptr && !m_failed) {
    const std::string text = m_enumSource->get<std::string>();
    std::vector<std::int32_t> values;
    std::string known;
    for (const auto& [value, label] : m_enumLabels) {
      if (label == text) values.push_back(value);
      if (known.find(label) == std::string::npos) known += (known.empty() ? "" : ", ") + label;
    }
    if (values.size() == 1) {
      *m_enumValue = values.front();
    } else if (values.empty()) {
      fail(m_enumName,
           "unknown label " + quotedText(text) + (known.empty() ? "" : " (labels: " + known + ")"));
    } else {
      // The mirror of the rule for writing: a text that fits more than one value is refused, not
      // settled by order.
      fail(m_enumName, "label " + quotedText(text) + " stands for several values: give the number");
    }
  }
  // Cleared so that no pointer to the caller's variable or into the document is left for the next
  // enum.
  m_enumValue = nullptr;
  m_enumSource = nullptr;
  m_enumLabels.clear();
}

}  // namespace TavrinCook
