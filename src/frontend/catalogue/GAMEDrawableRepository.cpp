/*
 * Picks the way to build a drawable from the range its id falls in: a table row becomes a
 * sub-image, a higher id goes to the hand-built composites.
 */
#include "frontend/catalogue/GAMEDrawableRepository.h"

#include "framework/views/SubImage.h"
#include "frontend/catalogue/GAMEHandBuiltDrawables.h"
#include "frontend/catalogue/GAMESubImageTable.h"

Vesk::Resource* GAMEDrawableRepository::createResource(int index, const Vesk::ResourceArgs& args) {
  if (index >= 0 && index < kGAMESubImageCount) {
    // The range test above keeps this index inside the table.
    const GAMESubImageRecord& r = kGAMESubImages[index];
    auto* image = new Vesk::SubImage(r.texture, r.left, r.top, r.right, r.bottom, r.anchorX, r.anchorY);
    // Rows of scale (1, 1) keep the drawable's default scale.
    if (r.scaleX != 1.0f || r.scaleY != 1.0f) image->setScale(r.scaleX, r.scaleY);
    return image;
  }
  if (index >= GAMEHandBuiltDrawables::kFirstId && index <= GAMEHandBuiltDrawables::kLastId) {
    return GAMEHandBuiltDrawables::build(index);
  }
  return nullptr;
}
