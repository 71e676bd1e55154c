#pragma once
// FileOps: the few whole-file operations the save files need on folders of their
// own (a cloud container stands for one on this host): write a file through a
// temporary file renamed over it, list a folder's files, move a file without
// replacing another, give a file a second name to set it aside, remove one.
// Reading is DataError::readFile (bounded). Supports: POSIX file systems; a move
// across file systems is a copy written through a temporary file, then the source
// removed. Two processes may write one document at once: each write holds a lock
// (flock) on its own temporary file, so neither removes the other's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform::FileOps {

/// Whether path is an existing folder.
bool isFolder(const std::string& path);
/// Whether path is an existing regular file.
bool isFile(const std::string& path);
/// Creates the folder (and its parents); true when it exists afterwards.
bool makeFolder(const std::string& path);
/// The names of the regular files directly inside folder, sorted; none when it cannot be listed.
std::vector<std::string> listFiles(const std::string& folder);
/// Puts the written temporary file in the place of path; true when it stands there (errno says
/// why not).
using CommitFile = std::function<bool(const std::string& tempPath, const std::string& path)>;
/// Replaces path with size bytes: written to a temporary file of the same folder,
/// flushed, then renamed over path (by commit, when given). On false the previous file is
/// untouched, and why (when given) says which step failed and the system's reason ("no
/// temporary file: Read-only file system"). The temporary file is "<path>.tmp-" and six
/// letters or digits (mkstemp's), locked from its making until after the commit. First the
/// write removes the temporary files of path that an earlier write killed half way left (a
/// crash, a file-size limit): path's own only, never another file's, and never one a live
/// write holds (another process writing the same document).
bool writeAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                     std::string* why = nullptr, const CommitFile& commit = {});

/// Whatever holds a name, the name itself (a link is not followed).
struct NameHolder {
  enum class Kind {
    /// Nothing: the name is free.
    None,
    /// A regular file.
    File,
    /// A folder, a link (even one to a file) or anything else that is not a regular file.
    Other,
  };
  Kind kind = Kind::None;
  /// For a file: which file it is (two names of one file answer the same).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  /// For a file: when its bytes were last written, in nanoseconds since 1970.
  std::int64_t modifiedNs = 0;

  bool isSameFileAs(const NameHolder& other) const {
    return kind == Kind::File && other.kind == Kind::File && device == other.device && inode == other.inode;
  }
};
/// What holds path. A name that cannot be looked at (a folder that cannot be searched) counts as
/// held by Other.
NameHolder holderOf(const std::string& path);

/// What setAside did.
enum class SetAside {
  /// keptPath names the file now.
  Kept,
  /// Nothing is at path: there is nothing to set aside.
  Gone,
  /// Something holds keptPath already; nothing changed.
  NameTaken,
  /// Nothing changed; why says what failed and the system's reason.
  Failed,
};
/// Sets the file at path aside under keptPath (a free name in the same folder) without copying
/// it, so at any size and with no room on the disk: a hard link, so path too still names the
/// file, whole, until a write puts a new file in its place (writeAtomically renames over it)
/// and keptPath alone holds the old one. Where the file system has no hard links the file is
/// renamed instead, and path is free. Never replaces what holds keptPath (a file, a folder, a
/// link); a folder at path is refused (Failed).
SetAside setAside(const std::string& path, const std::string& keptPath, std::string* why = nullptr);

/// Moves the file from to to; refuses (false) when to exists already or from is
/// not a file. On false both stay as they were.
bool moveFile(const std::string& from, const std::string& to);
/// Removes a file; true when it is gone afterwards.
bool removeFile(const std::string& path);

}  // namespace Platform::FileOps
