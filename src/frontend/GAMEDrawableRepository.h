#pragma once
// GAMEDrawableRepository: the game's 415 drawables (ids 0 to 414), the pictures
// of the front end, each built from the game's catalogue at the first use of its
// id. The catalogue is not part of this build yet: every id answers none, which
// the drawable helpers report as "no drawable for that id".

#include "framework/views/DrawableRepository.h"

class GAMEDrawableRepository final : public Vesk::DrawableRepository {
 public:
  static constexpr int kDrawableCount = 415;

  /// Registers itself as the process-wide drawable repository.
  GAMEDrawableRepository() : DrawableRepository(kDrawableCount) {}

  /// The drawable of an id, or null (always, until the catalogue exists).
  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs& args) override;
};
