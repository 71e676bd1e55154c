#include "support/LevelPlayThrough.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

}  // namespace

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
  std::string arguments = "--headless --unpaced --draw-only-screenshots --frames " +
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
