#include "framework/text/BoundedJson.h"

#include <cstring>

namespace Vesk {

std::string BoundedJson::checkDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // an escape takes the next byte with it: "\"" does not end the string
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        return "at byte " + std::to_string(i) + ": arrays and objects nested deeper than " +
               std::to_string(maxDepth) + " levels";
    } else if ((c == ']' || c == '}') && depth > 0) {
      // a stray closer is the parser's to refuse; it must not let a later level in for free
      --depth;
    }
  }
  return std::string();
}

std::string BoundedJson::untagged(const char* what) {
  const char* cut = std::strstr(what, "] ");
  return cut ? std::string(cut + 2) : std::string(what);
}

}  // namespace Vesk
