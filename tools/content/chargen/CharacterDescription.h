#pragma once
// A character's description, read from data/characters/<name>.char.json: its bones,
// its cut-out parts (shapes drawn in palette colours), its animations as key poses
// over time, the variants drawn from it and the actor templates made from it.
//
// Every check a description must pass is made while reading: a bad description is
// refused with one DescriptionError naming the JSON path of the value at fault
// ("animations[3].keys[2].pose.arm: no bone \"arm\""), never half read.
//
// Units: lengths and positions in world units (the game's), angles in degrees
// counter-clockwise, frames at 60 a second, line widths in texture pixels.
// The character stands at rest facing right (+x), his feet at the origin, +y up.
//
//   {"texture": {"pixelsPerUnit": 128, "outline": 5, "width": 512},
//    "colours": {"cloth": "sky_dark", ...},         names of the character -> palette names
//    "bones": [{"name": "root", "length": 0.4, "angle": 90},
//              {"name": "body", "parent": "root", "length": 0.4, "angle": 0, "at": 1,
//               "offset": 0, "layer": 2, "id": "0x1b0619fc"}],
//    "polylines": [{"name": "feet", "points": [{"name": "toe", "bone": "foot", "at": 1, "offset": 0}]}],
//    "parts": [{"name": "head", "bone": "head", "shapes": [
//               {"circle": [0, 1.1, 0.3], "fill": "skin"},
//               {"ellipse": [x, y, rx, ry], "turn": 20, "fill": ["cloth", 0.3], "shade": false},
//               {"rect": [x0, y0, x1, y1], "radius": 0.05, "fill": "cloth", "outline": 3},
//               {"polygon": [[x, y], ...], "smooth": true, "fill": "scarf", "alpha": 0.8},
//               {"line": [[x, y], ...], "smooth": true, "width": 4, "colour": "outline"}]}],
//    "animations": [{"name": "run", "frames": 36, "loop": true,
//                    "keys": [{"frame": 0, "ease": "inOut",
//                              "pose": {"leg_front": 30, "body": {"angle": -8, "move": [0, 0.04],
//                                                                  "scale": [1, 1], "layer": 3}}}],
//                    "markers": [{"frame": 9, "name": "footstep", "kind": "gameplay"},
//                                {"frame": 3, "name": "0xd72b73e9", "kind": "polyline", "polyline": "feet"}],
//                    "polylines": [{"frame": 0, "on": ["feet"]}]}],
//    "animations": [{"name": "grow", "frames": 40, "rootMotion": [2.5, 0], "keys": [...]}],
//    "variants": [{"name": "tavrin_a2", "colours": {"cloth": "leaf"},
//                  "bones": {"head": 1.1}, "parts": {"head": 1.15}}],
//    "actors": [{"file": "tavrin_a2.act", "from": "actors/tavrin.act.json", "variant": "tavrin_a2"},
//               {"file": "tavrin_animated.act", "from": "actors/tavrin.act.json", "component": "animated"},
//               {"file": "tavrin_sheet.act", "from": "actors/character_sheet.act.json", "component":
//               "light"}],
//    "tree": {"inputs": [{"name": "moveMode", "id": "0x787df56b", "type": "u32"}],
//             "nodes": [...], "transitions": [...]}}
//
// Shapes are drawn where they lie on the character at rest (absolute coordinates), or,
// with "frame": "bone", in their bone's own frame (x along it from its origin, y to its
// left). A part's picture is the box of its shapes along its bone, outline included.
// A pose value is the bone's angle offset from rest, or an object of angle, move (the
// bone's origin moved, in the rest frame), scale (along, across), layer (held until the
// next key) and an ease of its own for what follows. A property a key leaves out runs on between the keys
// that give it. "rootMotion" is how far the animation carries the actor by its last frame (the root
// positions of the track, evenly over the frames; game code moves the actor by them). The tree's nodes and
// transitions are those of the animated component's template (see `tavrin-cook dump`), its inputs named by
// their names here; an animation's name where a node stands is a play node of that animation, named after it.
// "note" may stand in any object, for the reader.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Palette.h"

namespace TavrinContent {

using Json = nlohmann::ordered_json;

/// A refused description: the JSON path of the value at fault and what is wrong.
class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(const std::string& path, const std::string& what)
      : std::runtime_error(path.empty() ? what : path + ": " + what), m_path(path) {}
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

struct BoneDesc {
  std::string name;
  /// What the data calls the bone (a text or a "0x..." name id); the name by default.
  std::string id;
  int parent = -1;
  double length = 0.0;
  double angleDeg = 0.0;
  /// Where the bone starts along its parent (fraction of the parent's length).
  double at = 1.0;
  /// How far to the parent's left the bone starts.
  double offset = 0.0;
  double layer = 0.0;
  // The rest pose, worked out from the above.
  Vec2 restOrigin;
  double restAngleDeg = 0.0;
};

struct PolylinePointDesc {
  std::string name;
  int bone = -1;
  double at = 0.0;
  double offset = 0.0;
};

struct PolylineDesc {
  std::string name;
  std::vector<PolylinePointDesc> points;
};

/// A colour of the character or of the palette, mixed towards white (amount > 0) or black.
struct ColourRef {
  std::string name;
  double amount = 0.0;
  /// Where the reference stands in the description (for the variants' checks).
  std::string path;
};

enum class ShapeKind { Circle, Ellipse, Rect, Polygon, Line };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::Circle;
  bool boneFrame = false;
  /// Circle and ellipse: the centre; rect: two corners; polygon and line: the points.
  std::vector<Vec2> points;
  double radiusX = 0.0;
  double radiusY = 0.0;
  /// Rect corner radius.
  double corner = 0.0;
  double turnDeg = 0.0;
  bool smooth = false;
  ColourRef colour;
  double alpha = 1.0;
  /// Outline width in pixels; negative: the texture's.
  double outlinePx = -1.0;
  /// Line width in pixels.
  double widthPx = 2.0;
  bool shade = true;
};

struct PartDesc {
  std::string name;
  int bone = -1;
  std::vector<ShapeDesc> shapes;
};

enum class Ease { Linear, In, Out, InOut, Step };

/// One animated property of one bone: values at key frames, each with the ease of the
/// stretch that follows it.
struct Channel {
  struct Key {
    int frame = 0;
    double value[2] = {0.0, 0.0};
    Ease ease = Ease::InOut;
  };
  std::vector<Key> keys;
};

struct BoneMotion {
  Channel angle;
  Channel move;
  Channel scale;
  Channel layer;
};

struct MarkerDesc {
  int frame = 0;
  std::string kind;
  std::string name;
  /// A polyline marker's polyline: its points go with the marker when it fires.
  std::string polyline;
};

struct PolylineFrameDesc {
  int frame = 0;
  std::vector<std::string> on;
};

struct AnimationDesc {
  std::string name;
  int frames = 1;
  bool loop = false;
  /// One per bone of the character.
  std::vector<BoneMotion> bones;
  std::vector<MarkerDesc> markers;
  std::vector<PolylineFrameDesc> polylines;
  /// How far the animation carries the actor by its last frame (root motion, evenly over the
  /// frames); with no root motion the track holds no root positions.
  bool hasRootMotion = false;
  Vec2 rootMotion;
};

struct VariantDesc {
  std::string name;
  /// Character colour name -> palette colour name.
  std::vector<std::pair<std::string, std::string>> colours;
  /// Per bone, its length's factor (1 when not given).
  std::vector<double> boneLengths;
  /// Per part, the factor its shapes grow by about their bone's origin.
  std::vector<double> partSizes;
};

/// What an actor's animation component becomes: its own with the look's bank (Same), or a
/// component playing every animation of the character by name (Light) or through the
/// character's tree (Animated).
enum class ActorComponent { Same, Light, Animated };

struct ActorDesc {
  /// The written template's file name ("tavrin_a2.act"), next to the other outputs.
  std::string file;
  /// The actor description it is made from, below the data folder.
  std::string from;
  /// Index of the variant it draws with, -1: the character's own look.
  int variant = -1;
  ActorComponent component = ActorComponent::Same;
};

/// An input of the tree: its name in the description and the name the data gives it.
struct TreeInputDesc {
  std::string name;
  std::string id;
  std::string type;
};

struct TextureDesc {
  double pixelsPerUnit = 128.0;
  double outlinePx = 4.0;
  int width = 512;
};

struct CharacterDesc {
  /// The file name stem: every output is named after it.
  std::string name;
  TextureDesc texture;
  std::vector<std::pair<std::string, std::string>> colours;
  std::vector<BoneDesc> bones;
  std::vector<PolylineDesc> polylines;
  std::vector<PartDesc> parts;
  std::vector<AnimationDesc> animations;
  std::vector<VariantDesc> variants;
  std::vector<ActorDesc> actors;
  /// The animated component's inputs and tree (nodes and transitions as the content tool
  /// takes them, inputs named by their names here).
  bool hasTree = false;
  std::vector<TreeInputDesc> treeInputs;
  Json treeNodes;
  Json treeTransitions;

  int findBone(const std::string& bone) const;
  int findAnimation(const std::string& animation) const;
};

/// Reads a description; name is the file name stem its outputs are named after.
/// Colours are checked against palette. Throws DescriptionError.
CharacterDesc readCharacter(const Json& description, const std::string& name, const Palette& palette);

/// message on one line: a control character (a newline in a name or a key) shown as \xNN.
std::string refusalLine(const std::string& message);

/// Reads the file at path (its name "<name>.char.json" gives the character's name).
/// false with error set to "file: path: what", on one line.
bool loadCharacter(const std::string& path, const Palette& palette, CharacterDesc& out, std::string& error);

}  // namespace TavrinContent
