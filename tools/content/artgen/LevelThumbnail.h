#pragma once
// The level grid's thumbnails: an overview of a whole level drawn from its scene
// description (data/scenes/<level>.isc.json), as the level button shows it. The
// sky, the backdrop of the level's sub-scene in bands, every terrain piece in the
// colours of its textures (a closed piece filled, its edge along its outline; an
// open one as a line), the Vells as gold dots and the flag. Across, the level
// fits the picture; upwards it is stretched (at most five times) so that its
// steps and pits show.
//
// Depends on: the palette, the level looks (their textures take their colours), cairo,
// the terrain configurations the scene names
// (data/<config>.json), read with nlohmann::json.

#include <string>

#include "Palette.h"
#include "PngWriter.h"

namespace TavrinContent {

/// Draws the thumbnail of the scene description at scenePath into a width x height
/// picture; dataDir is the data sources' folder the scene's own paths and the looks
/// (dataDir/art/looks) are read from
/// (a path that leaves it is not read: its piece is drawn in stone, its sub-scene left
/// out). False with a message naming the file and what is wrong with it.
bool drawLevelThumbnail(const std::string& scenePath, const std::string& dataDir, const Palette& palette,
                        int width, int height, RgbaPicture& out, std::string& error);

}  // namespace TavrinContent
