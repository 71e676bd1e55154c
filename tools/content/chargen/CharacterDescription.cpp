/*
 * Turns the JSON description of a character into a CharacterDesc and refuses what does not fit,
 * naming the JSON path of the offending value. loadCharacter checks the file's name, parses the
 * text and passes it to readCharacter, which reads the sections in a fixed order: texture,
 * colours, bones, polylines, parts, animations, variants, tree, actors. That order matters,
 * because later sections look up names that earlier ones put into the same CharacterDesc. The
 * small readers take a value with its path and either return it checked or throw through fault;
 * readCharacterFile catches the throw and hands back false with a message.
 */
#include "chargen/CharacterDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979323846;
/// The most frames a track may hold (frame numbers are 16-bit).
constexpr int kMaxFrames = 60 * 60;
constexpr int kMaxTextureWidth = 4096;

// Throws, so reading stops at the first problem and the half-filled result is dropped. The
// noreturn mark lets a function such as ease end in a call to fault with no return statement after
// it.
[[noreturn]] void fault(const std::string& path, const std::string& what) {
  throw DescriptionError(path, what);
}

// Adds a list position to a path, counted from 0, so the third bone is "bones[2]".
std::string item(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The top level has an empty path, so its keys stand without a leading dot: "" and "bones" give
// "bones", while "bones[2]" and "name" give "bones[2].name".
std::string member(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

/// An object being read: each key is taken once; finish() refuses the keys nobody took.
class In {
 public:
  // The JSON value is held by reference and must outlive the reader. Its type is checked here
  // because get and finish look keys up and walk over them as in an object.
  In(const Json& value, std::string path) : m_value(value), m_path(std::move(path)) {
    if (!value.is_object()) fault(m_path, "expected an object");
  }

  const std::string& path() const { return m_path; }
  std::string at(const char* key) const { return member(m_path, key); }

  // Returns null for a missing key, while a key written as JSON null is present and comes back as
  // a value. The key is marked as taken in both cases; for a missing one that changes nothing,
  // since finish looks only at keys that are there. Asking for the same key twice is fine, as
  // readShape does with "outline".
  const Json* get(const char* key) {
    m_taken.insert(key);
    auto it = m_value.find(key);
    return it == m_value.end() ? nullptr : &*it;
  }
  const Json& need(const char* key) {
    const Json* v = get(key);
    if (v == nullptr) fault(m_path, "needs " + inQuotes(key));
    return *v;
  }

  // Belongs after the last get or need, since a key not yet asked for counts as unknown. Without
  // this call a misspelt optional key would pass unnoticed and its default would be used. The key
  // "note" is skipped, which leaves it free for remarks.
  void finish() const {
    for (auto it = m_value.begin(); it != m_value.end(); ++it) {
      if (it.key() == "note") continue;
      if (m_taken.count(it.key()) == 0) fault(member(m_path, it.key()), "unknown field");
    }
  }

 private:
  const Json& m_value;
  std::string m_path;
  std::set<std::string> m_taken;
};

double number(const Json& v, const std::string& path) {
  if (!v.is_number()) fault(path, "expected a number");
  const double d = v.get<double>();
  // The range tests in numberIn compare with < and >, which are both false for a NaN, so a value
  // that is not finite has to be stopped before them.
  if (!std::isfinite(d)) fault(path, "expected a finite number");
  return d;
}

double numberIn(const Json& v, const std::string& path, double lo, double hi) {
  const double d = number(v, path);
  if (d < lo || d > hi) {
    std::ostringstream range;
    range << "expected a number from " << lo << " to " << hi;
    fault(path, range.str());
  }
  return d;
}

// The JSON library keeps 3.0 as a floating value, so it is refused here while 3 passes. The range
// is tested on the wide value before the cast: 4294967297 is refused instead of being cut down to
// 1.
int integerIn(const Json& v, const std::string& path, int lo, int hi) {
  if (!v.is_number_integer()) fault(path, "expected a whole number");
  const long long n = v.get<long long>();
  if (n < lo || n > hi)
    fault(path, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return int(n);
}

bool boolean(const Json& v, const std::string& path) {
  if (!v.is_boolean()) fault(path, "expected true or false");
  return v.get<bool>();
}

std::string text(const Json& v, const std::string& path) {
  if (!v.is_string()) fault(path, "expected a text");
  return v.get<std::string>();
}

// Hands back the value it was given, so a caller can write the check into a loop's condition: the
// type is then tested before the first element is touched, also when the loop has no rounds to
// run.
const Json& array(const Json& v, const std::string& path) {
  if (!v.is_array()) fault(path, "expected a list");
  return v;
}

/// A name that becomes part of file names: lower-case letters, digits and '_'.
std::string fileName(const Json& v, const std::string& path) {
  const std::string s = text(v, path);
  // The ranges are spelled out rather than left to the character functions of the C library, so
  // the result does not depend on the locale, and bytes of accented letters are refused.
  const bool ok = !s.empty() && s.size() <= 48 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!ok) fault(path, "expected a name of 1 to 48 lower-case letters, digits and '_'");
  return s;
}

/// A name of the data: a text, or a "0x..." name id of 8 hex digits.
std::string dataName(const Json& v, const std::string& path) {
  const std::string s = text(v, path);
  if (s.empty() || s.size() > 64) fault(path, "expected a name of 1 to 64 characters");
  // A text that starts with "0x" has to be 10 characters long, the prefix and 8 digits. "0x12" is
  // therefore refused and not taken for an ordinary name.
  if (s.rfind("0x", 0) == 0 && (s.size() != 10 || !std::all_of(s.begin() + 2, s.end(), [](char c) {
                                  return std::isxdigit(c) != 0;
                                }))) {
    fault(path, "expected a name id of 8 hex digits after \"0x\"");
  }
  return s;
}

Vec2 point(const Json& v, const std::string& path) {
  if (!v.is_array() || v.size() != 2) fault(path, "expected [x, y]");
  return {number(v[0], item(path, 0)), number(v[1], item(path, 1))};
}

// Reads a list of exactly count numbers; form is the wording of the expected layout, used when the
// length or the type is wrong. Callers can index the result up to count - 1 without a further
// check.
std::vector<double> numbers(const Json& v, const std::string& path, std::size_t count, const char* form) {
  if (!v.is_array() || v.size() != count) fault(path, std::string("expected ") + form);
  std::vector<double> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(number(v[i], item(path, i)));
  return out;
}

/// A path below the data folder: relative, '/' separated, no "." or ".." part.
std::string dataPath(const Json& v, const std::string& path) {
  const std::string s = text(v, path);
  // A leading '/' would make the path absolute, and '\' and ':' are separators or drive marks on
  // Windows, so they are refused wherever they stand.
  bool ok = !s.empty() && s.size() < 256 && s[0] != '/' && s.find('\\') == std::string::npos &&
            s.find(':') == std::string::npos;
  std::size_t start = 0;
  // Runs while start is at most the length, not below it, so that an empty last part is seen too.
  // For "a/" the first part is "a" and start becomes 2, equal to the length; the second part is
  // empty and the path is refused. "a//b" fails on its empty middle part.
  while (ok && start <= s.size()) {
    const std::size_t end = std::min(s.find('/', start), s.size());
    const std::string part = s.substr(start, end - start);
    ok = !part.empty() && part != "." && part != "..";
    start = end + 1;
  }
  if (!ok) fault(path, "expected a relative path below the data folder (no \"..\", under 256 characters)");
  return s;
}

// ---- colours ----------------------------------------------------------------------------------

struct ColourContext {
  // Both members are references, so the palette and the colour list must outlive the context. The
  // list has to be filled before shapes are read, or the character's own colour names would be
  // unknown.
  const Palette& palette;
  const std::vector<std::pair<std::string, std::string>>& colours;

  // A name counts as known if the character defines it or the palette has it, so a shape may use a
  // palette colour directly without listing it among the character's colours.
  bool known(const std::string& name) const {
    for (const auto& [own, _] : colours) {
      if (own == name) return true;
    }
    return palette.find(name) != nullptr;
  }
};

// Accepts a plain name, or a pair such as ["skin", -0.2] whose amount lies between -1 and 1. With
// a plain name the amount stays at the default of ColourRef. The path is stored with the
// reference, so the place in the description stays known after reading.
ColourRef colourRef(const Json& v, const std::string& path, const ColourContext& context) {
  ColourRef ref;
  ref.path = path;
  if (v.is_array()) {
    if (v.size() != 2) fault(path, "expected a colour name or [name, amount]");
    ref.name = text(v[0], item(path, 0));
    ref.amount = numberIn(v[1], item(path, 1), -1.0, 1.0);
  } else {
    ref.name = text(v, path);
  }
  if (!context.known(ref.name))
    fault(path, "no colour " + inQuotes(ref.name) + " in the character or the palette");
  return ref;
}

// ---- bones ----------------------------------------------------------------------------------

void readBones(const Json& list, const std::string& path, CharacterDesc& c) {
  // Bones are added to c one by one, so findBone sees just those already read. This catches
  // repeated names, forces a parent to stand before its children, and rules out cycles in the
  // skeleton.
  for (std::size_t i = 0; i < array(list, path).size(); ++i) {
    In in(list[i], item(path, i));
    BoneDesc bone;
    bone.name = dataName(in.need("name"), in.at("name"));
    if (c.findBone(bone.name) >= 0) fault(in.at("name"), "a second bone " + inQuotes(bone.name));
    // The id is the name unless the description gives one; references inside the description go by
    // name, since findBone compares names.
    bone.id = bone.name;
    if (const Json* v = in.get("id")) bone.id = dataName(*v, in.at("id"));
    if (const Json* v = in.get("parent")) {
      const std::string parent = text(*v, in.at("parent"));
      bone.parent = c.findBone(parent);
      if (bone.parent < 0) fault(in.at("parent"), "no bone " + inQuotes(parent) + " before this one");
    } else if (!c.bones.empty()) {
      fault(in.path(), "only the first bone has no parent");
    }
    bone.length = numberIn(in.need("length"), in.at("length"), 0.0, 100.0);
    if (const Json* v = in.get("angle")) bone.angleDeg = numberIn(*v, in.at("angle"), -360.0, 360.0);
    if (const Json* v = in.get("at")) bone.at = numberIn(*v, in.at("at"), -4.0, 4.0);
    if (const Json* v = in.get("offset")) bone.offset = numberIn(*v, in.at("offset"), -100.0, 100.0);
    if (const Json* v = in.get("layer")) bone.layer = numberIn(*v, in.at("layer"), -1000.0, 1000.0);
    in.finish();
    // At 1 with no offset a bone starts on its parent's tip, which is well defined even for a
    // parent of length 0. Any other start is refused for such a parent.
    if (bone.parent >= 0 && (bone.at != 1.0 || bone.offset != 0.0) && c.bones[bone.parent].length <= 0.0) {
      fault(in.at("at"), "a bone cannot start along a parent of length 0");
    }
    // the rest pose: the root stands at the origin
    if (bone.parent < 0) {
      bone.restAngleDeg = bone.angleDeg;
    } else {
      // The parent's rest pose is already known, because parents come first. The start is found by
      // going along the parent's direction and then sideways at a right angle to it. For a parent
      // at the origin with angle 90 and length 2, at 0.5 and offset 1 give along = 1, x = 0 * 1 -
      // 1 * 1 = -1 and y = 1 * 1 + 0 * 1 = 1. Angles add up down the chain: a child's own -30
      // under 90 rests at 60.
      const BoneDesc& p = c.bones[bone.parent];
      const double a = p.restAngleDeg * kPi / 180.0;
      const double along = bone.at * p.length;
      bone.restOrigin = {p.restOrigin.x + std::cos(a) * along - std::sin(a) * bone.offset,
                         p.restOrigin.y + std::sin(a) * along + std::cos(a) * bone.offset};
      bone.restAngleDeg = p.restAngleDeg + bone.angleDeg;
    }
    c.bones.push_back(bone);
  }
  if (c.bones.empty()) fault(path, "a character needs at least one bone");
}

// Turns a bone's name into its index in c.bones. Indices stay valid because readBones has finished
// by then and the readers after it do not change the list.
int boneRef(const Json& v, const std::string& path, const CharacterDesc& c) {
  const std::string name = text(v, path);
  const int bone = c.findBone(name);
  if (bone < 0) fault(path, "no bone " + inQuotes(name));
  return bone;
}

// Needs the bones in place, since points are tied to them by index. Polyline names must be unique
// because markers and the animations' polyline frames refer to them by name.
void readPolylines(const Json& list, const std::string& path, CharacterDesc& c) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < array(list, path).size(); ++i) {
    In in(list[i], item(path, i));
    PolylineDesc polyline;
    polyline.name = dataName(in.need("name"), in.at("name"));
    if (!names.insert(polyline.name).second)
      fault(in.at("name"), "a second polyline " + inQuotes(polyline.name));
    const Json& points = in.need("points");
    const std::string pp = in.at("points");
    if (array(points, pp).size() < 2) fault(pp, "a polyline needs at least two points");
    for (std::size_t k = 0; k < points.size(); ++k) {
      In p(points[k], item(pp, k));
      PolylinePointDesc point;
      point.name = dataName(p.need("name"), p.at("name"));
      point.bone = boneRef(p.need("bone"), p.at("bone"), c);
      if (const Json* v = p.get("at")) point.at = numberIn(*v, p.at("at"), -4.0, 4.0);
      if (const Json* v = p.get("offset")) point.offset = numberIn(*v, p.at("offset"), -100.0, 100.0);
      p.finish();
      polyline.points.push_back(point);
    }
    in.finish();
    c.polylines.push_back(polyline);
  }
}

// ---- parts ----------------------------------------------------------------------------------

ShapeDesc readShape(const Json& v, const std::string& path, const ColourContext& colours) {
  In in(v, path);
  ShapeDesc shape;
  // Counts the shape keys found. A second kind would overwrite or add to what the first one
  // stored, but such a mixture does not leave this function: the count must be 1 after the last
  // kind has been looked for.
  int kinds = 0;
  if (const Json* s = in.get("circle")) {
    const std::vector<double> n = numbers(*s, in.at("circle"), 3, "[x, y, radius]");
    shape.kind = ShapeKind::Circle;
    shape.points = {{n[0], n[1]}};
    shape.radiusX = shape.radiusY = n[2];
    if (n[2] <= 0.0) fault(in.at("circle"), "the radius must be above 0");
    ++kinds;
  }
  if (const Json* s = in.get("ellipse")) {
    const std::vector<double> n = numbers(*s, in.at("ellipse"), 4, "[x, y, radius x, radius y]");
    shape.kind = ShapeKind::Ellipse;
    shape.points = {{n[0], n[1]}};
    shape.radiusX = n[2];
    shape.radiusY = n[3];
    if (n[2] <= 0.0 || n[3] <= 0.0) fault(in.at("ellipse"), "the radii must be above 0");
    ++kinds;
  }
  if (const Json* s = in.get("rect")) {
    const std::vector<double> n = numbers(*s, in.at("rect"), 4, "[x0, y0, x1, y1]");
    shape.kind = ShapeKind::Rect;
    // The corners may be written in any order: [3, 4, 1, 2] is stored as (1, 2) and (3, 4), so
    // later code can rely on the first point holding the smaller coordinates.
    shape.points = {{std::min(n[0], n[2]), std::min(n[1], n[3])},
                    {std::max(n[0], n[2]), std::max(n[1], n[3])}};
    if (n[0] == n[2] || n[1] == n[3]) fault(in.at("rect"), "the rectangle has no area");
    ++kinds;
  }
  // Polygon and line differ here in their kind and in the least number of points, 3 against 2;
  // both stop at 64.
  for (const char* key : {"polygon", "line"}) {
    const Json* s = in.get(key);
    if (s == nullptr) continue;
    const std::string p = in.at(key);
    const bool polygon = std::string(key) == "polygon";
    shape.kind = polygon ? ShapeKind::Polygon : ShapeKind::Line;
    for (std::size_t i = 0; i < array(*s, p).size(); ++i) shape.points.push_back(point((*s)[i], item(p, i)));
    if (shape.points.size() < (polygon ? 3u : 2u) || shape.points.size() > 64) {
      fault(p, polygon ? "a polygon needs 3 to 64 points" : "a line needs 2 to 64 points");
    }
    ++kinds;
  }
  if (kinds != 1) fault(path, "a shape is one of circle, ellipse, rect, polygon or line");
  const bool line = shape.kind == ShapeKind::Line;

  if (const Json* f = in.get("frame")) {
    const std::string frame = text(*f, in.at("frame"));
    if (frame != "bone" && frame != "rest") fault(in.at("frame"), "expected \"rest\" or \"bone\"");
    shape.boneFrame = frame == "bone";
  }
  if (const Json* t = in.get("turn")) shape.turnDeg = numberIn(*t, in.at("turn"), -360.0, 360.0);
  if (const Json* r = in.get("radius")) {
    if (shape.kind != ShapeKind::Rect) fault(in.at("radius"), "only a rect has a corner radius");
    shape.corner = numberIn(*r, in.at("radius"), 0.0, 100.0);
  }
  if (const Json* s = in.get("smooth")) {
    if (shape.kind != ShapeKind::Polygon && !line)
      fault(in.at("smooth"), "only a polygon or a line is smooth");
    shape.smooth = boolean(*s, in.at("smooth"));
  }
  const char* colourKey = line ? "colour" : "fill";
  // Asks for the key of the other sort, so that "fill" on a line, or "colour" on another shape,
  // gets a message of its own instead of the general "unknown field".
  if (in.get(line ? "fill" : "colour") != nullptr) {
    fault(in.at(line ? "fill" : "colour"), line ? "a line has a colour, not a fill" : "a shape has a fill");
  }
  shape.colour = colourRef(in.need(colourKey), in.at(colourKey), colours);
  if (const Json* a = in.get("alpha")) shape.alpha = numberIn(*a, in.at("alpha"), 0.0, 1.0);
  if (const Json* o = in.get("outline")) {
    if (o->is_boolean()) {
      // True is stored as -1, outside the 0 to 32 that a written width may take, so it stays
      // distinct from a width given in the description. False is the same as a width of 0.
      shape.outlinePx = o->get<bool>() ? -1.0 : 0.0;
    } else {
      shape.outlinePx = numberIn(*o, in.at("outline"), 0.0, 32.0);
    }
  }
  if (const Json* w = in.get("width")) {
    if (!line) fault(in.at("width"), "only a line has a width");
    shape.widthPx = numberIn(*w, in.at("width"), 0.5, 64.0);
  }
  if (const Json* s = in.get("shade")) shape.shade = boolean(*s, in.at("shade"));
  if (line) {
    // a line is a stroke: no outline, no shading
    if (in.get("outline") != nullptr && shape.outlinePx != 0.0)
      fault(in.at("outline"), "a line has no outline");
    // Set for lines whatever the defaults of ShapeDesc are. "outline": false or 0 is accepted on a
    // line because it asks for what a line has anyway, while a written "shade" is read and then
    // overruled here.
    shape.outlinePx = 0.0;
    shape.shade = false;
  }
  in.finish();
  return shape;
}

// Parts keep the order of the description, and VariantDesc's partSizes is indexed by that order.
// The colour context must already hold the character's own colours.
void readParts(const Json& list, const std::string& path, CharacterDesc& c, const ColourContext& colours) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < array(list, path).size(); ++i) {
    In in(list[i], item(path, i));
    PartDesc part;
    part.name = dataName(in.need("name"), in.at("name"));
    if (!names.insert(part.name).second) fault(in.at("name"), "a second part " + inQuotes(part.name));
    part.bone = boneRef(in.need("bone"), in.at("bone"), c);
    // Zero-length bones are allowed in the skeleton, for example as joints, but a part cannot be
    // attached to one.
    if (c.bones[part.bone].length <= 0.0) fault(in.at("bone"), "a part needs a bone of some length");
    const Json& shapes = in.need("shapes");
    const std::string sp = in.at("shapes");
    if (array(shapes, sp).empty()) fault(sp, "a part needs at least one shape");
    for (std::size_t k = 0; k < shapes.size(); ++k)
      part.shapes.push_back(readShape(shapes[k], item(sp, k), colours));
    in.finish();
    c.parts.push_back(part);
  }
}

// ---- animations -----------------------------------------------------------------------------

Ease ease(const Json& v, const std::string& path) {
  const std::string s = text(v, path);
  if (s == "linear") return Ease::Linear;
  if (s == "in") return Ease::In;
  if (s == "out") return Ease::Out;
  if (s == "inOut") return Ease::InOut;
  if (s == "step") return Ease::Step;
  fault(path, "expected an ease: linear, in, out, inOut or step");
}

// A key holds two values for channels of both kinds: move and scale use the pair, while angle and
// layer put their number first and pass 0 as the second.
void addKey(Channel& channel, int frame, Ease e, double a, double b) {
  Channel::Key key;
  key.frame = frame;
  key.value[0] = a;
  key.value[1] = b;
  key.ease = e;
  channel.keys.push_back(key);
}

// Adds the keys of one frame to the channels of the bones named in the pose. Bones and channels
// not mentioned get no key at this frame. Calls must come in rising frame order, as readAnimation
// makes them, because keys are appended and not sorted.
void readPose(const Json& pose, const std::string& path, int frame, Ease keyEase, const CharacterDesc& c,
              AnimationDesc& animation) {
  In in(pose, path);
  // The keys of a pose are bone names, so they are walked over instead of asked for one by one,
  // and a name without a bone is refused. "note" has no special meaning at this level: it would be
  // looked up as a bone.
  for (auto it = pose.begin(); it != pose.end(); ++it) {
    const std::string p = in.at(it.key().c_str());
    const int bone = c.findBone(it.key());
    if (bone < 0) fault(p, "no bone " + inQuotes(it.key()));
    in.get(it.key().c_str());
    BoneMotion& motion = animation.bones[std::size_t(bone)];
    Ease e = keyEase;
    // A bare number is short for an angle with the frame's ease: "arm": 30 does the same as "arm":
    // {"angle": 30}.
    if (it->is_number()) {
      addKey(motion.angle, frame, e, numberIn(*it, p, -720.0, 720.0), 0.0);
      continue;
    }
    In values(*it, p);
    // An ease given for a bone replaces the frame's ease for that bone alone, since e starts again
    // from keyEase for the next one. It has to be read before the channels below, which use it.
    if (const Json* v = values.get("ease")) e = ease(*v, values.at("ease"));
    if (const Json* v = values.get("angle"))
      addKey(motion.angle, frame, e, numberIn(*v, values.at("angle"), -720.0, 720.0), 0.0);
    if (const Json* v = values.get("move")) {
      if (c.bones[std::size_t(bone)].parent < 0) {
        fault(values.at("move"), "the root stays on the actor's position: move a bone below it");
      }
      const Vec2 m = point(*v, values.at("move"));
      if (std::fabs(m.x) > 50.0 || std::fabs(m.y) > 50.0)
        fault(values.at("move"), "a move is at most 50 units");
      addKey(motion.move, frame, e, m.x, m.y);
    }
    if (const Json* v = values.get("scale")) {
      const Vec2 s = point(*v, values.at("scale"));
      // Negative factors pass, which mirrors the bone along that axis; 0 would flatten it to
      // nothing and is refused.
      if (std::fabs(s.x) > 8.0 || std::fabs(s.y) > 8.0 || s.x == 0.0 || s.y == 0.0) {
        fault(values.at("scale"), "a scale is not 0 and at most 8");
      }
      addKey(motion.scale, frame, e, s.x, s.y);
    }
    if (const Json* v = values.get("layer")) {
      // A layer jumps to its new value at the key whatever ease was asked for, so no values
      // between two layers arise.
      addKey(motion.layer, frame, Ease::Step, numberIn(*v, values.at("layer"), -1000.0, 1000.0), 0.0);
    }
    values.finish();
  }
  in.finish();
}

AnimationDesc readAnimation(const Json& v, const std::string& path, const CharacterDesc& c) {
  In in(v, path);
  AnimationDesc animation;
  animation.name = fileName(in.need("name"), in.at("name"));
  animation.frames = integerIn(in.need("frames"), in.at("frames"), 1, kMaxFrames);
  if (const Json* l = in.get("loop")) animation.loop = boolean(*l, in.at("loop"));
  if (const Json* r = in.get("rootMotion")) {
    animation.rootMotion = point(*r, in.at("rootMotion"));
    if (std::fabs(animation.rootMotion.x) > 50.0 || std::fabs(animation.rootMotion.y) > 50.0)
      fault(in.at("rootMotion"), "a root motion is at most 50 units");
    animation.hasRootMotion = true;
  }
  // One entry a bone, in the order of c.bones. readPose indexes this list by bone number, so the
  // resize has to come before the keys are read.
  animation.bones.resize(c.bones.size());

  const Json& keys = in.need("keys");
  const std::string kp = in.at("keys");
  if (array(keys, kp).empty()) fault(kp, "an animation needs at least one key");
  // Starting at -1 lets the first key stand on frame 0. Frames must rise strictly, which leaves
  // the keys of each channel sorted and without two on one frame. The first key need not be on
  // frame 0.
  int previous = -1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    In key(keys[i], item(kp, i));
    const int frame = integerIn(key.need("frame"), key.at("frame"), 0, animation.frames - 1);
    if (frame <= previous) fault(key.at("frame"), "keys go in frame order, one key a frame");
    previous = frame;
    Ease e = Ease::InOut;
    if (const Json* ev = key.get("ease")) e = ease(*ev, key.at("ease"));
    readPose(key.need("pose"), key.at("pose"), frame, e, c, animation);
    key.finish();
  }

  if (const Json* markers = in.get("markers")) {
    const std::string mp = in.at("markers");
    for (std::size_t i = 0; i < array(*markers, mp).size(); ++i) {
      In m((*markers)[i], item(mp, i));
      MarkerDesc marker;
      marker.frame = integerIn(m.need("frame"), m.at("frame"), 0, animation.frames - 1);
      marker.name = dataName(m.need("name"), m.at("name"));
      marker.kind = "gameplay";
      // Without a "kind" the marker is a gameplay marker.
      if (const Json* k = m.get("kind")) marker.kind = text(*k, m.at("kind"));
      if (marker.kind != "gameplay" && marker.kind != "fx" && marker.kind != "animation" &&
          marker.kind != "polyline") {
        fault(m.at("kind"), "expected a marker kind: gameplay, fx, animation or polyline");
      }
      // The "polyline" key is asked for only with this kind. On a marker of another kind it is
      // left untaken and finish refuses it.
      if (marker.kind == "polyline") {
        marker.polyline = text(m.need("polyline"), m.at("polyline"));
        const bool known = std::any_of(c.polylines.begin(), c.polylines.end(),
                                       [&](const PolylineDesc& p) { return p.name == marker.polyline; });
        if (!known) fault(m.at("polyline"), "no polyline " + inQuotes(marker.polyline));
      }
      m.finish();
      animation.markers.push_back(marker);
    }
    // Markers may be written in any order and several may share a frame. The stable sort keeps
    // those on one frame in the order of the description.
    std::stable_sort(animation.markers.begin(), animation.markers.end(),
                     [](const MarkerDesc& a, const MarkerDesc& b) { return a.frame < b.frame; });
  }

  // Leaving "polylines" out and writing an empty list are different: without the key the polylines
  // of the character are all listed in one entry, with an empty list the animation gets no entry.
  if (const Json* frames = in.get("polylines")) {
    const std::string pp = in.at("polylines");
    int last = -1;
    for (std::size_t i = 0; i < array(*frames, pp).size(); ++i) {
      In f((*frames)[i], item(pp, i));
      PolylineFrameDesc frame;
      frame.frame = integerIn(f.need("frame"), f.at("frame"), 0, animation.frames - 1);
      if (frame.frame <= last) fault(f.at("frame"), "polyline frames go in frame order, one a frame");
      last = frame.frame;
      // The list must be there but may be empty, which gives a frame that names no polyline.
      const Json& on = f.need("on");
      for (std::size_t k = 0; k < array(on, f.at("on")).size(); ++k) {
        const std::string name = text(on[k], item(f.at("on"), k));
        const bool known = std::any_of(c.polylines.begin(), c.polylines.end(),
                                       [&](const PolylineDesc& p) { return p.name == name; });
        if (!known) fault(item(f.at("on"), k), "no polyline " + inQuotes(name));
        frame.on.push_back(name);
      }
      f.finish();
      animation.polylines.push_back(frame);
    }
  } else if (!c.polylines.empty()) {
    // every polyline of the character in the pose from the first frame on
    PolylineFrameDesc all;
    for (const PolylineDesc& p : c.polylines) all.on.push_back(p.name);
    animation.polylines.push_back(all);
  }
  in.finish();
  return animation;
}

// ---- variants, actors and the tree ----------------------------------------------------------

VariantDesc readVariant(const Json& v, const std::string& path, const CharacterDesc& c,
                        const Palette& palette) {
  In in(v, path);
  VariantDesc variant;
  variant.name = fileName(in.need("name"), in.at("name"));
  if (variant.name == c.name) fault(in.at("name"), "a variant has a name of its own");
  // Both lists run parallel to the character's bones and parts and start at 1, so a variant has to
  // name just what it changes. With "bones": {"arm": 1.5} the entry of arm becomes 1.5 and the
  // others stay 1.
  variant.boneLengths.assign(c.bones.size(), 1.0);
  variant.partSizes.assign(c.parts.size(), 1.0);
  if (const Json* colours = in.get("colours")) {
    In m(*colours, in.at("colours"));
    for (auto it = colours->begin(); it != colours->end(); ++it) {
      const std::string p = m.at(it.key().c_str());
      m.get(it.key().c_str());
      // A variant can replace colours that the character itself defines, and the replacement must
      // come from the palette. A shape that names a palette colour directly cannot be recoloured
      // this way; the character has to give that colour a name of its own first.
      const bool own = std::any_of(c.colours.begin(), c.colours.end(),
                                   [&](const auto& entry) { return entry.first == it.key(); });
      if (!own) fault(p, "no colour " + inQuotes(it.key()) + " in the character");
      const std::string target = text(*it, p);
      if (palette.find(target) == nullptr) fault(p, "no colour " + inQuotes(target) + " in the palette");
      variant.colours.emplace_back(it.key(), target);
    }
    m.finish();
  }
  if (const Json* bones = in.get("bones")) {
    In m(*bones, in.at("bones"));
    for (auto it = bones->begin(); it != bones->end(); ++it) {
      const std::string p = m.at(it.key().c_str());
      m.get(it.key().c_str());
      const int bone = c.findBone(it.key());
      if (bone < 0) fault(p, "no bone " + inQuotes(it.key()));
      variant.boneLengths[std::size_t(bone)] = numberIn(*it, p, 0.25, 4.0);
    }
    m.finish();
  }
  if (const Json* parts = in.get("parts")) {
    In m(*parts, in.at("parts"));
    for (auto it = parts->begin(); it != parts->end(); ++it) {
      const std::string p = m.at(it.key().c_str());
      m.get(it.key().c_str());
      auto found =
          std::find_if(c.parts.begin(), c.parts.end(), [&](const PartDesc& d) { return d.name == it.key(); });
      if (found == c.parts.end()) fault(p, "no part " + inQuotes(it.key()));
      variant.partSizes[std::size_t(found - c.parts.begin())] = numberIn(*it, p, 0.25, 4.0);
    }
    m.finish();
  }
  in.finish();
  return variant;
}

ActorDesc readActor(const Json& v, const std::string& path, const CharacterDesc& c) {
  In in(v, path);
  ActorDesc actor;
  actor.file = text(in.need("file"), in.at("file"));
  // The guard keeps the unsigned subtraction from wrapping for names shorter than 4 characters.
  // For "boat.act" the size is 8 and dot is 4; ".act" alone has size 4 and is refused by the test
  // for at least 5.
  const std::size_t dot = actor.file.size() >= 4 ? actor.file.size() - 4 : 0;
  if (actor.file.size() < 5 || actor.file.compare(dot, 4, ".act") != 0) {
    fault(in.at("file"), "expected an actor template's file name, \"<name>.act\"");
  }
  // Called for its check alone: the part before ".act" must follow the rules for file names, which
  // also keeps folder separators out.
  fileName(Json(actor.file.substr(0, dot)), in.at("file"));
  actor.from = dataPath(in.need("from"), in.at("from"));
  if (const Json* variant = in.get("variant")) {
    const std::string name = text(*variant, in.at("variant"));
    // Turns the variant's name into its index, so the variants must have been read before the
    // actors. If none matches, the index is still negative and the name is refused.
    for (std::size_t i = 0; i < c.variants.size(); ++i) {
      if (c.variants[i].name == name) actor.variant = int(i);
    }
    if (actor.variant < 0) fault(in.at("variant"), "no variant " + inQuotes(name));
  }
  if (const Json* component = in.get("component")) {
    const std::string kind = text(*component, in.at("component"));
    if (kind == "same") {
      actor.component = ActorComponent::Same;
    } else if (kind == "light") {
      actor.component = ActorComponent::Light;
    } else if (kind == "animated") {
      actor.component = ActorComponent::Animated;
    } else {
      fault(in.at("component"), "expected \"same\", \"light\" or \"animated\"");
    }
    // Depends on readTree having run, as it sets hasTree at its end. A tree read after the actors
    // would make this refuse a valid description.
    if (actor.component == ActorComponent::Animated && !c.hasTree) {
      fault(in.at("component"), "an animated component needs the character's tree");
    }
  }
  in.finish();
  return actor;
}

/// Every play node of the tree plays an animation of the character, and every input it
/// reads is one of the tree's inputs. A text where a node stands is a play node's shorthand.
void checkTree(const Json& v, const std::string& path, bool nodeSlot, const CharacterDesc& c,
               std::set<std::string>& nodeNames) {
  // the engine finds nodes by name ids, which do not tell upper from lower case
  auto nodeName = [&](const std::string& name, const std::string& p) {
    std::string folded = name;
    for (char& ch : folded) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (!nodeNames.insert(folded).second)
      fault(p, "a second node " + inQuotes(name) + " (case does not count)");
  };
  auto input = [&](const Json& name, const std::string& p) {
    // A null stands for no input and passes without a lookup.
    if (name.is_null()) return;
    // The local variable hides the function of the same name, so the function has to be called
    // with its namespace.
    const std::string text = TavrinContent::text(name, p);
    const bool known = std::any_of(c.treeInputs.begin(), c.treeInputs.end(),
                                   [&](const TreeInputDesc& i) { return i.name == text; });
    if (!known) fault(p, "no input " + inQuotes(text) + " in the tree's inputs");
  };
  auto animation = [&](const Json& name, const std::string& p) {
    const std::string text = TavrinContent::text(name, p);
    if (c.findAnimation(text) < 0) fault(p, "no animation " + inQuotes(text));
  };
  // The shorthand uses the animation's name as the node's name too. Playing one animation from two
  // places in shorthand is therefore refused as a second node; one of them has to be written out
  // with a name of its own. A text outside a node's place is left alone.
  if (v.is_string() && nodeSlot) {
    animation(v, path);
    nodeName(v.get<std::string>(), path);
  } else if (v.is_array()) {
    // The elements of a list take over its meaning: texts in "children" are nodes because
    // "children" is a place for nodes.
    for (std::size_t i = 0; i < v.size(); ++i) checkTree(v[i], item(path, i), nodeSlot, c, nodeNames);
  } else if (v.is_object()) {
    const auto kind = v.find("NAME");
    const auto name = v.find("name");
    // An object counts as a node when it has both "NAME" and a text as "name". Other objects with
    // a "name" do not take up a node name.
    if (kind != v.end() && name != v.end() && name->is_string())
      nodeName(name->get<std::string>(), member(path, "name"));
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string p = member(path, it.key());
      if (it.key() == "animation") {
        animation(*it, p);
      } else if (it.key() == "input" || it.key() == "inputName") {
        input(*it, p);
      } else if (it.key() == "criteria") {
        for (std::size_t i = 0; i < array(*it, p).size(); ++i) {
          if (!(*it)[i].is_object()) fault(item(p, i), "expected a criterion");
          const auto name = (*it)[i].find("name");
          if (name == (*it)[i].end()) fault(item(p, i), "a criterion needs \"name\"");
          input(*name, member(item(p, i), "name"));
        }
      } else {
        // These keys hold nodes, so a text below them is read as the play shorthand. Below other
        // keys a text is passed over, but objects are still searched for animations, inputs and
        // nodes. Fields this function does not know are not refused, unlike in the readers built
        // on In.
        const bool slot =
            it.key() == "children" || it.key() == "node" || it.key() == "onNode" || it.key() == "offNode";
        checkTree(*it, p, slot, c, nodeNames);
      }
    }
  }
}

void readTree(const Json& v, const std::string& path, CharacterDesc& c) {
  In in(v, path);
  const Json& list = in.need("inputs");
  for (std::size_t i = 0; i < array(list, in.at("inputs")).size(); ++i) {
    In input(list[i], item(in.at("inputs"), i));
    TreeInputDesc desc;
    desc.name = dataName(input.need("name"), input.at("name"));
    desc.id = desc.name;
    if (const Json* id = input.get("id")) desc.id = dataName(*id, input.at("id"));
    // Names and ids are compared separately, so two inputs with different names are still refused
    // if they share an id.
    for (const TreeInputDesc& other : c.treeInputs) {
      if (other.name == desc.name || other.id == desc.id)
        fault(input.path(), "a second input " + inQuotes(desc.name));
    }
    desc.type = text(input.need("type"), input.at("type"));
    if (desc.type != "float" && desc.type != "u32") fault(input.at("type"), "expected \"float\" or \"u32\"");
    input.finish();
    c.treeInputs.push_back(desc);
  }
  c.treeNodes = in.need("nodes");
  if (array(c.treeNodes, in.at("nodes")).empty()) fault(in.at("nodes"), "a tree needs at least one node");
  std::set<std::string> nodeNames;
  // The inputs must be complete by now, and so must the character's animations, because the check
  // looks both up.
  checkTree(c.treeNodes, in.at("nodes"), true, c, nodeNames);
  // Starts as an empty list, so a tree without "transitions" still holds a list and not a null.
  c.treeTransitions = Json::array();
  if (const Json* transitions = in.get("transitions")) {
    c.treeTransitions = array(*transitions, in.at("transitions"));
    // The list itself is not a place for nodes, hence false, but nodes inside a transition are
    // found through their keys and checked against the names already used.
    checkTree(c.treeTransitions, in.at("transitions"), false, c, nodeNames);
  }
  in.finish();
  c.hasTree = true;
}

}  // namespace

// Returns the index of the first bone with this name, or -1. While readBones is running it sees
// just the bones added so far, which that function relies on.
int CharacterDesc::findBone(const std::string& bone) const {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == bone) return int(i);
  }
  return -1;
}

int CharacterDesc::findAnimation(const std::string& animation) const {
  for (std::size_t i = 0; i < animations.size(); ++i) {
    if (animations[i].name == animation) return int(i);
  }
  return -1;
}

// Throws DescriptionError at the first fault and returns a result only when the whole description
// has been accepted. The name comes from the caller and follows the rules for file names; it is
// checked with an empty path because it does not stand in the JSON.
CharacterDesc readCharacter(const Json& description, const std::string& name, const Palette& palette) {
  CharacterDesc c;
  c.name = fileName(Json(name), "");
  In in(description, "");

  if (const Json* t = in.get("texture")) {
    In texture(*t, in.at("texture"));
    if (const Json* v = texture.get("pixelsPerUnit")) {
      c.texture.pixelsPerUnit = numberIn(*v, texture.at("pixelsPerUnit"), 4.0, 1024.0);
    }
    if (const Json* v = texture.get("outline"))
      c.texture.outlinePx = numberIn(*v, texture.at("outline"), 0.0, 32.0);
    if (const Json* v = texture.get("width")) {
      c.texture.width = integerIn(*v, texture.at("width"), 16, kMaxTextureWidth);
      // A power of two has a single bit set, so it shares no bit with the number below it: 512 &
      // 511 is 0, while 768 & 767 is 512 and is refused. The lower limit of 16 keeps 0, which
      // would also pass this test, out.
      if ((c.texture.width & (c.texture.width - 1)) != 0)
        fault(texture.at("width"), "expected a power of two");
    }
    texture.finish();
  }

  if (const Json* colours = in.get("colours")) {
    In m(*colours, in.at("colours"));
    for (auto it = colours->begin(); it != colours->end(); ++it) {
      const std::string p = m.at(it.key().c_str());
      m.get(it.key().c_str());
      const std::string target = text(*it, p);
      if (palette.find(target) == nullptr) fault(p, "no colour " + inQuotes(target) + " in the palette");
      // The character gives a name of its own to a palette colour; the pair is kept as own name
      // and palette name. The target must be in the palette, so one own colour cannot point to
      // another.
      c.colours.emplace_back(it.key(), target);
    }
    m.finish();
  }
  const ColourContext colourContext{palette, c.colours};

  readBones(in.need("bones"), in.at("bones"), c);
  if (const Json* polylines = in.get("polylines")) readPolylines(*polylines, in.at("polylines"), c);
  readParts(in.need("parts"), in.at("parts"), c, colourContext);
  if (c.parts.empty()) fault(in.at("parts"), "a character needs at least one part");

  const Json& animations = in.need("animations");
  for (std::size_t i = 0; i < array(animations, in.at("animations")).size(); ++i) {
    AnimationDesc animation = readAnimation(animations[i], item(in.at("animations"), i), c);
    // Compared before the animation is added, so it cannot match itself.
    if (c.findAnimation(animation.name) >= 0) {
      fault(member(item(in.at("animations"), i), "name"), "a second animation " + inQuotes(animation.name));
    }
    c.animations.push_back(std::move(animation));
  }
  if (c.animations.empty()) fault(in.at("animations"), "a character needs at least one animation");

  if (const Json* variants = in.get("variants")) {
    for (std::size_t i = 0; i < array(*variants, in.at("variants")).size(); ++i) {
      VariantDesc variant = readVariant((*variants)[i], item(in.at("variants"), i), c, palette);
      for (const VariantDesc& other : c.variants) {
        if (other.name == variant.name) {
          fault(member(item(in.at("variants"), i), "name"), "a second variant " + inQuotes(variant.name));
        }
      }
      c.variants.push_back(std::move(variant));
    }
  }
  // Comes after the animations, which its play nodes name, and before the actors, which may need
  // to know that there is a tree.
  if (const Json* tree = in.get("tree")) readTree(*tree, in.at("tree"), c);
  if (const Json* actors = in.get("actors")) {
    std::set<std::string> files;
    for (std::size_t i = 0; i < array(*actors, in.at("actors")).size(); ++i) {
      ActorDesc actor = readActor((*actors)[i], item(in.at("actors"), i), c);
      if (!files.insert(actor.file).second) {
        fault(member(item(in.at("actors"), i), "file"), "a second actor " + inQuotes(actor.file));
      }
      c.actors.push_back(std::move(actor));
    }
  }
  // Unknown keys at the top level are reported last, so a fault inside a section is named first.
  in.finish();
  return c;
}

// Texts from the description end up in messages and may hold line breaks or other control
// characters. These are written as escapes, a line break as \x0a, so that a refusal stays on one
// line. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string refusalLine(const std::string& message) {
  std::string line;
  for (const char c : message) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      line += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      line += escaped;
    }
  }
  return line;
}

namespace {

bool readCharacterFile(const std::string& path, const Palette& palette, CharacterDesc& out,
                       std::string& error) {
  // Takes what follows the last '/', or the whole path if there is none. The character's name is
  // this without the suffix: "hero.char.json" has 14 characters, the suffix 10, so "hero" remains.
  // A file called just ".char.json" has no name and is refused.
  const std::string file =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  const std::string suffix = ".char.json";
  if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
    error = path + ": a character description is named <name>.char.json";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  Json description;
  try {
    description = Json::parse(bytes.str());
  } catch (const Json::exception& e) {
    error = file + ": not JSON: " + e.what();
    return false;
  }
  try {
    // The assignment happens only after readCharacter has returned, so out keeps its old content
    // when the description is refused.
    out = readCharacter(description, file.substr(0, file.size() - suffix.size()), palette);
  } catch (const DescriptionError& e) {
    error = file + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace

// Cleans the message in one place, whichever step failed, since parser errors and quoted names can
// both carry control characters. On success error is left as it was.
bool loadCharacter(const std::string& path, const Palette& palette, CharacterDesc& out, std::string& error) {
  const bool loaded = readCharacterFile(path, palette, out, error);
  if (!loaded) error = refusalLine(error);
  return loaded;
}

}  // namespace TavrinContent
