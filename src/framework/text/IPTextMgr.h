#pragma once
// IPTextMgr: the text manager over the game's localized strings table, the file
// "Localizable.strings" of the data folder (UTF-8):
//
//   /* a comment */  // another comment
//   "STR_LANG" = "en";
//   "STR_CONNECTION_FAILED_TITLE" = "Connection failed\n";
//
// Escapes in keys and values: \" \\ \n \t \r and \uXXXX (a surrogate pair, \ud83d\ude00,
// is the one character it stands for); any other escaped character is itself. A key missing
// from the table is answered with the key itself, as the platform's lookup does, and a key
// of the table's form ("STR_...") is named in the log the first time it is asked for. A
// byte of a key or value that is no UTF-8 (escaped or not), and an escape of no character
// (a lone surrogate; \u0000, which would cut the text short), read as U+FFFD (the entry
// stays), and are named with their line. A block comment whose later lines read as entries
// is taken to end before the first of them (it lost its "*/"); one with none that is never
// closed ends the table there. The log tells each faulty entry's fate once.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text/TextMgr.h"
#include "platform/DataError.h"

namespace Vesk {

class IPTextMgr final : public TextMgr {
 public:
  static constexpr const char* kStringsFileName = "Localizable.strings";

  IPTextMgr() = default;

  /// Reads the strings file through the file manager (which must exist). A missing
  /// file leaves the table empty; each fault is logged with its line and what became of
  /// it (the entry skipped, the rest of the file not read, U+FFFD read in the entry kept).
  void init() override;
  /// The localized text of a key; the key itself when the table lacks it; " " for no key.
  /// Once a table is read, a key of the form "STR_<letters, digits, _>" that it lacks is
  /// logged the first time it is asked for; other texts (the game passes plain texts such as
  /// "00:00:00" through) come back unchanged and untold.
  std::u32string getText(const char* key) override;

  /// Replaces the table with the one parsed from content. A faulty entry is skipped and
  /// the reader takes up again at the next line, so the entries before and after it stay;
  /// the error names the source, the line and the byte of the first fault, and faultCount
  /// (when given) receives the number of faults and faultLines (when given) a line for
  /// each of the first 20, "<source>:<line>: expected ..., found ...; <what became of it>".
  /// A text with no readable entry at all leaves the table as it was.
  Platform::DataError loadStrings(std::string_view content, const char* sourceName, int* faultCount = nullptr,
                                  std::vector<std::string>* faultLines = nullptr);
  /// The UTF-8 value of a key, or null.
  const std::string* findString(std::string_view key) const;
  size_t getStringCount() const { return m_strings.size(); }

 private:
  /// Logs a key of the table's form that the table lacks, once a run.
  void tellMissingKey(std::string_view key);

  std::map<std::string, std::string, std::less<>> m_strings;
  /// The source of the table read; empty while none is (the missing file is told by init).
  std::string m_sourceName;
  /// The keys already told missing, so each is told once a run.
  std::set<std::string, std::less<>> m_toldMissingKeys;
};

}  // namespace Vesk
