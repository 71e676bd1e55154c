/*
 * Makes a uniquely named folder under the system's temporary folder, writes files below it and
 * deletes the whole tree on destruction, where a failed removal is ignored.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace TestSupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so pattern holds the real name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path p = m_path / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

}  // namespace TestSupport
