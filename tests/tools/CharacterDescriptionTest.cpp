// The character tool's reading and making: every bad description is refused with the
// JSON path of the value at fault (and, from a file, its name), never half read; key
// poses ease into channels that wrap round a loop; parts get cells that cover their
// shapes, redrawn and reshaped for each variant; a posed figure fits its box; tracks keep
// only the keys linear interpolation cannot give back; actors are made from their source
// description.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CairoPicture.h"
#include "chargen/CharacterDescription.h"
#include "chargen/CharacterMotion.h"
#include "chargen/CharacterOutputs.h"
#include "chargen/CharacterTexture.h"
#include "support/TempDir.h"

namespace {

using TavrinContent::CharacterDesc;
using TavrinContent::DescriptionError;
using TavrinContent::Json;

// The palette is loaded once, on the first call, and shared by the tests after that. A failed load
// is therefore reported in whichever test asks first; later tests in the same run get the same
// palette without a failure of their own from here.
const TavrinContent::Palette& palette() {
  static const TavrinContent::Palette p = [] {
    TavrinContent::Palette loaded;
    std::string error;
    EXPECT_TRUE(loaded.load(std::string(TAVRIN_SOURCE_DIR) + "/data/art/palette.txt", error)) << error;
    return loaded;
  }();
  return p;
}

/// A small character that reads: a root and an arm that waves, one part, a variant, a tree
/// and an actor.
Json sample() {
  // The tests reach into this description by index (bones[1] is the arm, actors[0] the red one)
  // and by its numbers, so a new entry goes at the end of its list and a changed length, frame or
  // colour has to be followed into the expected values below. The arm's angle is relative to its
  // parent, and the last key sits at frame 10 of 20 so that the loop has a way back to cover.
  return Json::parse(R"({
    "texture": {"pixelsPerUnit": 64, "outline": 2, "width": 128},
    "colours": {"cloth": "sky_dark"},
    "bones": [{"name": "root", "length": 0.4, "angle": 90},
              {"name": "arm", "parent": "root", "length": 0.3, "angle": -90}],
    "polylines": [{"name": "reach", "points": [{"name": "a", "bone": "arm", "at": 0}, {"name": "b", "bone": "arm", "at": 1}]}],
    "parts": [{"name": "arm", "bone": "arm",
               "shapes": [{"rect": [-0.05, -0.05, 0.35, 0.05], "frame": "bone", "fill": "cloth"}]}],
    "animations": [{"name": "wave", "frames": 20, "loop": true,
                    "keys": [{"frame": 0, "ease": "linear", "pose": {"arm": 0}},
                             {"frame": 10, "ease": "linear", "pose": {"arm": 30}}],
                    "markers": [{"frame": 5, "name": "tick"}]}],
    "variants": [{"name": "red", "colours": {"cloth": "danger"}, "bones": {"arm": 2}, "parts": {"arm": 1.5}}],
    "tree": {"inputs": [{"name": "speed", "id": "0xfb6e8b46", "type": "float"}],
             "nodes": [{"NAME": "BlendTreeNodeChooseBranch_Template", "name": "Move",
                        "children": ["wave"], "branchCriteria": [{"criteria": [{"name": "speed", "operator": ">", "value": 1}]}]}]},
    "actors": [{"file": "red.act", "from": "actors/sample.act.json", "variant": "red"}]
  })");
}

/// The message readCharacter refuses description with, empty when it reads.
std::string refusal(const Json& description) {
  // Only a DescriptionError counts as a refusal; another exception leaves this function and fails
  // the running test. An empty result means the description was read, and since an empty text
  // contains none of the expected messages, a bad description that is wrongly accepted fails too.
  try {
    TavrinContent::readCharacter(description, "sample", palette());
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "";
}

TEST(CharacterDescriptionTest, theSampleReadsAndWorksOutItsRestPose) {
  const CharacterDesc c = TavrinContent::readCharacter(sample(), "sample", palette());
  ASSERT_EQ(c.bones.size(), 2u);
  // the arm starts at the root's end and points right
  EXPECT_NEAR(c.bones[1].restOrigin.x, 0.0, 1e-9);
  // The root is 0.4 long at 90 degrees, so it ends at (0.4 cos 90, 0.4 sin 90) = (0, 0.4), where
  // the arm begins. Angles add up along the chain: 90 + (-90) = 0 for the arm.
  EXPECT_NEAR(c.bones[1].restOrigin.y, 0.4, 1e-9);
  EXPECT_NEAR(c.bones[1].restAngleDeg, 0.0, 1e-9);
  // An animation's bones go in the order of the character's bones, so index 1 is the arm here as
  // well; its two keys are those at frames 0 and 10.
  EXPECT_EQ(c.animations[0].bones[1].angle.keys.size(), 2u);
  EXPECT_TRUE(c.hasTree);
}

TEST(CharacterDescriptionTest, everyBadDescriptionIsRefusedWithItsJsonPath) {
  // Each row spoils one thing in a sample that otherwise reads. The message is looked for as a
  // part of the refusal, so a row may give just its beginning, but it should keep the JSON path:
  // that is what tells the maker of a character where to look.
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* message;
  };
  // Some rows hang on details of the sample. With 20 frames the last one is 19, so a key at 20 is
  // one too far. The node renamed to "WAVE" clashes with its own child, because a child given as
  // the text "wave" becomes a node of that name.
  const Case cases[] = {
      {"not an object", [](Json& d) { d = Json::array(); }, "expected an object"},
      {"no bones", [](Json& d) { d.erase("bones"); }, "needs \"bones\""},
      {"an unknown field", [](Json& d) { d["bonez"] = 1; }, "bonez: unknown field"},
      {"a texture width no power of two", [](Json& d) { d["texture"]["width"] = 100; },
       "texture.width: expected a power of two"},
      {"a colour the palette lacks", [](Json& d) { d["colours"]["cloth"] = "plaid"; },
       "colours.cloth: no colour \"plaid\" in the palette"},
      {"a bone without length", [](Json& d) { d["bones"][1].erase("length"); }, "bones[1]: needs \"length\""},
      {"a root motion too far",
       [](Json& d) {
         d["animations"][0]["rootMotion"] = {60, 0};
       },
       "animations[0].rootMotion: a root motion is at most 50 units"},
      {"a length in words", [](Json& d) { d["bones"][0]["length"] = "long"; },
       "bones[0].length: expected a number"},
      {"a negative length", [](Json& d) { d["bones"][0]["length"] = -1; },
       "bones[0].length: expected a number from 0 to 100"},
      {"a parent that is not there", [](Json& d) { d["bones"][1]["parent"] = "hand"; },
       "bones[1].parent: no bone \"hand\" before this one"},
      {"a second root", [](Json& d) { d["bones"][1].erase("parent"); },
       "bones[1]: only the first bone has no parent"},
      {"two bones of one name", [](Json& d) { d["bones"][1]["name"] = "root"; },
       "bones[1].name: a second bone \"root\""},
      {"a bad name id", [](Json& d) { d["bones"][1]["id"] = "0x12"; },
       "bones[1].id: expected a name id of 8 hex digits"},
      {"a polyline point on no bone", [](Json& d) { d["polylines"][0]["points"][1]["bone"] = "leg"; },
       "polylines[0].points[1].bone: no bone \"leg\""},
      {"a part on no bone", [](Json& d) { d["parts"][0]["bone"] = "leg"; }, "parts[0].bone: no bone \"leg\""},
      {"a part on a bone of no length", [](Json& d) { d["bones"][1]["length"] = 0; },
       "parts[0].bone: a part needs a bone of some length"},
      {"a part without shapes", [](Json& d) { d["parts"][0]["shapes"] = Json::array(); },
       "parts[0].shapes: a part needs at least one shape"},
      {"a shape of two kinds",
       [](Json& d) {
         // The shape keeps its rect, so the added circle makes it a shape of two kinds.
         d["parts"][0]["shapes"][0]["circle"] = {0, 0, 1};
       },
       "parts[0].shapes[0]: a shape is one of circle, ellipse, rect, polygon or line"},
      {"a fill of no colour", [](Json& d) { d["parts"][0]["shapes"][0]["fill"] = "plaid"; },
       "parts[0].shapes[0].fill: no colour \"plaid\" in the character or the palette"},
      {"a rect of no area",
       [](Json& d) {
         // The corners are (0, 0) and (0, 1): a height of 1 but a width of 0, so one flat side is
         // enough for a refusal.
         d["parts"][0]["shapes"][0]["rect"] = {0, 0, 0, 1};
       },
       "parts[0].shapes[0].rect: the rectangle has no area"},
      {"a polygon of two points",
       [](Json& d) {
         // The whole shape is replaced rather than given a polygon beside its rect, which would be
         // refused as a shape of two kinds before the number of points mattered.
         d["parts"][0]["shapes"][0] = Json::parse(R"({"polygon": [[0, 0], [1, 1]], "fill": "cloth"})");
       },
       "parts[0].shapes[0].polygon: a polygon needs 3 to 64 points"},
      {"a line with a fill",
       [](Json& d) {
         d["parts"][0]["shapes"][0] = Json::parse(R"({"line": [[0, 0], [1, 1]], "fill": "cloth"})");
       },
       "parts[0].shapes[0].fill: a line has a colour, not a fill"},
      {"a shape in an unknown frame", [](Json& d) { d["parts"][0]["shapes"][0]["frame"] = "world"; },
       "parts[0].shapes[0].frame: expected \"rest\" or \"bone\""},
      {"an animation name unfit for a file", [](Json& d) { d["animations"][0]["name"] = "Wave Hello"; },
       "animations[0].name: expected a name of 1 to 48 lower-case letters"},
      {"no frames", [](Json& d) { d["animations"][0]["frames"] = 0; },
       "animations[0].frames: expected a whole number from 1 to 3600"},
      {"keys out of order", [](Json& d) { d["animations"][0]["keys"][1]["frame"] = 0; },
       "animations[0].keys[1].frame: keys go in frame order, one key a frame"},
      {"a key past the end", [](Json& d) { d["animations"][0]["keys"][1]["frame"] = 20; },
       "animations[0].keys[1].frame: expected a whole number from 0 to 19"},
      {"a pose of no bone", [](Json& d) { d["animations"][0]["keys"][0]["pose"]["leg"] = 5; },
       "animations[0].keys[0].pose.leg: no bone \"leg\""},
      {"an unknown ease", [](Json& d) { d["animations"][0]["keys"][0]["ease"] = "bounce"; },
       "animations[0].keys[0].ease: expected an ease"},
      {"the root moved",
       [](Json& d) {
         // A pose value is either a plain number, the angle, or an object with fields such as move
         // and scale. These braces build the object {"move": [0, 1]}; the sample's pose has no
         // entry for the root, so this adds one.
         d["animations"][0]["keys"][0]["pose"]["root"] = {{"move", {0, 1}}};
       },
       "animations[0].keys[0].pose.root.move: the root stays on the actor's position"},
      {"a scale of 0",
       [](Json& d) {
         // One axis at 0 is enough for the refusal, although the other is 1.
         d["animations"][0]["keys"][0]["pose"]["arm"] = {{"scale", {0, 1}}};
       },
       "animations[0].keys[0].pose.arm.scale: a scale is not 0"},
      {"an unknown marker kind", [](Json& d) { d["animations"][0]["markers"][0]["kind"] = "sound"; },
       "animations[0].markers[0].kind: expected a marker kind"},
      {"a polyline frame of no polyline",
       [](Json& d) { d["animations"][0]["polylines"] = Json::parse(R"([{"frame": 0, "on": ["deck"]}])"); },
       "animations[0].polylines[0].on[0]: no polyline \"deck\""},
      {"two animations of one name", [](Json& d) { d["animations"].push_back(d["animations"][0]); },
       "animations[1].name: a second animation \"wave\""},
      {"a variant of a colour the character lacks",
       [](Json& d) { d["variants"][0]["colours"]["skin"] = "pink"; },
       "variants[0].colours.skin: no colour \"skin\" in the character"},
      {"a variant of a part that is not there", [](Json& d) { d["variants"][0]["parts"]["leg"] = 2; },
       "variants[0].parts.leg: no part \"leg\""},
      {"a variant named as the character", [](Json& d) { d["variants"][0]["name"] = "sample"; },
       "variants[0].name: a variant has a name of its own"},
      {"a tree playing no animation", [](Json& d) { d["tree"]["nodes"][0]["children"][0] = "run"; },
       "tree.nodes[0].children[0]: no animation \"run\""},
      {"a tree reading an undeclared input",
       [](Json& d) { d["tree"]["nodes"][0]["branchCriteria"][0]["criteria"][0]["name"] = "height"; },
       "tree.nodes[0].branchCriteria[0].criteria[0].name: no input \"height\""},
      {"two tree nodes of one name but for case", [](Json& d) { d["tree"]["nodes"][0]["name"] = "WAVE"; },
       "tree.nodes[0].children[0]: a second node \"wave\" (case does not count)"},
      {"an actor from outside the data folder", [](Json& d) { d["actors"][0]["from"] = "../secrets.json"; },
       "actors[0].from: expected a relative path below the data folder"},
      {"an actor from an absolute path", [](Json& d) { d["actors"][0]["from"] = "/etc/passwd"; },
       "actors[0].from: expected a relative path below the data folder"},
      {"an actor that is no actor file", [](Json& d) { d["actors"][0]["file"] = "red.png"; },
       "actors[0].file: expected an actor template's file name"},
      {"an actor of no variant", [](Json& d) { d["actors"][0]["variant"] = "blue"; },
       "actors[0].variant: no variant \"blue\""},
      {"an animated actor without a tree",
       [](Json& d) {
         // Both changes are needed for this refusal: an animated actor is accepted while the
         // character has a tree, as the test of the made actors shows further down.
         d.erase("tree");
         d["actors"][0]["component"] = "animated";
       },
       "actors[0].component: an animated component needs the character's tree"},
  };
  // The sample is built anew for every row, so one row's damage doesn't reach the next. The check
  // doesn't stop the test, so a single run lists every row that fails, each with its name from the
  // trace and the message that came instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json description = sample();
    c.change(description);
    const std::string message = refusal(description);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(CharacterDescriptionTest, aFileIsNamedInEveryRefusal) {
  TestSupport::TempDir dir;
  auto load = [&](const std::string& file, const std::string& text) {
    const std::string path = (dir.path() / file).string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before loadCharacter opens the file. Keeping it in a named variable would leave the text in
    // its buffer during the load.
    std::ofstream(path) << text;
    CharacterDesc c;
    std::string error;
    EXPECT_FALSE(TavrinContent::loadCharacter(path, palette(), c, error));
    return error;
  };
  // The contents are the good sample, so the file's name alone causes this refusal.
  EXPECT_NE(load("hero.json", sample().dump()).find("named <name>.char.json"), std::string::npos);
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this text: the file's name comes first, then the fault.
  EXPECT_EQ(load("hero.char.json", "{\"bones\": [").rfind("hero.char.json: not JSON", 0), 0u);
  Json bad = sample();
  bad["bones"][1]["parent"] = "hand";
  EXPECT_EQ(load("hero.char.json", bad.dump()).rfind("hero.char.json: bones[1].parent: no bone", 0), 0u);
  CharacterDesc c;
  std::string error;
  EXPECT_FALSE(TavrinContent::loadCharacter((dir.path() / "none.char.json").string(), palette(), c, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);

  // a name or key that holds a control character is shown escaped: a refusal stays one line
  Json strange = sample();
  // dump writes the line break in the key as a JSON escape, so the file is valid JSON and the
  // reader gets the real control character back. The refusal shows it by its code, 0x0a, as the
  // text \x0a.
  strange["bone\nz"] = 1;
  EXPECT_EQ(load("hero.char.json", strange.dump()), "hero.char.json: bone\\x0az: unknown field");
  // This character comes from readCharacter, not from a file, yet the refusal names
  // hero.char.json, which is made from the name "hero". The source path is changed only after
  // reading, so it is the writing that meets it; the temporary folder has no such actor source.
  CharacterDesc hero = TavrinContent::readCharacter(sample(), "hero", palette());
  hero.actors[0].from = "actors/\tnone\n.act.json";
  EXPECT_FALSE(TavrinContent::writeCharacter(hero, palette(), dir.path().string(), dir.path().string(),
                                             dir.path().string(), error));
  EXPECT_EQ(error,
            "hero.char.json: actors[0].from: cannot read actors/\\x09none\\x0a.act.json in the data folder");
}

TEST(CharacterDescriptionTest, channelsEaseBetweenKeysWrapRoundALoopAndHoldOtherwise) {
  TavrinContent::Channel channel;
  // Only the first of a key's two values is set and read back in this test. The keys are appended
  // as given, so they have to be added in frame order.
  auto key = [&](int frame, double value, TavrinContent::Ease ease) {
    TavrinContent::Channel::Key k;
    k.frame = frame;
    k.value[0] = value;
    k.ease = ease;
    channel.keys.push_back(k);
  };
  // A key's ease shapes the way from that key to the next one: InOut rules frames 4 to 12, and
  // Linear rules what follows frame 12, which is seen only in a loop.
  key(4, 0.0, TavrinContent::Ease::InOut);
  key(12, 10.0, TavrinContent::Ease::Linear);
  const double none[2] = {-1.0, -1.0};
  auto at = [&](double frame, bool loop) {
    double out[2];
    TavrinContent::sampleChannel(channel, frame, 20, loop, none, out);
    return out[0];
  };
  struct Case {
    double frame;
    bool loop;
    double value;
  };
  // At frame 6 a quarter of the way from 4 to 12 is done, and InOut gives 10 * (1 - cos(45
  // degrees)) / 2, about 1.46 instead of the linear 2.5. Looping, the way back from 10 to 0 takes
  // 24 - 12 = 12 frames: frame 16 is 4 of them in (6.67 left), frame 0 counts as 20, 8 in (3.33
  // left), and frame 2 as 22, 10 in (1.67 left). Without a loop the nearest key's value holds
  // outside 4 to 12.
  const Case cases[] = {
      {4, false, 0.0},
      {8, false, 5.0},
      {6, false, 10.0 * (1 - std::cos(M_PI / 4)) / 2},
      {12, false, 10.0},
      {0, false, 0.0},
      {19, false, 10.0},
      // a loop goes on from the last key to the first one's frame in the next round (24),
      // linearly (the last key's ease)
      {16, true, 10.0 * 2 / 3},
      {0, true, 10.0 / 3},
      {2, true, 10.0 / 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame) + (c.loop ? " looping" : ""));
    EXPECT_NEAR(at(c.frame, c.loop), c.value, 1e-9);
  }
  // Step holds a key's value right up to the next key, so 11.9 still gives 0, where InOut would be
  // almost at 10.
  channel.keys[0].ease = TavrinContent::Ease::Step;
  EXPECT_EQ(at(11.9, false), 0.0);
  // A channel without keys gives back the caller's default. It is -1 here because neither key has
  // that value, so a leftover of the earlier keys couldn't pass for it.
  channel.keys.clear();
  EXPECT_EQ(at(3, true), -1.0);
}

TEST(CharacterDescriptionTest, partsCoverTheirShapesAndEachVariantRedrawsAndReshapesThem) {
  const CharacterDesc c = TavrinContent::readCharacter(sample(), "sample", palette());
  // The last argument picks the look: -1 is the character's own, 0 and up are the variants by
  // index.
  const TavrinContent::CharacterLook own = TavrinContent::drawCharacter(c, palette(), -1);
  const TavrinContent::CharacterLook red = TavrinContent::drawCharacter(c, palette(), 0);
  ASSERT_EQ(own.patches.size(), 1u);
  // A patch measures x in lengths of its bone and y in plain units, which is why only x is
  // multiplied by the bone's length: 0.3 here and 0.6 in the variant.
  const TavrinContent::PartPatch& p = own.patches[0];
  // the cell reaches past the shape by its outline, before the bone's start and past its end
  EXPECT_LT(p.x0 * 0.3, -0.05);
  EXPECT_GT(p.x1 * 0.3, 0.35);
  EXPECT_LT(p.y0, -0.05);
  EXPECT_GT(p.y1, 0.05);
  EXPECT_GE(p.u0, 0.0);
  EXPECT_LE(p.u1, 1.0);
  // the variant's arm is twice as long and its part grows half again: the shape reaches three
  // times as far along the bone and half again across it, the outline's margin stays
  EXPECT_NEAR(red.boneLengths[1], 0.6, 1e-9);
  // The margin is the room the cell keeps beyond the shape, in units. In the variant the shape
  // runs from -0.05 * 2 * 1.5 = -0.15 to 0.35 * 2 * 1.5 = 1.05 along the bone and to 0.05 * 1.5 =
  // 0.075 across it, and the margin must not grow with it. The tolerance is a pixel and a half at
  // the sample's 64 pixels per unit.
  const double margin = -0.05 - p.x0 * 0.3;
  EXPECT_NEAR(-0.15 - red.patches[0].x0 * 0.6, margin, 1.5 / 64);
  EXPECT_NEAR(1.05 - red.patches[0].x1 * 0.6, 0.35 - p.x1 * 0.3, 1.5 / 64);
  EXPECT_NEAR(red.patches[0].y1 - 0.075, p.y1 - 0.05, 1.5 / 64);

  // the middle of the cell has the part's colour, the variant's colour in the variant
  auto middle = [](const TavrinContent::CharacterLook& look) {
    const TavrinContent::PartPatch& q = look.patches[0];
    const int x = int((q.u0 + q.u1) / 2 * look.picture.width);
    const int y = int((q.v0 + q.v1) / 2 * look.picture.width);
    const std::uint8_t* px = &look.picture.pixels[(std::size_t(y) * look.picture.width + x) * 4];
    return std::array<int, 4>{px[0], px[1], px[2], px[3]};
  };
  // The colours are compared by which channel leads, by more than 60 of 255, so small changes to
  // the palette don't break the test. Byte 0 is red, byte 2 blue and byte 3 alpha, which is full
  // because the cell's middle lies inside the filled shape.
  const auto blue = middle(own), redder = middle(red);
  EXPECT_EQ(blue[3], 255);
  EXPECT_GT(blue[2], blue[0] + 60);
  EXPECT_GT(redder[0], redder[2] + 60);
}

TEST(CharacterDescriptionTest, aPosedFigureStandsOnTheBottomOfItsBoxCentredAcrossIt) {
  const CharacterDesc c = TavrinContent::readCharacter(sample(), "sample", palette());
  // The surface leaves 8 pixels around the 48 x 32 box on every side, so ink that strays out of
  // the box lands where the scan below can find it instead of being cut off.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_t* cr = cairo_create(surface);
  // the box at (8, 8): the caller's origin counts
  cairo_translate(cr, 8, 8);
  // Frame 10 is the key with the arm raised by 30 degrees, and 0 picks the red variant, so the
  // figure is fitted with the variant's longer arm.
  TavrinContent::drawPosed(cr, c, palette(), 0, TavrinContent::samplePose(c, c.animations[0], 10.0), 48, 32);
  cairo_destroy(cr);
  const TavrinContent::RgbaPicture picture = TavrinContent::pictureWithBleed(surface);
  cairo_surface_destroy(surface);
  // The bounds start inside out, so the first pixel that counts sets all four. If none does, x1
  // stays -1 and the ASSERT_GE below stops the test before the other bounds are judged.
  int x0 = 64, x1 = -1, y0 = 48, y1 = -1;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Pixels less than half opaque don't count, so faint soft edges can't widen the measured
      // figure.
      if (picture.pixels[(std::size_t(y) * 64 + x) * 4 + 3] < 128) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  ASSERT_GE(x1, 0) << "nothing drawn";
  // the raised arm fills the box's width but for the outline's room; its lowest ink is on the bottom
  EXPECT_GE(x0, 8);
  EXPECT_LE(x1, 8 + 48);
  // The box's middle is at 8 + 24 = 32 across. Rows count downwards, so the box's last row is 8 +
  // 32 - 1 = 39 and the largest y found is the figure's lowest ink.
  EXPECT_NEAR((x0 + x1) / 2.0, 8 + 24, 1.5);
  EXPECT_GE(y0, 8);
  EXPECT_NEAR(y1, 8 + 32 - 1, 4.0);
}

TEST(CharacterDescriptionTest, aPartTooWideForTheTextureIsRefusedAtItsPath) {
  Json description = sample();
  // The shape is now 2.05 units wide, 2.05 * 64 = 131.2 pixels against a texture of 128. Reading
  // accepts it, and the refusal comes only when the parts are drawn.
  description["parts"][0]["shapes"][0]["rect"] = {-0.05, -0.05, 2.0, 0.05};
  const CharacterDesc c = TavrinContent::readCharacter(description, "sample", palette());
  try {
    TavrinContent::drawCharacter(c, palette(), -1);
    ADD_FAILURE() << "drawn";
  } catch (const DescriptionError& e) {
    EXPECT_EQ(e.path(), "parts[0]");
  }
}

TEST(CharacterDescriptionTest, aTrackKeepsOnlyTheKeysInterpolationCannotGiveBack) {
  const CharacterDesc c = TavrinContent::readCharacter(sample(), "sample", palette());
  const TavrinContent::CharacterLook look = TavrinContent::drawCharacter(c, palette(), -1);
  const Json track = TavrinContent::trackJson(c, c.animations[0], look);
  // Twenty frames are numbered 0 to 19, so the track ends on 19.
  EXPECT_EQ(track["endFrame"], 19);
  EXPECT_EQ(track["skeleton"], "sample.skl");
  // the arm rises linearly to frame 10 and comes back by frame 20: three keys, not twenty
  const Json& range = track["keyRanges"][1];
  // A bone's key range is the index of its first key in the track's common list and then its count
  // of keys, so the arm's keys are read from keys[first] on.
  ASSERT_EQ(range[1], 3);
  const Json& keys = track["keys"];
  const double angleRange = track["angleRange"];
  const int first = range[0];
  EXPECT_EQ(keys[first][0], 0);
  EXPECT_EQ(keys[first + 1][0], 10);
  // Angles are stored as whole numbers, with 32767 standing for angleRange in radians; dividing
  // and multiplying gives the angle back. 30 degrees is pi / 6.
  EXPECT_NEAR(keys[first + 1][1].get<double>() / 32767.0 * angleRange, M_PI / 6, 1e-3);
  EXPECT_EQ(keys[first + 2][0], 19);
  // The loop would be back at 0 on frame 20, which the track doesn't have. On frame 19 a tenth of
  // the way down is left, 3 degrees or pi / 60, so the last frame needs a key of its own.
  EXPECT_NEAR(keys[first + 2][1].get<double>() / 32767.0 * angleRange, M_PI / 6 / 10, 1e-3);
  EXPECT_EQ(track["events"][0]["frame"], 5);
  EXPECT_EQ(track["events"][0]["markers"][0]["name"], "tick");
  // The animation says nothing about polylines, and its track still lists the character's
  // polyline.
  EXPECT_EQ(track["polylineFrames"][0]["polylines"][0], "reach");
  EXPECT_FALSE(track.contains("rootPositions")) << "no root motion: no root positions";

  // a root motion: the root's position on every frame, evenly up to the whole move on the last
  Json moving = sample();
  moving["animations"][0]["rootMotion"] = {2.5, -0.5};
  const CharacterDesc m = TavrinContent::readCharacter(moving, "sample", palette());
  // The look drawn for c serves here too, since the two characters differ only in the root motion.
  const Json roots = TavrinContent::trackJson(m, m.animations[0], look)["rootPositions"];
  ASSERT_EQ(roots.size(), 20u);
  EXPECT_EQ(roots[0][0], 0.0);
  EXPECT_NEAR(roots[19][0].get<double>(), 2.5, 1e-9);
  EXPECT_NEAR(roots[19][1].get<double>(), -0.5, 1e-9);
  // The move is shared out over the 19 steps between 20 frames, not over 20, so that frame 19 has
  // all of it: frame 10 is at 2.5 * 10 / 19, about 1.32.
  EXPECT_NEAR(roots[10][0].get<double>(), 2.5 * 10 / 19, 1e-9);
}

TEST(CharacterDescriptionTest, actorsAreMadeFromTheirSourceWithTheLooksBankOrTheTree) {
  Json description = sample();
  // The new actor becomes index 1, the second argument of actorJson below. It names no variant and
  // asks for the animated component, while actor 0 is red and names no component.
  description["actors"].push_back(
      Json::parse(R"({"file": "tree.act", "from": "actors/sample.act.json", "component": "animated"})"));
  const CharacterDesc c = TavrinContent::readCharacter(description, "sample", palette());
  const Json from = Json::parse(R"({"NAME": "Actor_Template", "COMPONENTS": [
      {"NAME": "StickToPolylinePhysComponent_Template"},
      {"NAME": "AnimLightComponent_Template", "subAnimSet": {"subAnims": [{"name": "idle", "track": "sample_wave.anm"}]}}]})");

  // The source is handed over as JSON, so the path in "from" isn't opened here. The red actor
  // keeps the light component and its sub-animations; only a bank is added that puts red.png in
  // place of sample.png.
  const Json red = TavrinContent::actorJson(c, 0, from);
  const Json& redAnim = red["COMPONENTS"][1];
  EXPECT_EQ(redAnim["NAME"], "AnimLightComponent_Template");
  EXPECT_EQ(redAnim["subAnimSet"]["subAnims"], from["COMPONENTS"][1]["subAnimSet"]["subAnims"]);
  EXPECT_EQ(redAnim["subAnimSet"]["banks"], Json::parse(R"([{"bank": "sample.png", "texture": "red.png"}])"));

  const Json tree = TavrinContent::actorJson(c, 1, from);
  const Json& anim = tree["COMPONENTS"][1];
  // The animated component takes the light component's place in the list, and the component before
  // it is passed on unchanged.
  EXPECT_EQ(tree["COMPONENTS"][0], from["COMPONENTS"][0]);
  EXPECT_EQ(anim["NAME"], "AnimatedComponent_Template");
  EXPECT_EQ(anim["subAnimSet"]["subAnims"][0]["track"], "sample_wave.anm");
  // Inputs go out under their ids instead of their readable names, and the criteria that read them
  // must change in the same way, or the tree would ask for an input the component doesn't declare.
  EXPECT_EQ(anim["inputs"], Json::parse(R"([{"name": "0xfb6e8b46", "type": "float"}])"));
  const Json& node = anim["tree"]["nodes"][0];
  EXPECT_EQ(node["branchCriteria"][0]["criteria"][0]["name"], "0xfb6e8b46");
  EXPECT_EQ(node["children"][0],
            Json::parse(R"({"NAME": "AnimTreeNodePlayAnim_Template", "name": "wave", "animation": "wave"})"));

  // A source without an animation component leaves nothing to fit the look to, so it is refused at
  // the path of the actor's "from".
  try {
    TavrinContent::actorJson(c, 0, Json::parse(R"({"NAME": "Actor_Template", "COMPONENTS": []})"));
    ADD_FAILURE() << "made";
  } catch (const DescriptionError& e) {
    EXPECT_EQ(e.path(), "actors[0].from");
  }
}

}  // namespace
