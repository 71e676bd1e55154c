#pragma once
// GAMETextureRepository: the game's 41 textures, each made from one file of the
// file repository: 0..7 the font pictures, 8..11 the launch pictures, 12 the
// tile sheet, 13..36 the menu pictures, 37 the splash logos, 38 the world icons,
// 39 the popup and 40 the controller pad. Textures filter linearly without
// blending mipmap levels.

#include "framework/graphics/TextureRepository.h"

class GAMETextureRepository final : public Vesk::TextureRepository {
 public:
  static constexpr int kTextureCount = 41;

  /// Registers itself as the process-wide texture repository and factory.
  GAMETextureRepository() : TextureRepository(kTextureCount) {}

  /// The file index of a texture, or -1 outside the table.
  int getFileId(int index) override { return fileIdOf(index); }
  static int fileIdOf(int index);
  /// A texture of the current renderer for the entry's file, not loaded; null for an
  /// index outside the table or without a renderer.
  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs& args) override;
};
