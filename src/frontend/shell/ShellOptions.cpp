/*
 * Reads the command line in one pass from left to right, then checks the rules that tie options to
 * one another. Each argument is split into a name and perhaps a value before a chain of
 * comparisons stores it in the options. The first problem ends the parse with false and a message,
 * so what was stored up to then stays in the result and should be used only after true. The usage
 * text is kept by hand beside the parser, so a new option has to be added to both.
 */
#include "frontend/shell/ShellOptions.h"

#include <charconv>
#include <string_view>

namespace {

// A frame number: decimal digits only, at least 1, at most a billion (well past any real run).
bool parseFrameNumber(std::string_view text, uint64_t& out) {
  // The zero refused further down matters to callers: a frames value of 0 stands for no limit. So
  // "1" and "1000000000" pass, while "0" and "1000000001" fail.
  constexpr uint64_t kMaxFrame = 1000000000;
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  uint64_t value = 0;
  // Too many digits for 64 bits come back as an error in ec, not as a wrapped number. The output
  // is written only once every check has passed, so a refused text leaves the caller's value
  // alone.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > kMaxFrame) return false;
  out = value;
  return true;
}

bool endsWithPng(std::string_view name) {
  // Five characters is the shortest name with something before the extension: "a.png" passes, a
  // bare ".png" does not. Mixed case such as "a.Png" is refused too.
  if (name.size() < 5) return false;
  std::string_view tail = name.substr(name.size() - 4);
  return tail == ".png" || tail == ".PNG";
}

}  // namespace

bool parseShellOptions(int argc, const char* const* argv, ShellOptions& out, std::string& error) {
  // Starts from the defaults, so nothing from an earlier parse into the same object survives.
  out = ShellOptions{};
  bool seenFrames = false;
  bool seenScript = false;
  bool seenData = false;
  bool seenUser = false;

  for (int i = 1; i < argc; ++i) {
    // A string_view must not be built from a null pointer. A null entry is read as empty text,
    // which matches no option and ends as an unknown one.
    std::string_view arg = argv[i] ? argv[i] : "";
    std::string_view name = arg;
    std::string_view value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Only the first equals sign splits: "--script=a=b" gives the name "--script" and the value
      // "a=b".
      size_t equals = arg.find('=');
      if (equals != std::string_view::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        hasInlineValue = true;
      }
    }
    // An option with a value must be named here as well as in the chain below; otherwise its
    // inline form is refused and its separate value is read as the next option.
    const bool takesValue = name == "--frames" || name == "--screenshot" || name == "--script" ||
                            name == "--data" || name == "--user";
    if (takesValue && !hasInlineValue) {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return false;
      }
      // Stepping the loop's own index consumes the value, so the next round starts at the argument
      // after it.
      value = argv[++i];
    } else if (!takesValue && hasInlineValue) {
      error = std::string(name) + " takes no value";
      return false;
    }

    // Each flag belongs to one option that may appear a single time. --screenshot has none because
    // its requests add up.
    auto once = [&](bool& seen) {
      if (seen) {
        error = std::string(name) + " given twice";
        return false;
      }
      seen = true;
      return true;
    };
    // Catches the inline form with nothing after the sign, as in "--data=", which the test for a
    // missing argument lets through.
    auto notEmpty = [&]() {
      if (value.empty()) {
        error = std::string(name) + " needs a value";
        return false;
      }
      return true;
    };

    if (name == "--help" || name == "-h") {
      out.help = true;
    } else if (name == "--headless") {
      out.headless = true;
    } else if (name == "--play-hub") {
      out.playHub = true;
    } else if (name == "--unpaced") {
      out.unpaced = true;
    } else if (name == "--draw-only-screenshots") {
      out.drawOnlyScreenshots = true;
    } else if (name == "--log-flights") {
      out.logFlights = true;
    } else if (name == "--frames") {
      if (!once(seenFrames)) return false;
      if (!parseFrameNumber(value, out.frames)) {
        error = "--frames wants a whole number of frames from 1, not \"" + std::string(value) + "\"";
        return false;
      }
    } else if (name == "--screenshot") {
      // The first colon ends the frame number, so the file name may hold more of them:
      // "12:C:/a.png" is frame 12 and file "C:/a.png".
      size_t colon = value.find(':');
      ScreenshotRequest request;
      if (colon == std::string_view::npos || !parseFrameNumber(value.substr(0, colon), request.frame)) {
        error = "--screenshot wants FRAME:FILE.png with FRAME from 1, not \"" + std::string(value) + "\"";
        return false;
      }
      request.file = std::string(value.substr(colon + 1));
      if (!endsWithPng(request.file)) {
        error = "--screenshot file \"" + request.file + "\" must be named *.png";
        return false;
      }
      out.screenshots.push_back(std::move(request));
    } else if (name == "--script") {
      if (!once(seenScript) || !notEmpty()) return false;
      out.scriptFile = value;
    } else if (name == "--data") {
      if (!once(seenData) || !notEmpty()) return false;
      out.dataDir = value;
    } else if (name == "--user") {
      if (!once(seenUser) || !notEmpty()) return false;
      out.userDir = value;
    } else {
      error = "unknown option \"" + std::string(arg) + "\" (try --help)";
      return false;
    }
  }

  // Checked after the loop so that the order of the options doesn't matter: --unpaced may come
  // before --headless.
  if (out.unpaced && !out.headless) {
    error = "--unpaced needs --headless (a window's frames keep to the display)";
    return false;
  }
  if (out.drawOnlyScreenshots && !out.headless) {
    error = "--draw-only-screenshots needs --headless (a window shows every frame)";
    return false;
  }
  // With no frame limit, any screenshot frame can be reached. With --frames 100, a request for
  // frame 100 passes and one for 101 is refused, since that picture would never be taken.
  if (out.frames > 0) {
    for (const ScreenshotRequest& request : out.screenshots) {
      if (request.frame > out.frames) {
        error = "--screenshot frame " + std::to_string(request.frame) + " comes after the last frame (" +
                std::to_string(out.frames) + ")";
        return false;
      }
    }
  }
  return true;
}

std::string shellUsage(const std::string& programName) {
  return "Usage: " + programName +
         " [options]\n"
         "  --headless               run with no display (SDL's offscreen video driver)\n"
         "  --frames N               stop after N frames\n"
         "  --screenshot FRAME:FILE  save frame FRAME (1 = the first) as a PNG picture; may repeat\n"
         "  --script FILE            replay touches, controller buttons and keys by frame number\n"
         "  --data DIR               the read-only game data\n"
         "  --user DIR               the folder for documents and caches\n"
         "  --play-hub               no menus: play the hub as a level\n"
         "  --unpaced                with --headless: draw each frame at once, not 60 a second\n"
         "  --draw-only-screenshots  with --headless: rasterise only the frames --screenshot saves\n"
         "  --log-flights            log each flight of the hero's and each Vell he takes (no creature's)\n"
         "  --help                   print this text\n"
         "\n"
         "Script lines (# starts a comment; frames count from 1; x, y in window pixels):\n"
         "  FRAME touch down|move|up|cancel X Y\n"
         "  FRAME button SLOT A|B|X|Y|PAUSE|LEFT|RIGHT|UP|DOWN|L|R down|up\n"
         "  FRAME key LEFT|RIGHT|UP|DOWN|SPACE|Z|RETURN|X|ESCAPE|R|PAGEUP|PAGEDOWN down|up\n"
         "  FRAME controller SLOT connect|disconnect\n"
         "Events of a frame happen before it is drawn, in file order. SLOT is 0 to 3;\n"
         "a button on a slot with no controller connects one first.\n";
}
