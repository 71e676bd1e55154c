#pragma once
// File: a framework resource holding one whole file in memory. load() finds the
// file through the file manager by its file name alone; a file that cannot be
// read leaves it not loaded (getContent answers null) and getLoadError says why.

#include <cstdint>
#include <string>

#include "framework/resources/Resource.h"
#include "platform/DataError.h"

namespace Vesk {

class File : public Resource {
 public:
  explicit File(const std::string& name);
  explicit File(const char* name);
  /// Releases the content when loaded.
  ~File() override;

  /// Reads the whole file through the file manager; offset := 0. A file that
  /// cannot be read stays not loaded, and getLoadError says why.
  void load() override;
  /// Why the last load failed (no error after a successful one).
  const Platform::DataError& getLoadError() const { return m_loadError; }
  /// = releaseData.
  void release() override { releaseData(); }
  /// Frees the content (size and offset are kept).
  void releaseData();

  bool isLoaded() const { return m_content != nullptr; }
  /// Byte count of the content; asserts "content" (the file must be loaded).
  virtual uint64_t getSize() const;
  /// Not supported on memory files: stops the program.
  virtual void open();
  /// Not supported on memory files: stops the program.
  virtual void close();
  /// Copies min(length, size - offset) bytes from the read position into destination and
  /// advances it; returns the count (0 at the end). Asserts "content".
  virtual uint64_t read(void* destination, uint64_t length);
  uint64_t getFileOffset() const { return m_offset; }
  /// Moves the read position; a position at or past the end stops the program.
  virtual void setFileOffset(uint64_t position);

  /// The content (null when not loaded); writes the size to outSize when given.
  const uint8_t* getContent(uint64_t* outSize) const;
  const std::string& getName() const { return m_name; }

 private:
  std::string m_name;
  uint8_t* m_content = nullptr;
  uint64_t m_size = 0;
  uint64_t m_offset = 0;
  Platform::DataError m_loadError;
};

}  // namespace Vesk
