#include "support/LevelPlayThrough.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace TestSupport {

namespace {

constexpr const char* kScriptSuffix = ".play.txt";

// "# <key> N" anywhere in the script; 0 when missing.
std::uint64_t numberOf(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  const std::regex pattern(R"(^\s*#\s*)" + key + R"(\s+([0-9]{1,9})\s*$)");
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, pattern)) return std::stoull(match[1].str());
  }
  return 0;
}

// The numbers of the last log line that starts with `tag` (none when there is no such line).
std::vector<int> numbersOfLastLine(const std::string& output, const std::string& tag) {
  std::istringstream lines(output);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    if (line.rfind(tag, 0) == 0) last = line.substr(tag.size());
  }
  static const std::regex kNumber("-?[0-9]+");
  std::vector<int> numbers;
  for (auto it = std::sregex_iterator(last.begin(), last.end(), kNumber); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi(it->str()));
  return numbers;
}

// What makes a flight a jump a player must make, in units. His logged place is the
// middle of his foot circle, 0.4 over the ground he stands on; a held jump lifts it
// about 1.4, a tap about 1.0.
// - something sends him up in it at kRiseSpeed or more (a pressed jump, a bounce, a
//   swing and its let-go); walking off an edge does not;
// - and it passes over a gap: somewhere below his path the ground lies more than
//   kGapDepth under both the ground he left and the ground he reached (a pit, deep
//   water), or there is none within the game's probe, or it hurts or kills (thorns,
//   lava, a death region, fire lying on it);
// - or it lands more than kClimbHeight above the take-off: higher than a tap takes him.
// It is marked when a Vell he touched lies within kVellReach of his path: about the
// unit within which his pick-up circle and the Vell's meet, so a Vell he passes
// under or over does not count.
constexpr float kRiseSpeed = 3.0f;
constexpr float kGapDepth = 3.0f;
constexpr float kClimbHeight = 1.2f;
constexpr float kVellReach = 1.2f;

// What a flight passes over that he must not fall onto; empty when it crosses nothing.
std::string crossedBy(const HeroFlight& flight, const std::vector<FireSpan>& fires) {
  const HeroFlight::Point& first = flight.path.front();
  const HeroFlight::Point& last = flight.path.back();
  const float floor = std::min(first.y - std::max(first.drop, 0.0f), last.y - std::max(last.drop, 0.0f));
  std::ostringstream out;
  out.precision(1);
  out << std::fixed;
  for (const HeroFlight::Point& p : flight.path) {
    if (p.hurts) {
      out << "ground that hurts or kills at x " << p.x;
      return out.str();
    }
    // fire on the ground straight below him
    for (const FireSpan& fire : fires) {
      if (p.drop >= 0.0f && p.x >= fire.x0 && p.x <= fire.x1 && std::abs(p.y - p.drop - fire.y) < 1.0f) {
        out << "fire at x " << p.x;
        return out.str();
      }
    }
  }
  for (const HeroFlight::Point& p : flight.path) {
    if (p.drop < 0.0f || p.y - p.drop < floor - kGapDepth) {
      out << "a gap at x " << p.x;
      return out.str();
    }
  }
  if (last.y - first.y > kClimbHeight) {
    out << "a climb of " << last.y - first.y << " onto x " << last.x;
    return out.str();
  }
  return {};
}

bool isMarked(const HeroFlight& flight, const std::vector<VellPlace>& vells) {
  for (const VellPlace& vell : vells) {
    for (const HeroFlight::Point& p : flight.path) {
      const float dx = vell.x - p.x;
      const float dy = vell.y - p.y;
      if (dx * dx + dy * dy <= kVellReach * kVellReach) return true;
    }
  }
  return false;
}

}  // namespace

void readFlights(const std::string& log, PlayThrough& play) {
  static const std::regex kFlight(
      R"(^GAME: hero flight at (-?[0-9]+) ms, rise speed (-?[0-9.]+), (\w+):(.*)$)");
  static const std::regex kVell(R"(^GAME: a Vell caught at (-?[0-9.]+) (-?[0-9.]+)$)");
  std::istringstream lines(log);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, kVell)) {
      play.caughtVells.push_back({std::stof(match[1].str()), std::stof(match[2].str())});
      continue;
    }
    if (!std::regex_match(line, match, kFlight)) continue;
    HeroFlight flight;
    flight.timeMs = std::stoll(match[1].str());
    flight.riseSpeed = std::stof(match[2].str());
    flight.ended = match[3].str();
    std::istringstream points(match[4].str());
    HeroFlight::Point point;
    std::string drop;
    while (points >> point.x >> point.y >> drop) {
      point.hurts = !drop.empty() && drop.back() == '!';
      point.drop = std::stof(drop);
      flight.path.push_back(point);
    }
    if (!flight.path.empty()) play.flights.push_back(std::move(flight));
  }
}

std::vector<FireSpan> readFireSpans(const std::filesystem::path& scene) {
  std::vector<FireSpan> fires;
  std::ifstream in(scene);
  const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
  if (level.is_discarded() || !level.contains("ACTORS") || !level["ACTORS"].is_array()) return fires;
  for (const nlohmann::json& actor : level["ACTORS"]) {
    if (actor.value("LUA", "") != "actors/fire_patch.act" || !actor.contains("POS2D")) continue;
    const float x = actor["POS2D"][0].get<float>();
    const float y = actor["POS2D"][1].get<float>();
    FireSpan span{x, x, y};
    for (const nlohmann::json& component : actor.value("COMPONENTS", nlohmann::json::array())) {
      for (const nlohmann::json& point : component.value("points", nlohmann::json::array())) {
        const float along = x + point["position"][0].get<float>();
        span.x0 = std::min(span.x0, along);
        span.x1 = std::max(span.x1, along);
      }
    }
    fires.push_back(span);
  }
  return fires;
}

std::vector<std::string> unmarkedRequiredJumps(const PlayThrough& play) {
  std::vector<std::string> jumps;
  for (const HeroFlight& flight : play.flights) {
    // a flight into water or death is no jump he made; one in which he never rose is a fall
    if (flight.ended != "landed" || flight.riseSpeed < kRiseSpeed) continue;
    const std::string crossed = crossedBy(flight, play.fires);
    if (crossed.empty() || isMarked(flight, play.caughtVells)) continue;
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << "the jump at " << flight.timeMs << " ms of the level's chrono from x "
        << flight.path.front().x << " y " << flight.path.front().y << " to x " << flight.path.back().x
        << " y " << flight.path.back().y << ", over " << crossed;
    jumps.push_back(out.str());
  }
  return jumps;
}

void PrintTo(const LevelScript& script, std::ostream* out) { *out << script.file.filename().string(); }

std::vector<LevelScript> findLevelScripts(const std::filesystem::path& folder,
                                          std::vector<std::string>& errors) {
  std::vector<LevelScript> scripts;
  std::error_code error;
  static const std::regex kScene(R"(w([1-7])_l([1-9]|10))");
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = kScriptSuffix;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    LevelScript script;
    script.file = entry.path();
    script.scene = name.substr(0, name.size() - suffix.size());
    std::smatch match;
    if (!std::regex_match(script.scene, match, kScene)) {
      errors.push_back(name + ": not a level's scene name (w<world>_l<level>)");
      continue;
    }
    script.level = (std::stoi(match[1].str()) - 1) * 10 + std::stoi(match[2].str()) - 1;
    script.frames = numberOf(script.file, "frames");
    script.screenshot = numberOf(script.file, "screenshot");
    if (script.frames == 0) {
      errors.push_back(name + ": no \"# frames N\" line");
      continue;
    }
    if (script.screenshot > script.frames) {
      errors.push_back(name + ": its screenshot comes after its last frame");
      continue;
    }
    scripts.push_back(std::move(script));
  }
  if (error) errors.push_back(folder.string() + ": " + error.message());
  std::sort(scripts.begin(), scripts.end(),
            [](const LevelScript& a, const LevelScript& b) { return a.level < b.level; });
  return scripts;
}

PlayThrough playLevelScript(const std::string& binary, const LevelScript& script,
                            const std::filesystem::path& user) {
  // a new game in the first slot, with the levels up to the script's open
  SlotRecord::Levels levels = SlotRecord::defaults();
  for (int k = 0; k <= script.level && k < SlotRecord::kLevelCount; ++k) levels[k].m_bLocked = false;
  const SlotRecord::Bytes bytes = SlotRecord::write(levels);
  const std::filesystem::path documents = user / "Documents";
  std::filesystem::create_directories(documents);
  const std::filesystem::path slot = documents / "slot1.dat";
  std::ofstream(slot, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  PlayThrough play;
  // only the compared frame is rasterised: the others cost their game logic alone
  std::string arguments = "--headless --unpaced --draw-only-screenshots --log-flights --frames " +
                          std::to_string(script.frames) + " --user '" + user.string() + "' --script '" +
                          script.file.string() + "'";
  if (!script.data.empty()) arguments += " --data '" + script.data.string() + "'";
  if (script.screenshot > 0) {
    play.screenshot = user.parent_path() / (script.scene + ".png");
    arguments += " --screenshot '" + std::to_string(script.screenshot) + ":" + play.screenshot.string() + "'";
  }
  // TAVRIN_PLAY_SHOTS=DIR:EVERY: a picture of every EVERY-th frame and the log kept in DIR, to
  // see where a run goes wrong
  const char* shots = std::getenv("TAVRIN_PLAY_SHOTS");
  const std::string shotsSetting = shots != nullptr ? shots : "";
  const std::size_t colon = shotsSetting.rfind(':');
  const long every = colon != std::string::npos ? std::atol(shotsSetting.c_str() + colon + 1) : 0;
  const std::filesystem::path shotsFolder = shotsSetting.substr(0, colon);
  if (every > 0) {
    std::filesystem::create_directories(shotsFolder);
    for (std::uint64_t frame = std::uint64_t(every); frame <= script.frames; frame += std::uint64_t(every)) {
      arguments += " --screenshot '" + std::to_string(frame) + ":" +
                   (shotsFolder / (script.scene + "_" + std::to_string(frame) + ".png")).string() + "'";
    }
  }
  // the boss level's time goes to its world's board only for a signed-in player
  play.run = runGame(binary, arguments, script.isBoss() ? "TAVRIN_GAME_CENTER_PLAYER=playthrough" : "");
  const std::string& log = play.run.output;
  if (every > 0) std::ofstream(shotsFolder / (script.scene + ".log")) << log;
  // "results of level L: time T ms, counter C" and "the results counted N Vells"
  if (const std::vector<int> n = numbersOfLastLine(log, "GAME: results of level "); n.size() == 3) {
    play.resultsLevel = n[0];
    play.levelVells = n[2];
  }
  if (const std::vector<int> n = numbersOfLastLine(log, "GAME: the results counted "); n.size() == 1)
    play.countedVells = n[0];
  readFlights(log, play);
  std::filesystem::path scene = script.file;
  play.fires = readFireSpans(scene.replace_filename(script.scene + ".isc.json"));
  // "the tooth screen shows the tooth of level L after T of its world"
  if (const std::vector<int> n = numbersOfLastLine(log, "GAME: the tooth screen shows "); n.size() == 2)
    play.toothScreenLevel = n[0];
  // the stand-in's scores: one "board score" a line
  std::ifstream scores(documents / "GameCenterScores");
  std::string board;
  double score = 0.0;
  while (scores >> board >> score) play.boardScores[board] = score;
  std::ifstream in(slot, std::ios::binary);
  const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  play.slotRead = !saved.empty() && SlotRecord::read(saved.data(), static_cast<std::int32_t>(saved.size()),
                                                     play.slot) == SlotRecord::ReadResult::Complete;
  return play;
}

}  // namespace TestSupport
