#pragma once
// DataError: why a reader refused outside data (a cooked file, a picture, a
// sound, a font, a zip, a save, a script, a settings or strings file). Every
// reader answers one, and the caller logs it once and falls back; readers
// never log their own failures. Like std::error_code, it converts to true when
// it holds an error:
//
//   if (Platform::DataError error = Platform::decodePngFile(path, image)) {
//     Platform::logLine("TEXTURE", "%s", error.message().c_str());
//     ... placeholder texture
//   }
//
// A file that cannot be opened is Missing only when it does not exist; any
// other reason (a folder, no permission) is Unreadable, with the reason found.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct DataError {
  enum class Kind : std::uint8_t {
    /// No error: the data was read.
    None,
    /// The file does not exist.
    Missing,
    /// The file exists but cannot be opened or read.
    Unreadable,
    /// The bytes are not what the format allows.
    Damaged,
  };
  /// The offset of an error that has no position (the file as a whole).
  static constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};

  Kind kind = Kind::None;
  /// The file or source name ("memory" for bytes with no file).
  std::string file;
  /// Byte position of the fault in the file, or kNoOffset.
  std::uint64_t offset = kNoOffset;
  /// Line of the fault in a text file (from 1), or 0.
  std::uint32_t line = 0;
  /// What the reader expected ("a PNG signature", "at most 2 channels").
  std::string expected;
  /// What it found instead ("end of data", "6 channels", "Permission denied").
  std::string found;

  explicit operator bool() const { return kind != Kind::None; }
  bool isMissing() const { return kind == Kind::Missing; }

  /// "<file>: at byte <offset>: expected <expected>, found <found>", or
  /// "<file>:<line>: ..." for a line; absent parts are left out.
  std::string message() const;

  /// Bytes at offset of file that do not match what was expected.
  static DataError damaged(std::string file, std::uint64_t offset, std::string expected,
                           std::string found = {});
  /// A fault on line of a text file.
  static DataError atLine(std::string file, std::uint32_t line, std::string expected, std::string found = {});
  /// A file that cannot be opened or read, from the errno of the failed call:
  /// Missing for ENOENT and ENOTDIR, else Unreadable with the system's reason.
  static DataError cannotOpen(std::string file, int errnoValue);

  /// Reads the whole file at path into out: Missing, Unreadable (a folder too),
  /// or Damaged when it holds more than maxBytes (nothing is read then).
  static DataError readFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& out);
};

}  // namespace Platform
