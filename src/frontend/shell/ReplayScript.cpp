/*
 * Turns the text of a replay script into a list of input events ordered by frame. loadReplayScript
 * reads the file and passes its text to parseReplayScript, which strips comments, splits each line
 * into words and has parseWords fill one event from them. The first bad line ends the parse with
 * an error that names the line, what was expected and what was found, and no events are returned.
 */
#include "frontend/shell/ReplayScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/input/PadButton.h"
#include "platform/input/KeyboardPad.h"

namespace {

constexpr uint64_t kMaxFrame = 1000000000;
// 16 MiB, the size limit handed to the file read.
constexpr size_t kMaxScriptBytes = size_t{16} * 1024 * 1024;
// Touch locations beyond this are surely typing mistakes.
constexpr float kMaxCoordinate = 100000.0f;

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Accepts decimal digits only, so signs, spaces and empty text fail. A number too large for 64
// bits fails through ec, and one above maxValue through the last test: with a maximum of 3, "3"
// passes and "4" does not. On failure out is left unchanged.
bool parseUnsigned(const std::string& text, uint64_t maxValue, uint64_t& out) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > maxValue) return false;
  out = value;
  return true;
}

bool parseCoordinate(const std::string& text, float& out) {
  if (text.empty()) return false;
  float value = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test rejects trailing characters, as in "12px". from_chars also reads "inf" and "nan",
  // which the isfinite test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) > kMaxCoordinate)
    return false;
  out = value;
  return true;
}

// What a bad line should have held, and what it held.
struct Problem {
  // Doubles as the success flag: parseReplayScript takes an empty string for a good line, so a
  // real problem must put text here.
  std::string expected;
  std::string found;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string wordCount(size_t words) { return std::to_string(words) + " words"; }

// Parses one line already split into words. Returns no problem (empty) or what is wrong.
Problem parseWords(const std::vector<std::string>& words, ReplayEvent& event) {
  // words must hold at least one entry, since words[0] is read unchecked; the caller skips blank
  // lines.
  uint64_t frame = 0;
  if (!parseUnsigned(words[0], kMaxFrame, frame) || frame == 0)
    return {"a frame number (1 or more)", quoted(words[0])};
  event.frame = frame;
  if (words.size() < 2) return {"an event after the frame number", "end of line (missing event)"};
  // Keywords match in either case, while the error messages quote the word as it was written.
  const std::string kind = lower(words[1]);

  if (kind == "touch") {
    // The count includes the frame number: "120 touch down 300 200" is five words.
    if (words.size() != 5) return {"FRAME touch down|move|up|cancel X Y", wordCount(words.size())};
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
      return {"a touch phase (down, move, up or cancel)", "unknown touch phase " + quoted(words[2])};
    }
    if (!parseCoordinate(words[3], event.x) || !parseCoordinate(words[4], event.y))
      return {"a touch location in window pixels", "bad touch location " + quoted(words[3] + " " + words[4])};
    return {};
  }

  if (kind == "button" || kind == "controller") {
    uint64_t slot = 0;
    // Button and controller lines both have the slot as their third word, so it is checked once
    // for both. The size test must come first, or words[2] could be read past the end. A bad slot
    // is therefore reported before a wrong word count.
    if (words.size() < 3 || !parseUnsigned(words[2], 3, slot))
      return {"a controller slot from 0 to 3",
              words.size() < 3 ? std::string("end of line") : quoted(words[2])};
    event.slot = static_cast<int>(slot);
    if (kind == "button") {
      if (words.size() != 5) return {"FRAME button SLOT NAME down|up", wordCount(words.size())};
      event.kind = ReplayEvent::Kind::Button;
      event.button = replayButtonNumber(words[3]);
      if (event.button < 0)
        return {"a button (A B X Y PAUSE LEFT RIGHT UP DOWN L R)", "unknown button " + quoted(words[3])};
      const std::string state = lower(words[4]);
      if (state != "down" && state != "up") return {"a button state, down or up", quoted(words[4])};
      event.on = state == "down";
      return {};
    }
    if (words.size() != 4) return {"FRAME controller SLOT connect|disconnect", wordCount(words.size())};
    event.kind = ReplayEvent::Kind::Controller;
    const std::string state = lower(words[3]);
    if (state != "connect" && state != "disconnect")
      return {"a controller event, connect or disconnect", quoted(words[3])};
    event.on = state == "connect";
    return {};
  }
  if (kind == "key") {
    if (words.size() != 4) return {"FRAME key NAME down|up", wordCount(words.size())};
    event.kind = ReplayEvent::Kind::Key;
    event.button = Platform::KeyboardPad::keyCodeOf(lower(words[2]).c_str());
    // A key code of 0 is taken to mean that the name is unknown.
    if (event.button == 0)
      return {"a key (LEFT RIGHT UP DOWN SPACE Z RETURN X ESCAPE R PAGEUP PAGEDOWN)",
              "unknown key " + quoted(words[2])};
    const std::string state = lower(words[3]);
    if (state != "down" && state != "up") return {"a key state, down or up", quoted(words[3])};
    event.on = state == "down";
    return {};
  }
  return {"an event (touch, button, key or controller)", "unknown event " + quoted(words[1])};
}

}  // namespace

// The table holds lower-case names and the argument is lowered before the search, so "Pause" and
// "PAUSE" give the same number. An unknown name gives -1, which parseWords reports as an error.
int replayButtonNumber(const std::string& name) {
  struct Entry {
    const char* name;
    int number;
  };
  using Pad = Vesk::PadButton;
  static const Entry kButtons[] = {{"a", Pad::kA},
                                   {"b", Pad::kB},
                                   {"x", Pad::kX},
                                   {"y", Pad::kY},
                                   {"pause", Pad::kPause},
                                   {"left", Pad::kLeft},
                                   {"right", Pad::kRight},
                                   {"up", Pad::kUp},
                                   {"down", Pad::kDown},
                                   {"l", Pad::kLeftShoulder},
                                   {"r", Pad::kRightShoulder}};
  const std::string key = lower(name);
  for (const Entry& entry : kButtons)
    if (key == entry.name) return entry.number;
  return -1;
}

Platform::DataError parseReplayScript(const std::string& text, const std::string& fileName,
                                      std::vector<ReplayEvent>& out) {
  out.clear();
  std::istringstream stream(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(stream, line)) {
    // Counted before blank and comment lines are skipped, so that error messages match the line
    // numbers of the file.
    ++lineNumber;
    // A comment may follow an event: "10 key x down # jump" leaves four words.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::vector<std::string> words;
    // Extraction splits at whitespace, and a carriage return counts as such, so files with Windows
    // line endings parse the same way.
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.empty()) continue;
    ReplayEvent event;
    event.line = lineNumber;
    Problem problem = parseWords(words, event);
    if (!problem.expected.empty()) {
      // Drops the events of the earlier good lines, so a caller never gets part of a script.
      out.clear();
      return Platform::DataError::atLine(fileName, static_cast<uint32_t>(lineNumber),
                                         std::move(problem.expected), std::move(problem.found));
    }
    out.push_back(event);
  }
  // Lines may stand in any frame order, but the player needs them ascending. The sort must be
  // stable: a touch down and its up in the same frame have to keep their order in the script.
  // Frames 20, 10, 10 become 10, 10, 20, with the two tens as written.
  std::stable_sort(out.begin(), out.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return {};
}

Platform::DataError loadReplayScript(const std::string& path, std::vector<ReplayEvent>& out) {
  // Cleared before the read, so that a file error also leaves the list empty.
  out.clear();
  std::vector<uint8_t> bytes;
  if (Platform::DataError error = Platform::DataError::readFile(path, kMaxScriptBytes, bytes)) return error;
  return parseReplayScript(std::string(bytes.begin(), bytes.end()), path, out);
}
