/*
 * Turns the text of a replay script into a list of ReplayEvent sorted by frame. loadReplayScript
 * reads the file and hands its text to parseReplayScript, which strips comments, splits each line
 * into words and lets parseWords check them and fill one event. The first bad line ends the parse
 * with an empty list and a message that names the file and the line.
 */
#include "frontend/ReplayScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr uint64_t kMaxFrame = 1000000000;
constexpr size_t kMaxScriptBytes = size_t{16} * 1024 * 1024;
// Touch locations beyond this are surely typing mistakes.
constexpr float kMaxCoordinate = 100000.0f;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Accepts plain decimal digits only, so no sign, space or suffix. A number too large for 64 bits
// fails through ec, a smaller one through maxValue; out changes only on success.
bool parseUnsigned(const std::string& text, uint64_t maxValue, uint64_t& out) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > maxValue) return false;
  out = value;
  return true;
}

// The whole word must be a number: "12px" stops early and fails the end test. from_chars also
// reads "inf" and "nan", hence the isfinite test. Negative values down to -kMaxCoordinate pass.
bool parseCoordinate(const std::string& text, float& out) {
  if (text.empty()) return false;
  float value = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) > kMaxCoordinate)
    return false;
  out = value;
  return true;
}

// Parses one line already split into words. Returns an empty string or the problem.
std::string parseWords(const std::vector<std::string>& words, ReplayEvent& event) {
  // Needs at least one word; parseReplayScript skips empty lines before calling. On a problem the
  // event may be half filled, and the caller drops it.
  uint64_t frame = 0;
  if (!parseUnsigned(words[0], kMaxFrame, frame) || frame == 0)
    return "\"" + words[0] + "\" is not a frame number (1 or more)";
  event.frame = frame;
  if (words.size() < 2) return "missing event after the frame number";
  const std::string kind = lower(words[1]);

  if (kind == "touch") {
    if (words.size() != 5) return "a touch is FRAME touch down|move|up|cancel X Y";
    const std::string phase = lower(words[2]);
    event.kind = ReplayEvent::Kind::Touch;
    if (phase == "down") {
      event.phase = Platform::TouchPhase::Began;
    } else if (phase == "move") {
      event.phase = Platform::TouchPhase::Moved;
    } else if (phase == "up") {
      event.phase = Platform::TouchPhase::Ended;
    } else if (phase == "cancel") {
      event.phase = Platform::TouchPhase::Cancelled;
    } else {
      return "unknown touch phase \"" + words[2] + "\" (down, move, up or cancel)";
    }
    if (!parseCoordinate(words[3], event.x) || !parseCoordinate(words[4], event.y))
      return "bad touch location \"" + words[3] + " " + words[4] + "\"";
    return {};
  }

  if (kind == "button" || kind == "controller") {
    // Button and controller lines share the slot check. The size test comes first, so words[2] is
    // not read on a line that lacks it.
    uint64_t slot = 0;
    if (words.size() < 3 || !parseUnsigned(words[2], 3, slot))
      return "controller slot must be 0 to 3" +
             (words.size() < 3 ? std::string() : ", not \"" + words[2] + "\"");
    event.slot = static_cast<int>(slot);
    if (kind == "button") {
      if (words.size() != 5) return "a button is FRAME button SLOT NAME down|up";
      event.kind = ReplayEvent::Kind::Button;
      event.button = replayButtonNumber(words[3]);
      if (event.button < 0)
        return "unknown button \"" + words[3] + "\" (A B X Y PAUSE LEFT RIGHT UP DOWN L R)";
      const std::string state = lower(words[4]);
      if (state != "down" && state != "up")
        return "button state must be down or up, not \"" + words[4] + "\"";
      event.on = state == "down";
      return {};
    }
    if (words.size() != 4) return "a controller event is FRAME controller SLOT connect|disconnect";
    event.kind = ReplayEvent::Kind::Controller;
    const std::string state = lower(words[3]);
    if (state != "connect" && state != "disconnect")
      return "controller event must be connect or disconnect, not \"" + words[3] + "\"";
    event.on = state == "connect";
    return {};
  }
  return "unknown event \"" + words[1] + "\" (touch, button or controller)";
}

}  // namespace

// Case is ignored, so "Pause" gives 7. An unknown name gives -1, which parseWords reports as an
// error.
int replayButtonNumber(const std::string& name) {
  struct Entry {
    const char* name;
    int number;
  };
  static const Entry kButtons[] = {{"a", 0},     {"b", 1},    {"x", 2},     {"y", 3},
                                   {"pause", 7}, {"left", 8}, {"right", 9}, {"up", 10},
                                   {"down", 11}, {"l", 16},   {"r", 17}};
  const std::string key = lower(name);
  for (const Entry& entry : kButtons)
    if (key == entry.name) return entry.number;
  return -1;
}

bool parseReplayScript(const std::string& text, const std::string& fileName, std::vector<ReplayEvent>& out,
                       std::string& error) {
  out.clear();
  std::istringstream stream(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(stream, line)) {
    ++lineNumber;
    // Everything from the first # is dropped, so "30 touch down 10 20 # tap" still yields five
    // words and a line with only a comment yields none.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::vector<std::string> words;
    // Splitting on white space also swallows the carriage return of a file with Windows line ends.
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.empty()) continue;
    ReplayEvent event;
    event.line = lineNumber;
    const std::string problem = parseWords(words, event);
    if (!problem.empty()) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + problem;
      out.clear();
      return false;
    }
    out.push_back(event);
  }
  // Lines may stand in any frame order. The sort must be stable: a down and an up written for the
  // same frame have to play in the order of the script.
  std::stable_sort(out.begin(), out.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return true;
}

bool loadReplayScript(const std::string& path, std::vector<ReplayEvent>& out, std::string& error) {
  out.clear();
  // a folder opens as a stream that reads nothing: it would play as an empty script
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": a folder, not a script";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the script";
    return false;
  }
  std::string text;
  char buffer[65536];
  // The last read usually falls short and sets the fail state, yet gcount still tells how much
  // arrived. For 70000 bytes the loop appends 65536, then 4464, then ends on a count of 0.
  while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    // Checked after each block, so an oversized file is given up at most one buffer past the limit
    // instead of being read whole.
    if (text.size() > kMaxScriptBytes) {
      error = path + ": script too large (over 16 MiB)";
      return false;
    }
  }
  return parseReplayScript(text, path, out, error);
}
