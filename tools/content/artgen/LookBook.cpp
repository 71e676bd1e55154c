#include "LookBook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "ColourRecipe.h"

namespace TavrinContent {

namespace {

using nlohmann::json;

/// A look file is a page of text: a longer one is not a look.
constexpr std::uintmax_t kMaxLookBytes = 64 * 1024;
/// A look's lists (the slots of its strip of props) are short.
constexpr std::size_t kMaxListSize = 32;
/// A look's sizes are of shapes in a texture: none is larger than this, in pixels.
constexpr double kMaxSize = 256;

// ---- the fields of a look ---------------------------------------------------------------------

/// One field of a look and where it goes. Colours are read in the table's order, so a
/// colour's recipe may name ("@name") the colours above it.
template <class Look>
struct LookFields {
  std::vector<std::pair<const char*, Colour Look::*>> colours;
  std::vector<std::pair<const char*, double Look::*>> numbers;
  std::vector<std::pair<const char*, bool Look::*>> flags;
  std::vector<std::pair<const char*, int Look::*>> counts;
  struct Choice {
    const char* key;
    std::vector<const char*> names;
    void (*set)(Look&, int);
  };
  std::vector<Choice> choices;
  /// A list of names, each one of its names or "none" (-1).
  struct List {
    const char* key;
    std::vector<const char*> names;
    std::vector<int> Look::*member;
  };
  std::vector<List> lists;
  /// Every colour, choice and list must be given (a look of the caves leaves none out).
  bool isWhole = false;
  /// Sizes in pixels.
  std::vector<std::pair<const char*, double Look::*>> sizes;
};

template <class Enum, class Look, Enum Look::*member>
void setChoice(Look& look, int index) {
  look.*member = static_cast<Enum>(index);
}

const LookFields<CaveLook>& caveFields() {
  using L = CaveLook;
  static const LookFields<CaveLook> fields{
      {{"vault", &L::vault},
       {"wallTop", &L::wallTop},
       {"wallMiddle", &L::wallMiddle},
       {"wallLow", &L::wallLow},
       {"light", &L::light},
       {"hanging", &L::hanging},
       {"haze", &L::haze},
       {"far", &L::far},
       {"farBack", &L::farBack},
       {"farAccent", &L::farAccent},
       {"nearRock", &L::nearRock},
       {"nearDark", &L::nearDark},
       {"nearAccent", &L::nearAccent},
       {"bankDeep", &L::bankDeep},
       {"top", &L::top},
       {"topDark", &L::topDark},
       {"topAccent", &L::topAccent},
       {"fill", &L::fill},
       {"fillDark", &L::fillDark},
       {"strata", &L::strata},
       {"stone", &L::stone},
       {"fillAccent", &L::fillAccent}},
      {{"lightX", &L::lightX},
       {"lightY", &L::lightY},
       {"lightRadius", &L::lightRadius},
       {"stalactiteShortest", &L::stalactiteShortest},
       {"stalactiteLongest", &L::stalactiteLongest}},
      {},
      {{"rimStones", &L::rimStones}, {"stalactites", &L::stalactites}},
      {{"place",
        {"ember", "falls", "ruins", "crystal", "lights", "mushroom", "depths", "locks", "wreck", "maw"},
        &setChoice<CavePlace, L, &L::place>}},
      {{"props",
        {"stalagmite", "crystals", "caps",      "mushroom", "rootLoop", "boulders", "embers", "fern",
         "column",     "urn",      "runeStone", "rubble",   "slab",     "gear",     "valve",  "lamp",
         "barrel",     "crate",    "anchor",    "bones",    "weed",     "obsidian"},
        &L::props}},
      true,
      {{"rimCorner", &L::rimCorner}, {"rimRise", &L::rimRise}, {"stalactiteWidest", &L::stalactiteWidest}}};
  return fields;
}

const LookFields<LevelLook>& levelFields() {
  using L = LevelLook;
  static const LookFields<LevelLook> fields{
      {{"skyTop", &L::skyTop},     {"skyMiddle", &L::skyMiddle}, {"skyHorizon", &L::skyHorizon},
       {"sun", &L::sun},           {"cloud", &L::cloud},         {"haze", &L::haze},
       {"far", &L::far},           {"farBack", &L::farBack},     {"leaf", &L::leaf},
       {"leafDark", &L::leafDark}, {"trunk", &L::trunk},         {"bankDeep", &L::bankDeep},
       {"grass", &L::grass},       {"grassDark", &L::grassDark}, {"flowerA", &L::flowerA},
       {"flowerB", &L::flowerB},   {"earth", &L::earth},         {"earthDark", &L::earthDark},
       {"strata", &L::strata},     {"stone", &L::stone},         {"mushroomCap", &L::mushroomCap}},
      {{"sunX", &L::sunX}, {"sunY", &L::sunY}, {"sunRadius", &L::sunRadius}, {"cloudRow", &L::cloudRow}},
      {{"hasSun", &L::hasSun},
       {"hasWindStreaks", &L::hasWindStreaks},
       {"hasHangingMoss", &L::hasHangingMoss},
       {"hasHangingRoots", &L::hasHangingRoots},
       {"hasRays", &L::hasRays},
       {"hasRoots", &L::hasRoots}},
      {{"cloudCount", &L::cloudCount}},
      {{"farShape",
        {"hills", "mounds", "roots", "peaks", "mesas", "spires"},
        &setChoice<FarShape, L, &L::farShape>},
       {"nearShape",
        {"roundTrees", "ferns", "rootTangle", "windPines", "silhouettes", "autumnTrees"},
        &setChoice<NearShape, L, &L::nearShape>},
       {"grassStyle",
        {"blades", "moss", "dry", "windswept", "autumn"},
        &setChoice<GrassStyle, L, &L::grassStyle>}},
      {{"props",
        {"fence", "flowers", "rocks", "signpost", "mushrooms", "tuft", "log", "rootLoop", "cairn", "leaves",
         "bramble", "stump"},
        &L::props}},
      false,
      {}};
  return fields;
}

// ---- reading a look file ----------------------------------------------------------------------

/// Reads a list of names into their indices (-1 for "none"); false unless it holds 1 to
/// kMaxListSize names, each known.
bool readList(const json& value, const std::vector<const char*>& names, std::vector<int>& out) {
  if (!value.is_array() || value.empty() || value.size() > kMaxListSize) return false;
  std::vector<int> read;
  for (const json& item : value) {
    const std::string name = item.is_string() ? item.get<std::string>() : std::string();
    const auto found = std::find_if(names.begin(), names.end(), [&name](const char* n) { return name == n; });
    if (name == "none") {
      read.push_back(-1);
    } else if (found != names.end()) {
      read.push_back(int(found - names.begin()));
    } else {
      return false;
    }
  }
  out = std::move(read);
  return true;
}

template <class Look>
bool isKnownKey(const LookFields<Look>& fields, const std::string& key) {
  if (key == "about") return true;
  const auto named = [&key](const auto& field) { return key == field.first; };
  return std::any_of(fields.colours.begin(), fields.colours.end(), named) ||
         std::any_of(fields.numbers.begin(), fields.numbers.end(), named) ||
         std::any_of(fields.flags.begin(), fields.flags.end(), named) ||
         std::any_of(fields.counts.begin(), fields.counts.end(), named) ||
         std::any_of(fields.sizes.begin(), fields.sizes.end(), named) ||
         std::any_of(fields.choices.begin(), fields.choices.end(),
                     [&key](const auto& choice) { return key == choice.key; }) ||
         std::any_of(fields.lists.begin(), fields.lists.end(),
                     [&key](const auto& list) { return key == list.key; });
}

/// Reads the fields of a look file's object into look, over the defaults it holds; false with
/// a message naming the field that is wrong.
template <class Look>
bool readLook(const json& file, const LookFields<Look>& fields, const Palette& palette, Look& look,
              std::string& error) {
  for (auto it = file.begin(); it != file.end(); ++it) {
    if (!isKnownKey(fields, it.key())) {
      error = "\"" + it.key() + "\": not a field of a look";
      return false;
    }
  }
  if (file.contains("about") && !file["about"].is_string()) {
    error = "\"about\": not a text";
    return false;
  }
  std::vector<std::string> given;
  const OwnColour own = [&](const std::string& name) -> const Colour* {
    if (std::find(given.begin(), given.end(), name) == given.end()) return nullptr;
    for (const auto& [key, member] : fields.colours) {
      if (name == key) return &(look.*member);
    }
    return nullptr;
  };
  for (const auto& [key, member] : fields.colours) {
    if (!file.contains(key)) {
      if (!fields.isWhole) continue;
      error = std::string("\"") + key + "\": missing";
      return false;
    }
    const json& value = file[key];
    std::string why;
    if (!value.is_string()) {
      why = "not a colour recipe";
    } else if (readColourRecipe(value.get<std::string>(), palette, own, look.*member, why)) {
      given.push_back(key);
      continue;
    }
    error = std::string("\"") + key + "\": " + why;
    return false;
  }
  for (const auto& [key, member] : fields.numbers) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 1.0) {
      error = std::string("\"") + key + "\": not a share from 0 to 1";
      return false;
    }
    look.*member = value.get<double>();
  }
  for (const auto& [key, member] : fields.sizes) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > kMaxSize) {
      error =
          std::string("\"") + key + "\": not a size from 0 to " + std::to_string(int(kMaxSize)) + " pixels";
      return false;
    }
    look.*member = value.get<double>();
  }
  for (const auto& [key, member] : fields.flags) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_boolean()) {
      error = std::string("\"") + key + "\": not true or false";
      return false;
    }
    look.*member = value.get<bool>();
  }
  for (const auto& [key, member] : fields.counts) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 64) {
      error = std::string("\"") + key + "\": not a count from 0 to 64";
      return false;
    }
    look.*member = value.get<int>();
  }
  for (const auto& choice : fields.choices) {
    if (!file.contains(choice.key)) {
      if (!fields.isWhole) continue;
      error = std::string("\"") + choice.key + "\": missing";
      return false;
    }
    const json& value = file[choice.key];
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    const auto found =
        std::find_if(choice.names.begin(), choice.names.end(), [&name](const char* n) { return name == n; });
    if (found == choice.names.end()) {
      error = std::string("\"") + choice.key + "\": not one of";
      for (const char* n : choice.names) error += std::string(" ") + n;
      return false;
    }
    choice.set(look, int(found - choice.names.begin()));
  }
  for (const auto& list : fields.lists) {
    if (!file.contains(list.key)) {
      if (!fields.isWhole) continue;
      error = std::string("\"") + list.key + "\": missing";
      return false;
    }
    if (!readList(file[list.key], list.names, look.*list.member)) {
      error = std::string("\"") + list.key + "\": not a list of 1 to " + std::to_string(kMaxListSize) +
              " names, each none or one of";
      for (const char* n : list.names) error += std::string(" ") + n;
      return false;
    }
  }
  return true;
}

bool readLookFile(const std::filesystem::path& path, json& out, std::string& error) {
  std::error_code failed;
  const std::uintmax_t size = std::filesystem::file_size(path, failed);
  if (failed || size > kMaxLookBytes) {
    error = failed ? "cannot read" : "longer than " + std::to_string(kMaxLookBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "cannot read";
    return false;
  }
  try {
    out = json::parse(text);
  } catch (const json::parse_error& e) {
    error = std::string("not JSON: ") + e.what();
    return false;
  }
  if (!out.is_object()) {
    error = "not a JSON object";
    return false;
  }
  return true;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The look whose textures' names the texture's has: "<kind>_<look>_<layer>.<ext>".
template <class Look>
const Look* lookOfTexture(const std::map<std::string, Look>& looks, const std::string& texture,
                          std::string& layer) {
  for (const auto& [name, look] : looks) {
    for (const char* kind : {"backdrop_", "terrain_"}) {
      const std::string prefix = std::string(kind) + name + "_";
      if (texture.compare(0, prefix.size(), prefix) != 0) continue;
      const std::size_t dot = texture.find('.', prefix.size());
      if (dot == std::string::npos) continue;
      layer = texture.substr(prefix.size(), dot - prefix.size());
      return &look;
    }
  }
  return nullptr;
}

}  // namespace

// ---- the book ---------------------------------------------------------------------------------

bool LookBook::load(const std::string& folder, const Palette& palette, std::string& error) {
  m_levels.clear();
  m_caves.clear();
  std::error_code failed;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  if (failed) {
    error = folder + ": cannot read the looks folder";
    return false;
  }
  std::sort(paths.begin(), paths.end());
  std::map<std::string, LevelLook> levels;
  std::map<std::string, CaveLook> caves;
  for (const auto& path : paths) {
    const std::string file = path.filename().string();
    const bool isCave = endsWith(file, ".cave.json");
    if (!isCave && !endsWith(file, ".level.json")) continue;
    const std::string name = file.substr(0, file.size() - (isCave ? 10 : 11));
    json text;
    std::string why;
    bool read = readLookFile(path, text, why);
    if (read && isCave) {
      CaveLook look;
      look.name = name;
      read = readLook(text, caveFields(), palette, look, why);
      caves[name] = look;
    } else if (read) {
      // what a level look leaves out: no flowers, the palette's stones and red caps
      LevelLook look;
      look.name = name;
      look.flowerA = look.flowerB = palette["white"].withAlpha(0.0);
      look.stone = palette["stone"];
      look.mushroomCap = palette["danger"];
      read = readLook(text, levelFields(), palette, look, why);
      levels[name] = look;
    }
    if (!read) {
      error = path.string() + ": " + why;
      return false;
    }
  }
  m_levels = std::move(levels);
  m_caves = std::move(caves);
  return true;
}

const LevelLook* LookBook::findLevel(const std::string& name) const {
  const auto found = m_levels.find(name);
  return found == m_levels.end() ? nullptr : &found->second;
}

const CaveLook* LookBook::findCave(const std::string& name) const {
  const auto found = m_caves.find(name);
  return found == m_caves.end() ? nullptr : &found->second;
}

const LevelLook* LookBook::levelOfTexture(const std::string& texture, std::string& layer) const {
  return lookOfTexture(m_levels, texture, layer);
}

const CaveLook* LookBook::caveOfTexture(const std::string& texture, std::string& layer) const {
  return lookOfTexture(m_caves, texture, layer);
}

}  // namespace TavrinContent
