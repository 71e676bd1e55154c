/*
 * Reads the worlds from the stream, then copies their levels and music into the manager's tables.
 * serializeFields fills m_worlds, onLoaded finds the running manager, and fillTables places each
 * item by its position in the file, after checking its table place and then its path. One rejected
 * item never stops the others, and its table entry keeps what it held.
 */
#include "game/rules/KVD_Config_Template.h"

#include <algorithm>

#include "engine/core/CSerializerObject.h"
#include "engine/core/FilePath.h"
#include "engine/core/SerializeContainers.h"
#include "game/rules/KVDControllerManager.h"
#include "platform/Log.h"

namespace ORV {

namespace {

// Least bytes one element takes in the stream: counts are bounded by the bytes left.
constexpr std::uint32_t kWorldMinBytes = 12;  // empty name, no level, no music
constexpr std::uint32_t kLevelMinBytes = 24;  // two empty strings and four words
constexpr std::uint32_t kStringMinBytes = 4;  // an empty string

/// A path for a log line: at most 64 characters, anything unprintable as '?'.
std::string printable(const std::string& text) {
  std::string out = text.substr(0, 64);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up are negative and fall under the first test; where
    // it is unsigned, the second catches them.
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return text.size() > 64 ? out + "..." : out;
}

}  // namespace

std::int32_t KVD_Config_Template::Level::powerUpMask() const {
  // Hovering 1, wall running 0 and punching 1 give 1 | 0 | 4 = 5. The values are not masked, so
  // the three bits stay independent only while each value is 0 or 1.
  return hovering | (wallRunning << 1) | (punching << 2);
}

void KVD_Config_Template::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  // The stream carries no names, so the order of these calls is the file format: moving one shifts
  // every field read after it.
  serializer.serializeU32("reserved", m_reserved);
  serializeContainer(
      serializer, "worlds", m_worlds,
      [](CSerializerObject& s, World& world) {
        s.serializeStdString("name", world.name);
        serializeContainer(
            s, "levels", world.levels,
            [](CSerializerObject& ls, Level& level) {
              ls.serializeStdString("nameKey", level.nameKey);
              ls.serializeStdString("scenePath", level.scenePath);
              ls.serializeU32("levelType", level.levelType);
              ls.serializeI32("hovering", level.hovering);
              ls.serializeI32("wallRunning", level.wallRunning);
              ls.serializeI32("punching", level.punching);
            },
            kLevelMinBytes);
        serializeContainer(
            s, "musics", world.musics,
            [](CSerializerObject& ms, std::string& name) { ms.serializeStdString("VAL", name); },
            kStringMinBytes);
      },
      kWorldMinBytes);
}

bool KVD_Config_Template::onLoaded() {
  if (KVDControllerManager* manager = KVDControllerManager::instance()) fillTables(*manager);
  return true;
}

void KVD_Config_Template::fillTables(KVDControllerManager& tables) const {
  char pathText[FilePath::kTextBufferSize];
  getPath().toCString(pathText);
  for (std::size_t w = 0; w < m_worlds.size(); ++w) {
    const World& world = m_worlds[w];
    std::size_t levelsWithoutPlace = 0;
    for (std::size_t l = 0; l < world.levels.size(); ++l) {
      const Level& level = world.levels[l];
      const std::size_t index = w * KVDControllerManager::kLevelsPerWorld + l;
      // Both limits are needed. World 0's level 10 would give index 10, which belongs to world 1,
      // so the first test stops it. World 7 starts at 70 and has room for levels 0 and 1 only,
      // since level 2 gives 72, one past the end.
      if (l >= KVDControllerManager::kLevelsPerWorld || index >= KVDControllerManager::kLevelEntries) {
        ++levelsWithoutPlace;
        continue;
      }
      if (!isDataPath(level.scenePath)) {
        Platform::logLine("GAME",
                          "%s: world %zu, level %zu: the scene path \"%s\" is not a path under the data "
                          "folder: level skipped",
                          pathText, w + 1, l + 1, printable(level.scenePath).c_str());
        // A skipped level still uses up its position, so the levels after it keep their own
        // entries.
        continue;
      }
      tables.setLevel(int(index),
                      {level.nameKey, level.scenePath, level.powerUpMask(), std::int32_t(level.levelType)});
    }
    if (levelsWithoutPlace != 0) {
      Platform::logLine(
          "GAME",
          "%s: world %zu: %zu levels have no place in the level table (%d entries, %d a world): "
          "skipped",
          pathText, w + 1, levelsWithoutPlace, KVDControllerManager::kLevelEntries,
          KVDControllerManager::kLevelsPerWorld);
    }
    std::size_t musicsWithoutPlace = 0;
    for (std::size_t m = 0; m < world.musics.size(); ++m) {
      // Music has seven rows while the level table reaches into an eighth world, so world 7 can
      // place two levels but no music. A world with fewer than three names leaves its remaining
      // columns unchanged.
      if (w >= KVDControllerManager::kMusicWorlds || m >= KVDControllerManager::kMusicsPerWorld) {
        ++musicsWithoutPlace;
        continue;
      }
      // The extension goes first, so the path check and its length limits apply to the name the
      // table will hold.
      const std::string name = musicTableName(world.musics[m]);
      if (!isDataPath(name)) {
        Platform::logLine(
            "GAME", "%s: world %zu, music %zu: \"%s\" is not a path under the data folder: music skipped",
            pathText, w + 1, m + 1, printable(name).c_str());
        continue;
      }
      tables.setWorldMusic(int(w), int(m), name);
    }
    if (musicsWithoutPlace != 0) {
      Platform::logLine("GAME",
                        "%s: world %zu: %zu music names have no place in the music table (%d worlds of %d): "
                        "skipped",
                        pathText, w + 1, musicsWithoutPlace, KVDControllerManager::kMusicWorlds,
                        KVDControllerManager::kMusicsPerWorld);
    }
  }
}

std::string KVD_Config_Template::musicTableName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // Only the text after the last dot counts: "a.b.wav" becomes "a.b", while "a.WAV" and
  // "a.wav.ogg" stay whole.
  if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, "wav") != 0) return name;
  return name.substr(0, dot);
}

bool KVD_Config_Template::isDataPath(const std::string& path) {
  // A text as long as the buffer is refused too, as the terminating zero needs the last place.
  if (path.size() >= FilePath::kTextBufferSize) return false;
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
  std::size_t partStart = 0;
  // The loop runs one step past the text and treats the end as a slash, so the last part gets the
  // same checks as the others. An empty path yields one empty part and passes.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const bool end = i == path.size();
    const char c = end ? '/' : path[i];
    // ':' would name a drive or a scheme; control and non-ASCII bytes no data file has
    if (c == ':' || c < 0x20 || c > 0x7e) return false;
    if (c != '/' && c != '\\') continue;
    const std::string_view part(path.data() + partStart, i - partStart);
    // Only a whole part equal to ".." is refused, so "a/../b" fails and "a..b" passes. Both slash
    // kinds split parts, which makes "a\..\b" fail as well.
    if (part == "..") return false;
    // the engine keeps a file name's first 47 characters only: a longer one names another file
    if (end && part.size() > FilePath::kMaxNameLength) return false;
    partStart = i + 1;
  }
  return true;
}

}  // namespace ORV
