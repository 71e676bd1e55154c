#pragma once
// UV atlases through the content tool: a JSON list of cells cooked to the
// engine's atlas file, and an atlas file dumped back to its description.
//
//   {"NAME": "UVAtlas", "cells": [{"index": 0, "left": 0, "top": 0, "right": 0.5, "bottom": 1}]}
//
// The fields are the atlas's own serialize walked over JSON; a cooked file is
// read back by the engine's reader and must describe the same cells.

#include <cstdint>
#include <string>
#include <vector>

#include "cook/CSerializerObjectJson.h"
#include "cook/CookRegistry.h"

namespace TavrinCook {

/// The cooked bytes of an atlas description (without "NAME"). false with error set.
bool cookAtlas(const JsonNames& names, const Json& description, std::vector<std::uint8_t>& out,
               std::string& error);
/// The description of cooked atlas bytes (without "NAME"). false with error set.
bool dumpAtlas(const JsonNames& names, const std::vector<std::uint8_t>& bytes, Json& out, std::string& error);

/// The atlas format ("UVAtlas", ".atl") on the roads above, naming through registry.
CookRegistry::Format atlasCookFormat(const CookRegistry& registry);

}  // namespace TavrinCook
