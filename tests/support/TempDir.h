#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end.

#include <filesystem>
#include <string>

namespace TestSupport {

class TempDir final {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  /// Path of a file inside the folder.
  std::filesystem::path file(const std::string& name) const { return m_path / name; }
  /// Writes bytes to a file inside the folder (creating sub-folders) and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace TestSupport
