#pragma once
// Play-throughs of levels: the game run headless on its frame clock, from the
// level grid to the results screen, by an input script kept beside the level.
//
// A level's script is data/scenes/<scene>.play.txt, beside the level's
// <scene>.isc.json, in the game's replay format (README), with one line
//
//   # frames N
//
// giving the frames the run may take, and optionally one line
//
//   # screenshot F
//
// naming a frame of play whose picture is compared with the stored one. The scene
// name w<W>_l<L> says which level it plays: world W's level L.
//
// A world's boss level (L = 10) is played with a player signed in to the game
// service stand-in, so that its time reaches the world's board; its script goes
// on from the results to the tooth screen.

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "services/SlotRecord.h"
#include "support/GameRun.h"

namespace TestSupport {

struct LevelScript {
  std::filesystem::path file;
  std::string scene;  ///< "w1_l3"
  int level = -1;     ///< the level's index: world W's level L is (W - 1) * 10 + L - 1

  bool isBoss() const { return level % 10 == 9; }
  std::uint64_t frames = 0;
  std::uint64_t screenshot = 0;  ///< 0: none
  std::filesystem::path data;    ///< the content folder the game reads (empty: its own)
};

/// The script's file, for test names and failures.
void PrintTo(const LevelScript& script, std::ostream* out);

/// The play-through scripts of a folder, in the order of their levels. A script
/// whose name is no level's, or that gives no frames, is left out with an error
/// naming it.
std::vector<LevelScript> findLevelScripts(const std::filesystem::path& folder,
                                          std::vector<std::string>& errors);

/// One flight of the hero's as the game logged it ("hero flight at ..."): the level's
/// chrono when he left the ground, his fastest rise in it, how it ended ("landed", "water",
/// "died") and his place each frame with the drop to the ground below it (-1: none
/// near), marked when that ground hurts or a death region lies above it.
struct HeroFlight {
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float drop = -1.0f;
    bool hurts = false;
  };
  long long timeMs = 0;
  float riseSpeed = 0.0f;
  std::string ended;
  std::vector<Point> path;
};

struct VellPlace {
  float x = 0.0f;
  float y = 0.0f;
};

/// A stretch of ground a level sets on fire: from x0 to x1 at height y.
struct FireSpan {
  float x0 = 0.0f;
  float x1 = 0.0f;
  float y = 0.0f;
};

struct PlayThrough {
  GameRun run;
  /// From the log: the level whose results showed, the level's own count of its
  /// collected Vells, and the Vells the results screen counted (-1: not seen).
  int resultsLevel = -1;
  int levelVells = -1;
  int countedVells = -1;
  /// The hero's flights, and the places of the Vells he touched where they lay.
  std::vector<HeroFlight> flights;
  std::vector<VellPlace> caughtVells;
  /// The fire patches of the level's scene, read from its source.
  std::vector<FireSpan> fires;
  /// The first save slot as the run left it.
  SlotRecord::Levels slot{};
  bool slotRead = false;
  /// The picture of the script's screenshot frame (empty without one).
  std::filesystem::path screenshot;
  /// Boss levels: the scores the run reported to the game service (board -> score),
  /// and the level whose tooth the tooth screen showed (-1: it did not show).
  std::map<std::string, double> boardScores;
  int toothScreenLevel = -1;
};

/// Plays a script with the game `binary`, headless and unpaced, rasterising only
/// the screenshot's frame (the game runs and draws every frame), for the script's
/// frames, in the user folder `user`, whose first save slot is made first: a new
/// game with every level up to the script's open. The screenshot is saved beside
/// the user folder. With TAVRIN_PLAY_SHOTS=DIR:EVERY set, a picture of every EVERY-th
/// frame (DIR/<scene>_<frame>.png) and the game's log (DIR/<scene>.log) are kept too.
/// Reads the flight lines and the caught Vells' lines of a game's log into play.
void readFlights(const std::string& log, PlayThrough& play);

/// The fire patches of a level's source scene (<scene>.isc.json); none when it does not read.
std::vector<FireSpan> readFireSpans(const std::filesystem::path& scene);

/// The jumps of a play-through that a player must make and that no Vell marks:
/// one line each, naming when and where he took off and what he crossed.
std::vector<std::string> unmarkedRequiredJumps(const PlayThrough& play);

PlayThrough playLevelScript(const std::string& binary, const LevelScript& script,
                            const std::filesystem::path& user);

}  // namespace TestSupport
