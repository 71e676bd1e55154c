// The characters as the game draws them, from the content the character tool made and
// the content tool cooked: a contact sheet of every animation of every character at four
// poses, saved beside the build (character-sheet.png) for a person to look at, in which
// every pose shows the whole figure in one piece (a part torn off at a joint would leave
// a second piece); and a few poses, of the hero, his variants and the creature, compared
// with stored pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CharacterSceneFixture.h"
#include "engine/animation/SubAnimSet.h"
#include "platform/image/Png.h"

namespace {

using CharacterTest::kCellSize;

/// Sheet columns: four animations a row, four poses each.
constexpr int kPosesPerAnimation = 4;
constexpr int kAnimationsPerRow = 4;
constexpr int kColumns = kPosesPerAnimation * kAnimationsPerRow;
/// The sky the fixture clears to.
constexpr int kSky[3] = {110, 199, 255};

bool isDrawn(const std::uint8_t* p) {
  return std::abs(p[0] - kSky[0]) + std::abs(p[1] - kSky[1]) + std::abs(p[2] - kSky[2]) > 40;
}

/// The drawn pixels of a frame in 8-connected pieces: the sizes of the pieces, largest first.
std::vector<int> pieces(const Platform::RgbaImage& frame) {
  const int w = int(frame.width), h = int(frame.height);
  std::vector<int> label(std::size_t(w * h), 0);
  std::vector<int> sizes;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (label[std::size_t(start)] != 0 || !isDrawn(&frame.pixels[std::size_t(start) * 4])) continue;
    sizes.push_back(0);
    label[std::size_t(start)] = int(sizes.size());
    stack.push_back(start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      ++sizes.back();
      const int x = at % w, y = at / w;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const int next = ny * w + nx;
          if (label[std::size_t(next)] != 0 || !isDrawn(&frame.pixels[std::size_t(next) * 4])) continue;
          label[std::size_t(next)] = int(sizes.size());
          stack.push_back(next);
        }
      }
    }
  }
  std::sort(sizes.rbegin(), sizes.rend());
  return sizes;
}

/// The time of pose k of a sub-animation: a loop's four quarters, or a single play's
/// start, end and two thirds between.
float poseTime(const ORV::SubAnim& sub, int k) {
  const float length = sub.m_end - sub.m_start;
  if (sub.m_loop != 0) return length * float(k) / kPosesPerAnimation;
  return std::max(0.0f, length - 1.0f / 60.0f) * float(k) / (kPosesPerAnimation - 1);
}

class CharacterSheetTest : public CharacterTest::CharacterSceneFixture {};

TEST_F(CharacterSheetTest, everyAnimationOfEveryCharacterShowsItsWholeFigureAtFourPoses) {
  struct Shot {
    ORV::Actor* actor;
    ORV::NameId animation;
    float seconds;
    CharacterTest::CameraPlace camera;
    std::string name;
  };
  struct Character {
    const char* name;
    CharacterTest::CameraPlace camera;
  };
  std::vector<Shot> shots;
  for (const Character& character :
       {Character{"tavrin", {0.0f, 0.9f, 3.8f}}, Character{"creature", {0.0f, 1.1f, 4.2f}},
        Character{"plank", {1.5f, -1.0f, 5.5f}}}) {
    ORV::Actor* a = actor(character.name);
    ASSERT_NE(a, nullptr) << character.name;
    auto* anim = static_cast<ORV::AnimLightComponent*>(a->getAnimLightComponent());
    ASSERT_NE(anim, nullptr) << character.name;
    ORV::SubAnimSet& set = anim->getSubAnimSet();
    ASSERT_GT(set.getEntryCount(), 0) << character.name;
    for (std::int32_t i = 0; i < set.getEntryCount(); ++i) {
      const ORV::SubAnim& sub = *set.getEntry(i)->m_subAnim;
      for (int k = 0; k < kPosesPerAnimation; ++k) {
        shots.push_back(
            {a, sub.m_name, poseTime(sub, k), character.camera,
             std::string(character.name) + " animation " + std::to_string(i) + " pose " + std::to_string(k)});
      }
    }
  }
  ASSERT_EQ(shots.size() % kPosesPerAnimation, 0u);

  const int rows = int((shots.size() + kColumns - 1) / kColumns);
  Platform::RgbaImage sheet;
  sheet.width = std::uint32_t(kColumns * kCellSize);
  sheet.height = std::uint32_t(rows * kCellSize);
  sheet.pixels.assign(std::size_t(sheet.width) * sheet.height * 4, 64);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Shot& shot = shots[i];
    SCOPED_TRACE(shot.name);
    pose(*shot.actor, shot.animation, shot.seconds);
    const Platform::RgbaImage frame = drawActor(*shot.actor, shot.camera);
    // the whole figure, in one piece (specks of a few pixels, where an outline is thinned to
    // nothing by the rasteriser, do not count)
    const std::vector<int> sizes = pieces(frame);
    ASSERT_FALSE(sizes.empty());
    EXPECT_GT(sizes[0], 300);
    const int stray = sizes.size() > 1 ? sizes[1] : 0;
    EXPECT_LT(stray, 12) << "a second piece of " << stray << " pixels";
    // nothing cut off at the frame's edges
    int edge = 0;
    for (int k = 0; k < kCellSize; ++k) {
      for (const auto& [x, y] :
           {std::pair{k, 0}, std::pair{k, kCellSize - 1}, std::pair{0, k}, std::pair{kCellSize - 1, k}}) {
        if (isDrawn(&frame.pixels[std::size_t(y * kCellSize + x) * 4])) ++edge;
      }
    }
    EXPECT_EQ(edge, 0);

    const int column = int(i % kColumns), row = int(i / kColumns);
    for (int y = 0; y < kCellSize; ++y) {
      std::copy_n(
          &frame.pixels[std::size_t(y * kCellSize) * 4], kCellSize * 4,
          &sheet.pixels[(std::size_t(row * kCellSize + y) * sheet.width + std::size_t(column * kCellSize)) *
                        4]);
    }
  }
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(TAVRIN_CHARACTER_SHEET, sheet, error)) << error;
}

TEST_F(CharacterSheetTest, aFewPosesMatchTheirStoredPictures) {
  struct Case {
    const char* actor;
    const char* animation;
    float seconds;
    const char* picture;
  };
  const Case cases[] = {
      {"tavrin", "idle", 0.0f, "tavrin_idle"},           {"tavrin", "run", 0.15f, "tavrin_run"},
      {"tavrin", "jump_up", 0.38f, "tavrin_jump_up"},    {"tavrin", "fall", 0.1f, "tavrin_fall"},
      {"tavrin", "punch_release", 0.1f, "tavrin_punch"}, {"tavrin_a2", "run", 0.45f, "tavrin_a2_run"},
      {"tavrin_a3", "idle", 0.0f, "tavrin_a3_idle"},     {"brumbo", "land", 0.05f, "brumbo_land"},
      {"creature", "walk", 0.25f, "creature_walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    ORV::Actor* a = actor(c.actor);
    ASSERT_NE(a, nullptr);
    pose(*a, ORV::NameId::fromCString(c.animation), c.seconds);
    const bool creature = std::string(c.actor) == "creature";
    const Platform::RgbaImage frame = drawActor(*a, creature ? CharacterTest::CameraPlace{0.0f, 1.1f, 4.2f}
                                                             : CharacterTest::CameraPlace{0.0f, 0.9f, 3.8f});
    EXPECT_TRUE(TestSupport::matchesReferencePicture(
        frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/tools/reference/character_" + c.picture + ".png"));
  }
}

}  // namespace
