#include "LookBook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "ColourRecipe.h"
#include "json/JsonPlace.h"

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
  /// Every choice and list must be given (a look of the caves leaves none out).
  bool isWhole = false;
  /// Sizes in pixels.
  std::vector<std::pair<const char*, double Look::*>> sizes;
  /// The colours a look may leave out (it then has none, or the default the book gives); every
  /// other colour must be given: one left out would be drawn black, with no word of it.
  std::vector<const char*> optionalColours;
  /// An optional colour a look must give when a flag of it is true or a count above 0 ("sun" for
  /// "hasSun"): the sun it has would be drawn black.
  std::vector<std::pair<const char*, const char*>> colourAskedFor;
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
      {{"rimCorner", &L::rimCorner}, {"rimRise", &L::rimRise}, {"stalactiteWidest", &L::stalactiteWidest}},
      {},
      {}};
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
      {},
      // no sun, no clouds, no flowers; the palette's stones and red caps (LookBook::load)
      {"sun", "cloud", "flowerA", "flowerB", "stone", "mushroomCap"},
      {{"sun", "hasSun"}, {"cloud", "cloudCount"}}};
  return fields;
}

// ---- reading a look file ----------------------------------------------------------------------

using TavrinJson::pathKey;

/// Reads a list of names into their indices (-1 for "none"); false unless it holds 1 to
/// kMaxListSize names, each known, with bad set to the first one that is not (-1: the list).
bool readList(const json& value, const std::vector<const char*>& names, std::vector<int>& out, int& bad) {
  bad = -1;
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
      bad = int(read.size());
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

/// Sets error to "<path>: <what>" and answers false.
bool refuse(std::string& error, const std::string& path, const std::string& what) {
  error = path + ": " + what;
  return false;
}

/// Reads the colours of a look file's object into look, in the table's order; false with a
/// message naming the field that is wrong or missing.
template <class Look>
bool readColours(const json& file, const LookFields<Look>& fields, const Palette& palette, Look& look,
                 std::string& error) {
  std::vector<std::string> given;
  const OwnColour own = [&](const std::string& name) -> const Colour* {
    if (std::find(given.begin(), given.end(), name) == given.end()) return nullptr;
    for (const auto& [key, member] : fields.colours) {
      if (name == key) return &(look.*member);
    }
    return nullptr;
  };
  const auto isOptional = [&fields](const char* key) {
    return std::any_of(fields.optionalColours.begin(), fields.optionalColours.end(),
                       [key](const char* optional) { return std::string(key) == optional; });
  };
  for (const auto& [key, member] : fields.colours) {
    if (!file.contains(key)) {
      if (isOptional(key)) continue;
      return refuse(error, key, "missing (a look gives this colour)");
    }
    const json& value = file[key];
    std::string why;
    if (!value.is_string()) return refuse(error, key, "not a colour recipe");
    if (!readColourRecipe(value.get<std::string>(), palette, own, look.*member, why))
      return refuse(error, key, why);
    given.push_back(key);
  }
  for (const auto& [colour, by] : fields.colourAskedFor) {
    if (!file.contains(by) || file.contains(colour)) continue;
    const json& value = file[by];
    if ((value.is_boolean() && value.get<bool>()) || (value.is_number() && value.get<double>() > 0.0))
      return refuse(error, colour, std::string("missing (") + by + " asks for it)");
  }
  return true;
}

/// Reads the fields of a look file's object into look, over the defaults it holds; false with
/// a message naming the field that is wrong (its JSON path, "props[2]").
template <class Look>
bool readLook(const json& file, const LookFields<Look>& fields, const Palette& palette, Look& look,
              std::string& error) {
  for (auto it = file.begin(); it != file.end(); ++it) {
    if (!isKnownKey(fields, it.key())) return refuse(error, pathKey(it.key()), "not a field of a look");
  }
  if (file.contains("about") && !file["about"].is_string()) return refuse(error, "about", "not a text");
  if (!readColours(file, fields, palette, look, error)) return false;
  for (const auto& [key, member] : fields.numbers) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 1.0)
      return refuse(error, key, "not a share from 0 to 1");
    look.*member = value.get<double>();
  }
  for (const auto& [key, member] : fields.sizes) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > kMaxSize)
      return refuse(error, key, "not a size from 0 to " + std::to_string(int(kMaxSize)) + " pixels");
    look.*member = value.get<double>();
  }
  for (const auto& [key, member] : fields.flags) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_boolean()) return refuse(error, key, "not true or false");
    look.*member = value.get<bool>();
  }
  for (const auto& [key, member] : fields.counts) {
    if (!file.contains(key)) continue;
    const json& value = file[key];
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 64)
      return refuse(error, key, "not a count from 0 to 64");
    look.*member = value.get<int>();
  }
  for (const auto& choice : fields.choices) {
    if (!file.contains(choice.key)) {
      if (!fields.isWhole) continue;
      return refuse(error, choice.key, "missing");
    }
    const json& value = file[choice.key];
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    const auto found =
        std::find_if(choice.names.begin(), choice.names.end(), [&name](const char* n) { return name == n; });
    if (found == choice.names.end()) {
      std::string what = "not one of";
      for (const char* n : choice.names) what += std::string(" ") + n;
      return refuse(error, choice.key, what);
    }
    choice.set(look, int(found - choice.names.begin()));
  }
  for (const auto& list : fields.lists) {
    if (!file.contains(list.key)) {
      if (!fields.isWhole) continue;
      return refuse(error, list.key, "missing");
    }
    int bad = -1;
    if (!readList(file[list.key], list.names, look.*list.member, bad)) {
      std::string what =
          bad < 0 ? "not a list of 1 to " + std::to_string(kMaxListSize) + " names, each none or one of"
                  : "not none or one of";
      for (const char* n : list.names) what += std::string(" ") + n;
      return refuse(error, bad < 0 ? list.key : std::string(list.key) + "[" + std::to_string(bad) + "]",
                    what);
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
  std::string where;
  std::string what;
  if (!TavrinJson::parseWithPlace(text, out, where, what)) {
    error = where + ": not JSON: " + what;
    return false;
  }
  if (!out.is_object()) {
    error = "(top): not a JSON object";
    return false;
  }
  return true;
}

/// A refusal on one line, whatever the file's name holds: a control character shows as \xNN.
std::string oneLine(const std::string& message) {
  std::string line;
  for (const char c : message) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      line += c;
    } else {
      static const char kDigits[] = "0123456789abcdef";
      line += std::string("\\x") + kDigits[(static_cast<unsigned char>(c) >> 4) & 15] + kDigits[c & 15];
    }
  }
  return line;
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
    error = oneLine(folder + ": cannot read the looks folder");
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
      // what a level look leaves out: no flowers, the palette's stones and red caps (a sun or
      // clouds it leaves out it does not have: readColours asks for them otherwise)
      LevelLook look;
      look.name = name;
      look.flowerA = look.flowerB = palette["white"].withAlpha(0.0);
      look.stone = palette["stone"];
      look.mushroomCap = palette["danger"];
      read = readLook(text, levelFields(), palette, look, why);
      levels[name] = look;
    }
    if (!read) {
      error = oneLine(path.string() + ": " + why);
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
