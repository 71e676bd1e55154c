/*
 * Forwards plain C-style calls to the CrossPromoNative singleton. Incoming texts pass through
 * str() first, so null and malformed UTF-8 both reach the native side as an empty string. Calls
 * that act on one given path answer false for an empty one without asking the singleton, while the
 * setters and date calls pass the empty string on.
 */
#include "services/online/CrossPromoBridges.h"

#include <string>

#include "services/online/CrossPromoNative.h"

namespace {

// The lead byte gives the number of continuation bytes and the smallest code that needs that
// length. A longer form than needed is refused: C0 80 decodes to 0, below the minimum 0x80.
bool isValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, minimum = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, minimum = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, minimum = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a text cut off inside a character
    // stops here before any read past the end.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// A C text as a string read as UTF-8; null or invalid text is no string (empty).
std::string str(const char* text) {
  if (!text) return {};
  std::string value(text);
  return isValidUtf8(value) ? value : std::string();
}

CrossPromoNative& native() { return CrossPromoNative::getInstance(); }

}  // namespace

bool cpIsFileExists(const char* path) {
  const std::string value = str(path);
  return !value.empty() && native().isFileExists(value);
}

const char* cpGetFilePath() {
  // The returned pointer needs storage that outlives the call, and one string per thread keeps
  // callers on different threads from overwriting each other's text.
  thread_local std::string s_path;
  s_path = native().getFilePath();
  return s_path.c_str();
}

// Callers count page types from 1 and the native side from 0: 3 becomes 2, 0 becomes -1, and -1
// stays -1.
void cpCheckAvailableContent(int type) { native().checkAvailableContent(type >= 0 ? type - 1 : type); }

bool cpIsNewDataAvailable(const char* serverDate, const char* path) {
  return native().isNewDataAvailable(str(serverDate), str(path));
}

double cpGetTimeFromDateStr(const char* date) { return native().getTimeFromDateStr(str(date)); }
void cpSetAppName(const char* name) { native().setAppName(str(name)); }
void cpSetAppVersion(const char* version) { native().setAppVersion(str(version)); }
void cpSetStore(const char* store) { native().setStore(str(store)); }
void cpSetLang(const char* language) { native().setLang(str(language)); }

bool cpDeleteZipfile(const char* path) {
  const std::string value = str(path);
  return !value.empty() && native().deleteZipfile(value);
}

bool cpCopyDefaultFileTo(const char* path) {
  const std::string value = str(path);
  return !value.empty() && native().copyDefaultFileTo(value);
}

void cpSetUpdateTimeInterval(int seconds) { native().setUpdateTimeInterval(seconds); }
void cpSetGameParams(const char* text) { native().setGameParams(str(text)); }
void cpSetOrientationParam(int orientation) { native().setOrientationParam(orientation); }
std::uint64_t cpFreeDiskspace() { return native().freeDiskspace(); }
std::uint64_t cpUint64FromString(const char* text) { return CrossPromoNative::uint64FromString(str(text)); }
void cpClearCache() { native().clearCache(); }
