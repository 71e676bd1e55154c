#pragma once
// Loading the root object of a cooked file (the data path followed by ".ckd").
// The file is read whole into memory and the root object reads itself with the
// data flags (0x40). Nothing is logged here: the error comes back to the
// caller, which logs it once. A file that does not exist is Missing (often a
// normal answer); one that cannot be read is Unreadable; damaged or truncated
// data is Damaged, with the file name, the position and what was expected, and
// the half-read root must not be used.

#include <cstdint>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/WideString.h"
#include "platform/DataError.h"

namespace ORV {

/// Reads the cooked file of dataPath into root (a default-constructed object)
/// with flags. defaultFactory serves polymorphic fields given no factory.
template <class Root>
Platform::DataError loadCookedFile(const WideString& dataPath, Root& root,
                                   std::uint32_t flags = SerializeFlags::kData,
                                   const ClassFactoryMap* defaultFactory = nullptr) {
  CSerializerObjectBinaryFile serializer;
  if (!serializer.openPath(dataPath, true)) return serializer.getDataError();
  serializer.setDefaultFactory(defaultFactory);
  root.serialize(serializer, flags);
  return serializer.getDataError();
}

}  // namespace ORV
