#include "support/DataFolder.h"

#include "platform/system/Paths.h"

namespace TestSupport {

DataFolder::DataFolder() {
  std::filesystem::create_directories(data());
  std::filesystem::create_directories(user());
  Platform::Paths::setDataRoot(data().string());
  Platform::Paths::setUserDir(user().string());
}

DataFolder::~DataFolder() { Platform::Paths::reset(); }

std::filesystem::path DataFolder::write(const std::string& name, const std::string& bytes) const {
  return m_dir.write("data/" + name, bytes);
}

std::filesystem::path DataFolder::write(const std::string& name,
                                        const std::vector<std::uint8_t>& bytes) const {
  return write(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace TestSupport
