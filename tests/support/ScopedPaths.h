#pragma once
// ScopedPaths: points the data root and the user folder (Platform::Paths) at a test's
// own folders for as long as the guard lives, and puts back the paths it found when it
// goes, however the test leaves its scope (a failed ASSERT returns early). Every test
// that sets the paths does so through this guard or a fixture holding one (DataFolder,
// the engine and front-end fixtures); the leftover-state check fails a test that leaves
// them set for the next one.
//
//   TestSupport::TempDir dir;
//   TestSupport::ScopedPaths paths(dir.path() / "data", dir.path() / "user");
//   TestSupport::ScopedPaths userOnly({}, dir.path());   // the data root stays as it is

#include <filesystem>
#include <string>

namespace TestSupport {

class ScopedPaths final {
 public:
  /// Sets the data root and the user folder; an empty path leaves that one as it is.
  explicit ScopedPaths(const std::filesystem::path& dataRoot, const std::filesystem::path& userDir = {});
  ~ScopedPaths();
  ScopedPaths(const ScopedPaths&) = delete;
  ScopedPaths& operator=(const ScopedPaths&) = delete;

 private:
  std::string m_savedDataRoot;
  std::string m_savedUserDir;
};

}  // namespace TestSupport
