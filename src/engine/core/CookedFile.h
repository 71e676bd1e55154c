#pragma once
// Loading the root object of a cooked file (the data path followed by ".ckd").
// The file is read whole into memory and the root object reads itself with the
// data flags (0x40). A missing file is a normal answer (no message here: the
// caller decides); a damaged or truncated file is logged once with the file
// name, the position and what was expected, and its object must not be used.

#include <cstdint>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/WideString.h"
#include "platform/Log.h"

namespace ORV {

enum class CookedLoadResult {
  Loaded,
  /// The cooked file cannot be opened.
  Missing,
  /// The data is damaged or truncated: the half-read root must be discarded.
  Damaged,
};

/// Reads the cooked file of dataPath into root (a default-constructed object)
/// with flags. defaultFactory serves polymorphic fields given no factory.
template <class Root>
CookedLoadResult loadCookedFile(const WideString& dataPath, Root& root,
                                std::uint32_t flags = SerializeFlags::kData,
                                const ClassFactoryMap* defaultFactory = nullptr) {
  CSerializerObjectBinaryFile serializer;
  if (!serializer.openPath(dataPath, true) || serializer.getArchive() == nullptr) return CookedLoadResult::Missing;
  serializer.setDefaultFactory(defaultFactory);
  root.serialize(serializer, flags);
  if (serializer.hasFailed()) {
    Platform::logLine("SERIAL", "damaged cooked file %s", serializer.getError().c_str());
    return CookedLoadResult::Damaged;
  }
  return CookedLoadResult::Loaded;
}

}  // namespace ORV
