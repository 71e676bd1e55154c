#pragma once
// What the character tool writes for a character <name>, flat in two folders (the
// pictures straight into the game's data folder, the descriptions beside them for cooking):
//   <name>.png, <variant>.png          the cut-out textures (one per look)
//   <name>.skl.json                    the skeleton, with the character's polylines
//   <name>.pbk.json, <variant>.pbk.json  the patch banks (one template, named <name>)
//   <name>_<animation>.anm.json        one track per animation
//   <actor>.act.json                   the actor templates made from other actor descriptions
// The JSON files are descriptions the content tool (tavrin-cook) cooks. A file whose
// content is unchanged is not written again, so the build cooks again only what changed.

#include <string>
#include <vector>

#include "Palette.h"
#include "chargen/CharacterDescription.h"
#include "chargen/CharacterTexture.h"

namespace TavrinContent {

/// The skeleton description.
Json skeletonJson(const CharacterDesc& character);
/// The patch bank description of a look.
Json bankJson(const CharacterDesc& character, const CharacterLook& look);
/// The track description of an animation; its bounds are those of the look's parts.
Json trackJson(const CharacterDesc& character, const AnimationDesc& animation, const CharacterLook& look);
/// The actor description made from `from` (the description the actor names). Throws
/// DescriptionError at "actors[index]" when `from` has no single animation component.
Json actorJson(const CharacterDesc& character, std::size_t index, const Json& from);

/// The names of every file written for the character (textures first), in writing order.
std::vector<std::string> outputNames(const CharacterDesc& character);

/// Writes the character's textures into pictureDir and its descriptions into descriptionDir;
/// the actors' sources are read below dataRoot. false with error set (naming the file at fault),
/// on one line.
bool writeCharacter(const CharacterDesc& character, const Palette& palette, const std::string& dataRoot,
                    const std::string& pictureDir, const std::string& descriptionDir, std::string& error);

}  // namespace TavrinContent
