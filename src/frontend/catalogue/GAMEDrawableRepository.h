#pragma once
// GAMEDrawableRepository: the game's 415 drawables (ids 0 to 414), the pictures
// of the front end, each built from the catalogue at the first use of its id:
// 0 to 247 are sub-images of the table in GAMESubImageTable.h, 248 to 414 the
// composite drawables of GAMEHandBuiltDrawables. Any other id gives none.
//
// Depends on: the texture repository (sub-images use their texture by index) and
// this repository itself (composites use the ids they show, building them first).

#include "framework/views/DrawableRepository.h"

class GAMEDrawableRepository final : public Vesk::DrawableRepository {
 public:
  static constexpr int kDrawableCount = 415;

  /// Registers itself as the process-wide drawable repository.
  GAMEDrawableRepository() : DrawableRepository(kDrawableCount) {}

  /// The drawable of an id, a new object handed to the repository; null outside 0..414.
  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs& args) override;
};
