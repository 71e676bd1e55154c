#pragma once
// FilePath: the name of every engine data file, template and resource. The file
// name (lower case, at most 47 characters) is stored inline; the directory text
// is shared with every other path of the same directory through the
// DirectoryPool; the path's NameId is computed on first use and cached.
// Copying a path copies 48 bytes and one user count, never a string.
//
// Also here: the path-text helpers on WideString and NarrowString and the name
// of a cooked file.

#include <cstdint>
#include <string_view>

#include "engine/core/DirectoryPool.h"
#include "engine/core/NameId.h"
#include "engine/core/NarrowString.h"
#include "engine/core/WideString.h"

namespace ORV {

class MemoryArchive;

class FilePath {
 public:
  /// Bytes of the inline name, terminator included.
  static constexpr std::uint32_t kNameSize = 48;
  static constexpr std::uint32_t kMaxNameLength = kNameSize - 1;
  /// Longest directory text a path record may carry.
  static constexpr std::uint32_t kMaxDirectoryLength = 255;
  /// Size of the buffer toCString writes (directory text + name + terminator).
  static constexpr std::uint32_t kTextBufferSize = 256;
  /// Units of a source text that are looked at when a path is built from text.
  static constexpr std::uint32_t kMaxSourceUnits = 511;
  static constexpr std::uint32_t kIdNotComputed = 0xFFFFFFFFu;

  /// Empty name, no directory, id not computed.
  FilePath() = default;
  /// Copies the name and the id, shares the directory.
  FilePath(const FilePath& other);
  ~FilePath();

  /// Builds a path: '\' becomes '/', 'A'..'Z' lower case, runs of '/' collapse,
  /// the name is cut to its first 47 characters.
  static FilePath fromCString(const char* text);
  static FilePath fromWideString(const WideString& text);
  static FilePath copyConstruct(const FilePath& other) { return FilePath(other); }

  void assign(const FilePath& other);
  FilePath& operator=(const FilePath& other) {
    assign(other);
    return *this;
  }
  void assignCString(const char* text);
  void assignWideString(const WideString& text);

  /// The pool entry of a directory text with its user count + 1; null for an empty text.
  static DirectoryEntry* internDirectory(std::string_view directoryText);

  /// The NameId of directory text + name, computed once. The empty path has the
  /// id 0xbd49d10d, never the invalid id.
  NameId getNameId() const;
  /// The stored id, kIdNotComputed while not computed.
  std::uint32_t storedId() const { return m_id; }

  const char* name() const { return m_name; }
  std::uint32_t nameLength() const;
  /// The directory text, or "" without directory.
  const char* directoryText() const;
  std::uint32_t directoryLength() const;
  const DirectoryEntry* directory() const { return m_directory; }
  /// True without directory and name.
  bool isEmpty() const { return m_directory == nullptr && m_name[0] == 0; }

  /// Writes directory text + name, 0-terminated, into a buffer of kTextBufferSize bytes.
  void toCString(char* buffer) const;
  void copyToWideString(WideString& out) const;
  void copyToNarrowString(NarrowString& out) const;
  WideString toWideString() const;

  /// Replaces the name's extension (text after its last '.'); a leading '.' of
  /// extension is skipped. When the new name would exceed 47 characters, or the
  /// extension is empty, the name is left without extension.
  void changeExtension(const char* extension);

  /// Sets the path from the fields of a record as they stand (no folding):
  /// returns false and leaves the path empty when the directory is longer than
  /// kMaxDirectoryLength or the name longer than kMaxNameLength or either holds
  /// a 0 byte. id is stored as the path's id without recomputing it.
  bool setFromRecord(std::string_view directoryText, std::string_view name, std::uint32_t id);

  /// Reads or writes the record: u32 directory length, directory bytes, u32
  /// name length, name bytes, u32 path id (computed first when writing). An
  /// over-long field fails the archive and leaves the path empty.
  void serialize(MemoryArchive& archive);

  /// Same directory entry and name (directories are pooled by text).
  bool operator==(const FilePath& other) const;

 private:
  void buildFromBytes(const char* bytes, std::uint32_t count);
  void releaseDirectory();

  char m_name[kNameSize] = {};
  DirectoryEntry* m_directory = nullptr;
  mutable std::uint32_t m_id = kIdNotComputed;
};

/// Joins directory text and name into a buffer of FilePath::kTextBufferSize
/// bytes. A joined text of 256 characters or more stops the program.
void joinDirAndName(char* buffer, const char* directoryText, const char* name);
/// The path text followed by ".ckd".
WideString cookedFileName(const WideString& path);
/// A copy with every '\' turned into '/' and 'A'..'Z' folded to lower case.
WideString pathNormalized(const WideString& path);
void pathNormalize(WideString& path);
/// The normalised path up to and including its last '/', without a leading '/';
/// the shared empty string when it has no '/'.
WideString pathGetDirectory(const WideString& path);
/// The last component (after the last '/' or '\'), cut before its first '.'.
WideString pathGetBaseName(const WideString& path);
/// Normalises path and sets its extension: Level.ISC + "ckd" gives level.ckd,
/// + ".ckd" also level.ckd; dir.old/file + "ckd" gives dir.ckd (the last '.'
/// anywhere in the path counts).
void pathSetExtension(WideString& path, const WideString& extension);
/// The same on 8-bit text; a null extension only cuts after the last '.'.
void narrowPathSetExtension(NarrowString& path, const char* extension);

}  // namespace ORV
