#include "services/ContentPacks.h"

#include <filesystem>
#include <system_error>

#include "platform/system/Paths.h"

bool hasOkMarker(const std::string& archiveName) {
  const size_t slash = archiveName.rfind('/');
  const std::string name = slash == std::string::npos ? archiveName : archiveName.substr(slash + 1);
  if (name.empty()) return false;
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(Platform::Paths::documentsDir()) / (name + ".OK"),
                                 error);
}
