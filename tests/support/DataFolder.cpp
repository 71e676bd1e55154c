/*
 * Creates the two folders in the temporary directory before the paths are pointed at them, and
 * writes test files under data.
 */
#include "support/DataFolder.h"

namespace TestSupport {

namespace {

std::filesystem::path madeFolder(const std::filesystem::path& path) {
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

// m_dir is declared before m_paths, so the directory exists here and outlives the paths.
DataFolder::DataFolder() : m_paths(madeFolder(m_dir.path() / "data"), madeFolder(m_dir.path() / "user")) {}

std::filesystem::path DataFolder::write(const std::string& name, const std::string& bytes) const {
  return m_dir.write("data/" + name, bytes);
}

std::filesystem::path DataFolder::write(const std::string& name,
                                        const std::vector<std::uint8_t>& bytes) const {
  return write(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace TestSupport
