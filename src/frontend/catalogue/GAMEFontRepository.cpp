#include "frontend/catalogue/GAMEFontRepository.h"

#include <cstring>

#include "framework/device/DeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/text/TextMgr.h"
#include "framework/text/TextUtils.h"

namespace {

constexpr const char* kHdKey = "STR_HD_FONT_FILENAME";
// Display sizes by index: other languages, "ja", "zh".
constexpr float kSizes[GAMEFontRepository::kFontCount][3] = {
    {48, 33, 53}, {48, 33, 53}, {48, 33, 40}, {35, 30, 40}, {55, 50, 60},
};

// The localized text of a key as UTF-8, at most `capacity` - 1 code points.
std::string localized(const char* key, int32_t capacity) {
  std::u32string buffer(static_cast<size_t>(capacity), U'\0');
  Vesk::TextMgr::getSingleton()->getTextInto(key, buffer.data(), capacity);
  return Vesk::encodeUtf8(buffer.data());
}

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

GAMEFontRepository::GAMEFontRepository() : AbstractResourceRepository(kFontCount) {
  Vesk::setFontRepository(this);
}

GAMEFontRepository::~GAMEFontRepository() {
  if (Vesk::getFontRepository() == this) Vesk::setFontRepository(nullptr);
}

Vesk::Font* GAMEFontRepository::useFontByIndex(int index, const Vesk::ResourceArgs& args) {
  return dynamic_cast<Vesk::Font*>(useRes(index, args));
}

bool GAMEFontRepository::chooseFont(int index, const std::string& fileName, const std::string& hdFileName,
                                    const std::string& language, int deviceTier, std::string& file,
                                    float& size) {
  if (index < 0 || index >= kFontCount) return false;
  // A key without a translation comes back as the key itself (or blank): no HD file then.
  const bool hasHd = hdFileName.compare(0, std::strlen(kHdKey), kHdKey) != 0 && !isBlank(hdFileName);
  file = hasHd && deviceTier > 1 ? hdFileName : fileName;
  // "zh" first: a code that starts with it takes those sizes whatever follows.
  int column = 0;
  if (language.compare(0, 2, "zh") == 0) {
    column = 2;
  } else if (language.compare(0, 2, "ja") == 0) {
    column = 1;
  }
  size = kSizes[index][column];
  return true;
}

Vesk::Resource* GAMEFontRepository::createResource(int index, const Vesk::ResourceArgs& args) {
  if (index < 0 || index >= kFontCount) return nullptr;
  std::string file;
  float size = 0.0f;
  chooseFont(index, localized("STR_FONT_FILENAME", 200), localized(kHdKey, 200), localized("STR_LANG", 10),
             Vesk::DeviceMgr::getSingleton()->getDeviceTier(), file, size);
  auto* font = new Vesk::ABFGFont(file, "", "");
  font->setSize(size);
  return font;
}
