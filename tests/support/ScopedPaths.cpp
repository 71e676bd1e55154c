#include "support/ScopedPaths.h"

#include "platform/system/Paths.h"

namespace TestSupport {

ScopedPaths::ScopedPaths(const std::filesystem::path& dataRoot, const std::filesystem::path& userDir)
    : m_savedDataRoot(Platform::Paths::dataRootOverride()),
      m_savedUserDir(Platform::Paths::userDirOverride()) {
  if (!dataRoot.empty()) Platform::Paths::setDataRoot(dataRoot.string());
  if (!userDir.empty()) Platform::Paths::setUserDir(userDir.string());
}

ScopedPaths::~ScopedPaths() {
  // the setters also forget the folders worked out from the test's paths
  Platform::Paths::setDataRoot(m_savedDataRoot);
  Platform::Paths::setUserDir(m_savedUserDir);
}

}  // namespace TestSupport
