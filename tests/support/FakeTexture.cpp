/*
 * Counts loads and releases and logs them with deletion, so tests can check the order of texture
 * handling without GL.
 */
#include "support/FakeTexture.h"

#include "framework/files/FileRepository.h"

namespace TestSupport {

FakeTexture::FakeTexture(std::string name, int fileIndex, bool mipmaps, std::vector<std::string>* log,
                         int width, int height)
    : m_name(std::move(name)),
      m_fileIndex(fileIndex),
      m_mipmaps(mipmaps),
      m_log(log),
      m_width(static_cast<uint16_t>(width)),
      m_height(static_cast<uint16_t>(height)) {}

// Deletion is logged too, so a log passed in must outlive the texture.
FakeTexture::~FakeTexture() { note("delete"); }

void FakeTexture::load() {
  ++loads;
  note("load");
}

void FakeTexture::release() {
  ++releases;
  note("release");
}

std::string FakeTexture::getResourceName() const {
  // The repository is asked only for a nameless texture with an index; with -1 the empty name is
  // returned.
  if (m_name.empty() && m_fileIndex >= 0) return Vesk::getFileRepository()->getFileNameString(m_fileIndex);
  return m_name;
}

std::string FakeTexture::describe() const {
  return m_name.empty() ? "#" + std::to_string(m_fileIndex) : m_name;
}

void FakeTexture::note(const char* what) const {
  if (m_log) m_log->push_back(std::string(what) + " " + describe());
}

}  // namespace TestSupport
