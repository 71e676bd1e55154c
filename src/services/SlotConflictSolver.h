#pragma once
// SlotConflictSolver: merges two diverging versions of one save slot's record
// (the same slot changed on two machines) into one, without asking the player.
// The game's solver is TavrinConflictSolver.

#include <cstdint>
#include <memory>

namespace Vesk {

class SlotConflictSolver {
 public:
  SlotConflictSolver() = default;
  virtual ~SlotConflictSolver() = default;
  SlotConflictSolver(const SlotConflictSolver&) = delete;
  SlotConflictSolver& operator=(const SlotConflictSolver&) = delete;

  /// The merged record of the local bytes and the distant ones (null: none), a new
  /// buffer of the record's size owned by the caller; outSize is set to that size.
  virtual std::unique_ptr<std::uint8_t[]> mergeConflicts(const std::uint8_t* local, std::int32_t localLength,
                                                         const std::uint8_t* distant,
                                                         std::int32_t distantLength,
                                                         std::int32_t& outSize) = 0;
};

}  // namespace Vesk
