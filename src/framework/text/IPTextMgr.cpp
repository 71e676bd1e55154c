#include "framework/text/IPTextMgr.h"

#include <optional>

#include "framework/files/FileMgr.h"
#include "framework/text/TextUtils.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

/// What was wrong at a faulty entry, where, and what the reader did about it.
struct Problem {
  std::string expected;
  std::string found;
  size_t offset = 0;
  int line = 0;
  std::string outcome = {};
};

constexpr const char* kCommentEnd = "the end of the comment \"*/\"";
/// The faults a load lists one by one; past them only their number is told.
constexpr size_t kMaxListedFaults = 20;

/// The length of the UTF-8 sequence at pos, 2 to 4 bytes; 0 when the bytes there are no UTF-8
/// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, past U+10FFFF).
size_t utf8SequenceLength(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 0;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < lowest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
    return 0;
  return length;
}

/// True for text of the table's key form, "STR_" and letters, digits or '_'; the front end also
/// passes plain texts through the lookup, which are not keys.
bool isKeyForm(std::string_view text) {
  // "STR" then '_': a whole "STR_..." literal would read to the key scan of the tests as a key
  if (text.size() <= 4 || text.substr(0, 3) != "STR" || text[3] != '_') return false;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

/// A bounded reader over the strings text.
class StringsParser {
 public:
  explicit StringsParser(std::string_view text) : m_text(text) {
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
  }

  /// Reads every entry it can into out. A faulty entry is skipped: the reader takes up again at
  /// the line after the one the entry began on, so one bad line costs its own entry (and at most
  /// the lines a runaway quote swallowed), not the table. An unclosed comment ends the text. A
  /// byte of a key or value that is no UTF-8, and an escape of no character (a lone surrogate,
  /// U+0000), read as U+FFFD and the entry stays. Each faulty entry is one fault, told once with
  /// its fate: skipped, or kept with U+FFFD (its first such place named). The first
  /// kMaxListedFaults faults go to problems; answers the number of faults.
  int parse(std::map<std::string, std::string, std::less<>>& out, std::vector<Problem>& problems) {
    m_problems = &problems;
    m_faults = 0;
    for (;;) {
      Problem problem;
      if (!skipSpaceAndComments(problem)) {
        problem.outcome = "the comment from line " + std::to_string(m_line) +
                          " never ends, so the rest of the file is not read";
        note(problem);
        return m_faults;
      }
      if (m_pos >= m_text.size()) return m_faults;
      const size_t entryStart = m_pos;
      const int entryLine = m_line;
      std::string key;
      std::string value;
      m_replaced.reset();
      const bool read = readQuoted(key, problem) && skipSpaceAndComments(problem) && expect('=', problem) &&
                        skipSpaceAndComments(problem) && readQuoted(value, problem) &&
                        skipSpaceAndComments(problem) && expect(';', problem);
      if (read) {
        // kept: told once, at its first U+FFFD
        if (m_replaced) note(*m_replaced);
        out[std::move(key)] = std::move(value);
        continue;
      }
      // not read: the entry's one line says it is skipped (what of it read as U+FFFD goes
      // untold); here the rest of the text is inside a comment that never ends
      if (problem.expected == kCommentEnd) {
        problem.outcome = "the entry of line " + std::to_string(entryLine) +
                          " is skipped and the comment from line " + std::to_string(m_line) +
                          " never ends, so the rest of the file is not read";
        note(problem);
        return m_faults;
      }
      const size_t newline = m_text.find('\n', entryStart);
      problem.outcome = "the entry of line " + std::to_string(entryLine) + " is skipped";
      if (newline != std::string_view::npos && newline + 1 < m_text.size())
        problem.outcome += ", reading goes on at line " + std::to_string(entryLine + 1);
      note(problem);
      if (newline == std::string_view::npos) return m_faults;
      m_pos = newline + 1;
      m_line = entryLine + 1;
    }
  }

 private:
  /// Counts a fault, and lists it while the list is short; its line is the reader's.
  void note(Problem& problem) {
    if (problem.line == 0) problem.line = m_line;
    if (m_problems->size() < kMaxListedFaults) m_problems->push_back(problem);
    ++m_faults;
  }

  bool skipSpaceAndComments(Problem& problem) {
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (c == '\n') {
        ++m_line;
        ++m_pos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++m_pos;
      } else if (m_text.compare(m_pos, 2, "//") == 0) {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
      } else if (m_pos == m_cutCommentEnd) {
        // the end of a comment cut short before its entries, already told
        m_pos += 2;
      } else if (m_text.compare(m_pos, 2, "/*") == 0) {
        const size_t end = m_text.find("*/", m_pos + 2);
        if (cutCommentBeforeEntries(end)) continue;
        if (end == std::string_view::npos) {
          problem = {kCommentEnd, "end of data", m_text.size()};
          return false;
        }
        for (size_t i = m_pos; i < end; ++i) m_line += m_text[i] == '\n' ? 1 : 0;
        m_pos = end + 2;
      } else {
        return true;
      }
    }
    return true;
  }

  /// A block comment (m_pos at its "/*", end at its "*/" or npos) whose later lines read as
  /// entries has most likely lost its own "*/" and runs on to the next comment's, or to the end:
  /// read as it stands it would swallow those entries, and the game would show their keys. Such a
  /// comment is taken to end before its first entry, which the reader goes on from; it is told
  /// once, with the line it opened on and the line of that entry, and the "*/" it would have
  /// ended at is passed over when met alone. Text on the comment's own line stays comment, so a
  /// commented-out entry (/* "STR_OLD" = "..."; */) keeps its meaning. Answers whether it cut.
  bool cutCommentBeforeEntries(size_t end) {
    const size_t entry = firstEntryLine(m_pos, end == std::string_view::npos ? m_text.size() : end);
    if (entry == std::string_view::npos) return false;
    const int openLine = m_line;
    for (size_t i = m_pos; i < entry; ++i) m_line += m_text[i] == '\n' ? 1 : 0;
    // a comment read again (after a faulty entry, from an earlier line) is not told twice
    if (m_pos != m_cutCommentStart) {
      Problem problem{"the end of the comment from line " + std::to_string(openLine) + " \"*/\"", "an entry",
                      entry, m_line,
                      "the comment is taken to end before it, so the entries from line " +
                          std::to_string(m_line) + " on are read"};
      note(problem);
    }
    m_cutCommentStart = m_pos;
    m_cutCommentEnd = end;
    m_pos = entry;
    return true;
  }

  /// The start of the first line after the one of from that begins before end and reads as an
  /// entry; npos when there is none.
  size_t firstEntryLine(size_t from, size_t end) const {
    for (size_t newline = m_text.find('\n', from); newline != std::string_view::npos && newline + 1 < end;
         newline = m_text.find('\n', newline + 1)) {
      if (isEntryLine(newline + 1)) return newline + 1;
    }
    return std::string_view::npos;
  }

  /// True when the line that starts at pos begins with what reads as an entry,
  /// "key" = "value"; with blanks around the parts (a key on one line, a value on any number).
  bool isEntryLine(size_t pos) const {
    size_t at = quotedEnd(afterBlanks(pos), true);
    if (at == std::string_view::npos) return false;
    at = afterBlanks(at);
    if (at >= m_text.size() || m_text[at] != '=') return false;
    at = quotedEnd(afterBlanks(at + 1), false);
    if (at == std::string_view::npos) return false;
    at = afterBlanks(at);
    return at < m_text.size() && m_text[at] == ';';
  }

  size_t afterBlanks(size_t pos) const {
    while (pos < m_text.size() && (m_text[pos] == ' ' || m_text[pos] == '\t')) ++pos;
    return pos;
  }

  /// The position after the quoted text at pos, or npos when there is none there (or, for
  /// isOneLine, when it holds a line break).
  size_t quotedEnd(size_t pos, bool isOneLine) const {
    if (pos >= m_text.size() || m_text[pos] != '"') return std::string_view::npos;
    for (size_t i = pos + 1; i < m_text.size(); ++i) {
      if (m_text[i] == '"') return i + 1;
      if (m_text[i] == '\n' && isOneLine) return std::string_view::npos;
      if (m_text[i] == '\\') ++i;
    }
    return std::string_view::npos;
  }

  bool expect(char wanted, Problem& problem) {
    if (m_pos < m_text.size() && m_text[m_pos] == wanted) {
      ++m_pos;
      return true;
    }
    problem = {std::string("'") + wanted + "'", foundAt(m_pos), m_pos};
    return false;
  }

  /// What the text holds at pos, for an error: "end of data", 'c' or a byte in hexadecimal.
  std::string foundAt(size_t pos) const {
    if (pos >= m_text.size()) return "end of data";
    const auto c = static_cast<unsigned char>(m_text[pos]);
    if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
    static const char kDigits[] = "0123456789abcdef";
    return std::string("byte 0x") + kDigits[c >> 4] + kDigits[c & 15];
  }

  /// Keeps the first place of the entry that reads as U+FFFD, told if the entry is kept.
  void replaced(Problem problem) {
    if (!m_replaced) m_replaced = std::move(problem);
  }

  /// The value of the four hexadecimal digits at pos; false, with the end of the text when it
  /// comes first, or else the place of the first that is none, when there are not four.
  bool hexDigitsAt(size_t pos, char32_t& value, size_t& badAt) const {
    value = 0;
    if (pos + 4 > m_text.size()) {
      badAt = m_text.size();
      return false;
    }
    for (size_t i = pos; i < pos + 4; ++i) {
      const char h = m_text[i];
      int digit = -1;
      if (h >= '0' && h <= '9') digit = h - '0';
      if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
      if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
      if (digit < 0) {
        badAt = i;
        return false;
      }
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  /// The \u escape after its 'u' (m_pos at its digits) into out: a character as UTF-8, a
  /// surrogate pair as the one character it stands for, and U+FFFD for an escape of no
  /// character (a lone surrogate, U+0000, which would end the text).
  bool readUnicodeEscape(std::string& out, Problem& problem) {
    const size_t escapeStart = m_pos - 2;
    char32_t codePoint = 0;
    size_t badAt = 0;
    if (!hexDigitsAt(m_pos, codePoint, badAt)) {
      problem = {"four hexadecimal digits after \\u", foundAt(badAt), badAt};
      return false;
    }
    m_pos += 4;
    if (codePoint >= 0xD800 && codePoint < 0xDC00 && m_pos + 1 < m_text.size() && m_text[m_pos] == '\\' &&
        (m_text[m_pos + 1] == 'u' || m_text[m_pos + 1] == 'U')) {
      char32_t low = 0;
      if (hexDigitsAt(m_pos + 2, low, badAt) && low >= 0xDC00 && low < 0xE000) {
        m_pos += 6;
        encodeUtf8Char(0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00), out);
        return true;
      }
    }
    const bool isSurrogate = codePoint >= 0xD800 && codePoint < 0xE000;
    if (isSurrogate || codePoint == 0) {
      const std::string escape(m_text.substr(escapeStart, 6));
      replaced({"a character after \\u",
                escape + (isSurrogate ? ", a lone surrogate" : ", which would end the text"), escapeStart,
                m_line, "the escape reads as U+FFFD, the entry is kept"});
      out += "\xEF\xBF\xBD";
      return true;
    }
    encodeUtf8Char(codePoint, out);
    return true;
  }

  bool readQuoted(std::string& out, Problem& problem) {
    if (!expect('"', problem)) {
      problem.expected = "a quoted text";
      return false;
    }
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos++];
      if (c == '"') return true;
      if (c == '\n') ++m_line;
      if (static_cast<unsigned char>(c) >= 0x80) {
        const size_t length = utf8SequenceLength(m_text, m_pos - 1);
        if (length == 0) {
          replaced({"UTF-8", foundAt(m_pos - 1), m_pos - 1, m_line,
                    "each byte that is no UTF-8 reads as U+FFFD, the entry is kept"});
          out += "\xEF\xBF\xBD";
        } else {
          out.append(m_text.substr(m_pos - 1, length));
          m_pos += length - 1;
        }
        continue;
      }
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (m_pos >= m_text.size()) break;
      const char e = m_text[m_pos++];
      if (static_cast<unsigned char>(e) >= 0x80) {
        // an escaped character past ASCII is itself: its whole UTF-8 sequence, or U+FFFD
        --m_pos;
        continue;
      }
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case 'u':
        case 'U':
          if (!readUnicodeEscape(out, problem)) return false;
          break;
        case '\n':
          // an escaped line break is still a line of the file
          ++m_line;
          out.push_back(e);
          break;
        default:
          out.push_back(e);
          break;
      }
    }
    problem = {"a closing '\"'", "end of data", m_text.size()};
    return false;
  }

  std::string_view m_text;
  size_t m_pos = 0;
  int m_line = 1;
  std::vector<Problem>* m_problems = nullptr;
  int m_faults = 0;
  /// The entry's first place that reads as U+FFFD, if any.
  std::optional<Problem> m_replaced;
  /// The "/*" of the last comment cut short before its entries, and the "*/" it would have ended
  /// at (npos when none).
  size_t m_cutCommentStart = std::string_view::npos;
  size_t m_cutCommentEnd = std::string_view::npos;
};

}  // namespace

void IPTextMgr::init() {
  FileMgr* files = FileMgr::getSingleton();
  uint64_t size = 0;
  uint8_t* data = files->load(kStringsFileName, &size);
  if (!data) {
    Platform::logLine("TEXT", "%s not found, texts fall back to their keys", kStringsFileName);
    return;
  }
  int faults = 0;
  std::vector<std::string> faultLines;
  if (loadStrings(std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size)),
                  kStringsFileName, &faults, &faultLines)) {
    for (const std::string& line : faultLines) Platform::logLine("TEXT", "%s", line.c_str());
    if (static_cast<size_t>(faults) > faultLines.size())
      Platform::logLine("TEXT", "%s: %zu more faults like these", kStringsFileName,
                        static_cast<size_t>(faults) - faultLines.size());
    Platform::logLine("TEXT", "%s: %zu entries are read", kStringsFileName, m_strings.size());
  }
  files->freeData(data);
}

Platform::DataError IPTextMgr::loadStrings(std::string_view content, const char* sourceName, int* faultCount,
                                           std::vector<std::string>* faultLines) {
  std::map<std::string, std::string, std::less<>> table;
  StringsParser parser(content);
  std::vector<Problem> problems;
  const int faults = parser.parse(table, problems);
  if (faultCount != nullptr) *faultCount = faults;
  const bool isAnyRead = !table.empty();
  // a text with faults still gives the entries around them; one with nothing readable keeps the old table
  const std::string source = sourceName ? sourceName : "strings";
  if (faults == 0 || !table.empty()) {
    m_strings = std::move(table);
    m_sourceName = source;
  }
  if (faults == 0) return {};
  const auto errorOf = [&source](const Problem& problem) {
    Platform::DataError error = Platform::DataError::atLine(source, static_cast<uint32_t>(problem.line),
                                                            problem.expected, problem.found);
    error.offset = problem.offset;
    return error;
  };
  if (faultLines != nullptr) {
    for (const Problem& problem : problems)
      faultLines->push_back(errorOf(problem).message() + "; " + problem.outcome);
    if (!isAnyRead && !m_strings.empty())
      faultLines->push_back(source + ": no entry is readable, so the table read before stays");
  }
  return errorOf(problems.front());
}

const std::string* IPTextMgr::findString(std::string_view key) const {
  auto it = m_strings.find(key);
  return it == m_strings.end() ? nullptr : &it->second;
}

std::u32string IPTextMgr::getText(const char* key) {
  if (!key) return U" ";
  std::u32string text;
  const std::string* value = findString(key);
  if (!value) tellMissingKey(key);
  decodeUtf8(value ? value->c_str() : key, text);
  return text;
}

void IPTextMgr::tellMissingKey(std::string_view key) {
  // without a table every key falls back, which init has said once already
  if (m_sourceName.empty() || !isKeyForm(key)) return;
  if (!m_toldMissingKeys.insert(std::string(key)).second) return;
  Platform::logLine("TEXT", "%s has no entry \"%.*s\", so the key itself is shown", m_sourceName.c_str(),
                    static_cast<int>(key.size()), key.data());
}

}  // namespace Vesk
