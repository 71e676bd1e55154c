#pragma once
// LoadMode: why a placed object runs its load step (Pickable::onLoaded and the
// components' onOwnerLoaded).

#include <cstdint>

namespace ORV {

enum class LoadMode : std::uint32_t {
  /// The object was just read or created.
  First = 0,
  /// The object was read again over itself (its data changed).
  HotReload = 1,
  /// The object was put back from a checkpoint.
  CheckpointReload = 2,
};

}  // namespace ORV
