#include "framework/text/IPTextMgr.h"

#include "framework/files/FileMgr.h"
#include "framework/text/TextUtils.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

/// What was wrong at a faulty entry and where.
struct Problem {
  std::string expected;
  std::string found;
  size_t offset = 0;
  int line = 0;
};

constexpr const char* kCommentEnd = "the end of the comment \"*/\"";

/// A bounded reader over the strings text.
class StringsParser {
 public:
  explicit StringsParser(std::string_view text) : m_text(text) {
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
  }

  /// Reads every entry it can into out. A faulty entry is skipped: the reader takes up again at
  /// the line after the one the entry began on, so one bad line costs its own entry (and at most
  /// the lines a runaway quote swallowed), not the table. An unclosed comment ends the text. The
  /// first fault goes to first; answers the number of faults.
  int parse(std::map<std::string, std::string, std::less<>>& out, Problem& first) {
    int faults = 0;
    const auto fault = [&](Problem& problem) {
      problem.line = m_line;
      if (faults++ == 0) first = problem;
    };
    for (;;) {
      Problem problem;
      if (!skipSpaceAndComments(problem)) {
        fault(problem);
        return faults;
      }
      if (m_pos >= m_text.size()) return faults;
      const size_t entryStart = m_pos;
      const int entryLine = m_line;
      std::string key;
      std::string value;
      const bool read = readQuoted(key, problem) && skipSpaceAndComments(problem) && expect('=', problem) &&
                        skipSpaceAndComments(problem) && readQuoted(value, problem) &&
                        skipSpaceAndComments(problem) && expect(';', problem);
      if (read) {
        out[std::move(key)] = std::move(value);
        continue;
      }
      fault(problem);
      // the rest of the text is inside a comment that never ends
      if (problem.expected == kCommentEnd) return faults;
      const size_t newline = m_text.find('\n', entryStart);
      if (newline == std::string_view::npos) return faults;
      m_pos = newline + 1;
      m_line = entryLine + 1;
    }
  }

 private:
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
      } else if (m_text.compare(m_pos, 2, "/*") == 0) {
        const size_t end = m_text.find("*/", m_pos + 2);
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

  bool readQuoted(std::string& out, Problem& problem) {
    if (!expect('"', problem)) {
      problem.expected = "a quoted text";
      return false;
    }
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos++];
      if (c == '"') return true;
      if (c == '\n') ++m_line;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (m_pos >= m_text.size()) break;
      const char e = m_text[m_pos++];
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
        case 'U': {
          if (m_pos + 4 > m_text.size()) {
            problem = {"four hexadecimal digits after \\u", "end of data", m_text.size()};
            return false;
          }
          char32_t codePoint = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_pos++];
            int digit = -1;
            if (h >= '0' && h <= '9') digit = h - '0';
            if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
            if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
            if (digit < 0) {
              problem = {"four hexadecimal digits after \\u", foundAt(m_pos - 1), m_pos - 1};
              return false;
            }
            codePoint = codePoint * 16 + static_cast<char32_t>(digit);
          }
          encodeUtf8Char(codePoint, out);
          break;
        }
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
  if (const Platform::DataError error =
          loadStrings(std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size)),
                      kStringsFileName, &faults)) {
    Platform::logLine("TEXT", "%s; the faulty entry is skipped, %zu entries are read",
                      error.message().c_str(), m_strings.size());
    if (faults > 1)
      Platform::logLine("TEXT", "%s: %d more faulty entries skipped", kStringsFileName, faults - 1);
  }
  files->freeData(data);
}

Platform::DataError IPTextMgr::loadStrings(std::string_view content, const char* sourceName,
                                           int* faultCount) {
  std::map<std::string, std::string, std::less<>> table;
  StringsParser parser(content);
  Problem problem;
  const int faults = parser.parse(table, problem);
  if (faultCount != nullptr) *faultCount = faults;
  // a text with faults still gives the entries around them; one with nothing readable keeps the old table
  if (faults == 0 || !table.empty()) m_strings = std::move(table);
  if (faults == 0) return {};
  Platform::DataError error =
      Platform::DataError::atLine(sourceName ? sourceName : "strings", static_cast<uint32_t>(problem.line),
                                  std::move(problem.expected), std::move(problem.found));
  error.offset = problem.offset;
  return error;
}

const std::string* IPTextMgr::findString(std::string_view key) const {
  auto it = m_strings.find(key);
  return it == m_strings.end() ? nullptr : &it->second;
}

std::u32string IPTextMgr::getText(const char* key) {
  if (!key) return U" ";
  std::u32string text;
  const std::string* value = findString(key);
  decodeUtf8(value ? value->c_str() : key, text);
  return text;
}

}  // namespace Vesk
