#pragma once
// A temporary data root and user folder for one test: Paths points at
// <temp>/data and <temp>/user while it exists, and back at what it pointed at
// before when it goes (a ScopedPaths).
// Data files are found by their name alone (the data folder is flat).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace TestSupport {

class DataFolder final {
 public:
  DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  /// Writes a file under the data root (sub-folders are made) and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;
  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::filesystem::path data() const { return m_dir.path() / "data"; }
  std::filesystem::path user() const { return m_dir.path() / "user"; }
  /// The temporary folder holding both.
  const TempDir& root() const { return m_dir; }

 private:
  TempDir m_dir;
  ScopedPaths m_paths;
};

}  // namespace TestSupport
