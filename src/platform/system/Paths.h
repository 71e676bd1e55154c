#pragma once
// Where the program's files live on this host.
//
//   data root   read-only game content, a flat folder looked up by file name.
//               TAVRIN_DATA_DIR or setDataRoot(); else a "data" folder next to
//               the executable, in ../share/tavrin/data, or in the source tree.
//   documents   the player's writable folder (saves, downloaded packs):
//               $TAVRIN_USER_DIR/Documents, else $XDG_DATA_HOME/tavrin/Documents
//               (XDG_DATA_HOME defaults to ~/.local/share).
//   caches      $TAVRIN_USER_DIR/Caches, else $XDG_CACHE_HOME/tavrin
//               (XDG_CACHE_HOME defaults to ~/.cache).
//
// The answers are computed on first use and kept; the setters and reset() change
// them (options at start-up, tests). Safe to call from the unpacking thread.

#include <string>

namespace Platform {

class Paths final {
 public:
  Paths() = delete;

  /// The read-only data folder, without a trailing '/'. Not created.
  static std::string dataRoot();
  /// The documents folder, without a trailing '/'; created (with its parents) on first use.
  static std::string documentsDir();
  /// The caches folder, without a trailing '/'; created on first use.
  static std::string cachesDir();

  /// Path of a regular file named fileName directly inside the data root, or ""
  /// when there is none. fileName must be a bare name (no '/'); "." and ".." give "".
  static std::string findDataFile(const std::string& fileName);

  /// Overrides the data root (an option given on the command line). "" restores the default.
  static void setDataRoot(const std::string& dir);
  /// Overrides the user folder that holds Documents and Caches. "" restores the default.
  static void setUserDir(const std::string& dir);
  /// Forgets overrides and cached answers; the environment is read again on next use.
  static void reset();
  /// The data root set by setDataRoot, "" when none is.
  static std::string dataRootOverride();
  /// The user folder set by setUserDir, "" when none is.
  static std::string userDirOverride();
};

}  // namespace Platform
