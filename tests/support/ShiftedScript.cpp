/*
 * Rewrites a touch script so that its presses come a few frames earlier or later, as a seed
 * decides. The lines are read and the shift line found, then each press after it moves as a unit,
 * and finally the lines are written out again. Presses keep their order and their length.
 */
#include "support/ShiftedScript.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace TestSupport {

namespace {

// The digit limits in both patterns keep std::stoi and std::stol from overflowing.
const std::regex kShiftLine(R"(^\s*#\s*shift\s+([0-9]{1,3})\s*$)");
const std::regex kTouchLine(R"(^\s*([0-9]{1,9})\s+touch\s+(down|move|up|cancel)\b(.*)$)");

struct Line {
  std::string text;
  bool touch = false;
  long frame = 0;
  std::string phase;
  std::string rest;
};

}  // namespace

// A file that cannot be opened gives 0, just like one without a shift line.
int shiftFramesOf(const std::filesystem::path& script) {
  std::ifstream in(script);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, kShiftLine)) return std::stoi(match[1].str());
  }
  return 0;
}

std::string shiftedScript(const std::filesystem::path& script, std::uint32_t seed, std::string& error) {
  std::ifstream in(script);
  if (!in) {
    error = script.string() + ": cannot be read";
    return {};
  }
  std::vector<Line> lines;
  int shift = -1;
  std::size_t firstShifted = 0;
  long lastFrameBefore = 0;
  std::string text;
  std::smatch match;
  while (std::getline(in, text)) {
    Line line;
    line.text = text;
    if (std::regex_match(text, match, kTouchLine)) {
      line.touch = true;
      line.frame = std::stol(match[1].str());
      line.phase = match[2].str();
      line.rest = match[3].str();
      if (shift < 0) lastFrameBefore = std::max(lastFrameBefore, line.frame);
    } else if (shift < 0 && std::regex_match(text, match, kShiftLine)) {
      shift = std::stoi(match[1].str());
      firstShifted = lines.size() + 1;
    }
    lines.push_back(line);
  }
  if (shift <= 0) {
    std::ostringstream same;
    for (const Line& line : lines) same << line.text << '\n';
    return same.str();
  }

  // a small generator of our own: the same seed moves the same presses on every machine
  std::uint32_t state = seed * 2654435761u + 1u;
  const auto draw = [&]() {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so they are dropped. A shift of 3 takes the
    // remainder by 7, 0 to 6, and subtracts 3, giving -3 to 3.
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(2 * shift + 1)) - shift;
  };

  long earliest = lastFrameBefore + 1;
  // the previous press as written, and how far it moved
  long previousDown = -1;
  long previousUp = -1;
  long previousBy = 0;
  for (std::size_t i = firstShifted; i < lines.size(); ++i) {
    if (!lines[i].touch || lines[i].phase != "down") continue;
    std::size_t end = i + 1;
    while (end < lines.size() &&
           !(lines[end].touch && (lines[end].phase == "up" || lines[end].phase == "cancel")))
      ++end;
    if (end == lines.size()) {
      error = script.string() + ": the press at frame " + std::to_string(lines[i].frame) + " has no end";
      return {};
    }
    // drawn for every press, so a script without a gesture moves as it always has
    const long drawn = draw();
    // A press soon after a short one takes over its move, so the gap between the two stays as
    // written.
    const bool finishesGesture = previousDown >= 0 && previousUp - previousDown <= kTapFrames &&
                                 lines[i].frame - previousUp <= kGestureGapFrames;
    // If the last press now ends at 43, earliest is 44: a press written at 42 and drawn -3 lands
    // on 44, not 39, and by becomes 2.
    const long moved = std::max(lines[i].frame + (finishesGesture ? previousBy : drawn), earliest);
    const long by = moved - lines[i].frame;
    // Saved before the loop below changes the frames, because the gesture test measures the timing
    // as written.
    previousDown = lines[i].frame;
    previousUp = lines[end].frame;
    previousBy = by;
    for (std::size_t k = i; k <= end; ++k) {
      if (lines[k].touch) lines[k].frame += by;
    }
    earliest = lines[end].frame + 1;
    i = end;
  }
  std::ostringstream out;
  for (const Line& line : lines) {
    if (line.touch) {
      out << line.frame << " touch " << line.phase << line.rest << '\n';
    } else {
      out << line.text << '\n';
    }
  }
  return out.str();
}

}  // namespace TestSupport
