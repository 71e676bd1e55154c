/*
 * Turns a colour recipe into a Colour by recursive descent over the text. A single position moves
 * forward as the parts are read, and nested recipes come from colour() calling itself. Each
 * failing step returns false at once and leaves its message and the position behind, from which
 * read() builds the error. Plain names are looked up in the palette and "@" names through the
 * caller's function.
 */
#include "ColourRecipe.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace TavrinContent {

namespace {

/// Recipes nest no deeper than this: a deeper one is a fault of the file, not a look.
constexpr int kMaxDepth = 16;

class RecipeReader {
 public:
  RecipeReader(const std::string& text, const Palette& palette, const OwnColour& own)
      : m_text(text), m_palette(palette), m_own(own) {}

  // Text after a complete recipe is an error too: "leaf x" reads leaf, then fails on "x" at
  // character 6. By then out is already written, so callers can't rely on it being unchanged after
  // false.
  bool read(Colour& out, std::string& error) {
    if (!colour(out, 0)) {
      error = m_error + " at character " + std::to_string(m_at + 1);
      return false;
    }
    skipSpaces();
    if (m_at != m_text.size()) {
      error = "unexpected " + shownCharacter() + " at character " + std::to_string(m_at + 1);
      return false;
    }
    return true;
  }

 private:
  /// The character at m_at as a message shows it, on one line: in double quotes when it is
  /// printable ASCII, else its bytes (a UTF-8 character's lead and following bytes) as \xNN.
  std::string shownCharacter() const {
    // Needs m_at to be inside the text; read() calls this only after checking that.
    const auto lead = static_cast<unsigned char>(m_text[m_at]);
    if (lead >= 0x20 && lead < 0x7F && lead != '"' && lead != '\\')
      return std::string("\"") + char(lead) + "\"";
    std::string shown;
    static const char kDigits[] = "0123456789abcdef";
    std::size_t at = m_at;
    do {
      const auto byte = static_cast<unsigned char>(m_text[at++]);
      shown += std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
    } while (lead >= 0xC0 && at < m_text.size() && at < m_at + 4 &&
             (static_cast<unsigned char>(m_text[at]) & 0xC0) == 0x80);
    return shown;
  }

  void skipSpaces() {
    while (m_at < m_text.size() && m_text[m_at] == ' ') ++m_at;
  }

  // Returns false so that a caller can record the message and leave in one statement.
  bool fail(const std::string& message) {
    m_error = message;
    return false;
  }

  // Returns an empty string, not an error, when no letter, digit or underscore follows the spaces.
  std::string word() {
    skipSpaces();
    const std::size_t start = m_at;
    while (m_at < m_text.size() &&
           (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_'))
      ++m_at;
    return m_text.substr(start, m_at - start);
  }

  bool expect(char c) {
    skipSpaces();
    if (m_at >= m_text.size() || m_text[m_at] != c) return fail(std::string("expected \"") + c + "\"");
    ++m_at;
    return true;
  }

  /// Reads a share from lowest to 1.
  bool number(double& out, double lowest) {
    skipSpaces();
    const char* start = m_text.c_str() + m_at;
    char* end = nullptr;
    out = std::strtod(start, &end);
    if (end == start || !std::isfinite(out)) return fail("expected a number");
    m_at += std::size_t(end - start);
    if (out < lowest || out > 1.0)
      return fail(lowest < 0.0 ? "a share of shade goes from -1 to 1" : "a share of mix goes from 0 to 1");
    return true;
  }

  bool colour(Colour& out, int depth) {
    if (depth > kMaxDepth) return fail("the recipe nests too deep");
    skipSpaces();
    const bool isOwn = m_at < m_text.size() && m_text[m_at] == '@';
    if (isOwn) ++m_at;
    const std::size_t start = m_at;
    const std::string name = word();
    if (name.empty()) return fail("expected a colour");
    if (isOwn) {
      const Colour* c = m_own(name);
      if (c == nullptr) {
        // Steps back to the name, so that the message points at its start and not past its end.
        m_at = start;
        return fail("the look has no colour \"" + name + "\" before this one");
      }
      out = *c;
      return true;
    }
    skipSpaces();
    // The bracket alone tells a recipe from a palette colour, so a palette colour may even be
    // called "mix".
    if (m_at >= m_text.size() || m_text[m_at] != '(') {
      const Colour* c = m_palette.find(name);
      if (c == nullptr) {
        m_at = start;
        return fail("the palette has no colour \"" + name + "\"");
      }
      out = *c;
      return true;
    }
    ++m_at;
    if (name == "mix") {
      Colour a;
      Colour b;
      double amount = 0;
      // The order of these calls is the grammar, and the first failure stops the chain with its
      // own message and position.
      if (!colour(a, depth + 1) || !expect(',') || !colour(b, depth + 1) || !expect(',') ||
          !number(amount, 0.0) || !expect(')'))
        return false;
      out = a.towards(b, amount).withAlpha(1.0);
      return true;
    }
    if (name == "shade") {
      Colour a;
      double amount = 0;
      if (!colour(a, depth + 1) || !expect(',') || !number(amount, -1.0) || !expect(')')) return false;
      out = a.shade(amount);
      return true;
    }
    m_at = start;
    return fail("no recipe \"" + name + "\" (mix or shade)");
  }

  // References to the caller's arguments, so a reader must not outlive them.
  const std::string& m_text;
  const Palette& m_palette;
  const OwnColour& m_own;
  std::size_t m_at = 0;
  std::string m_error;
};

}  // namespace

bool readColourRecipe(const std::string& text, const Palette& palette, const OwnColour& own, Colour& out,
                      std::string& error) {
  return RecipeReader(text, palette, own).read(out, error);
}

}  // namespace TavrinContent
