// libFuzzer target over the readers of outside JSON in the services: the stored user
// defaults, the news list kept in them, and the pages' parameter answers. Any bytes
// must give a value (or a refusal) that can be copied and written back, whatever its
// nesting: a deep one is refused before it is built.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid files there (the seed corpus) and exits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/text/BoundedJson.h"
#include "services/online/CrossPromoPage.h"
#include "services/online/InfoBadgeManager.h"
#include "services/online/UserDefaults.h"
#include "support/FuzzTarget.h"

namespace {

std::vector<std::vector<std::uint8_t>> seeds() {
  const std::string texts[] = {
      R"([{"id": 1, "probability": 3, "adImage": "https://cdn.example/b/badge.png"}, {"id": "2"}])",
      R"({"PrevInfoBadgeNews": "[{\"id\": 4}]", "volume": "7"})",
      R"({"MoregamesID": 0, "IntersitialID": 7, "width": 50.5, "position": 1e300})",
  };
  std::vector<std::vector<std::uint8_t>> out;
  for (const std::string& text : texts) out.emplace_back(text.begin(), text.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".json"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const nlohmann::json value = Vesk::BoundedJson::parse<nlohmann::json>(text, error);
  if (value.is_discarded() == error.empty()) std::abort();
  if (!value.is_discarded()) {
    // the walks that recurse per level: a copy and a dump
    const nlohmann::json copy = value;
    if (copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).empty()) std::abort();
  }
  CrossPromo::ContentIds ids;
  CrossPromo::applyProbeAnswer(text, ids);
  CrossPromo::parsePageParameters(text);

  // the same bytes as the defaults file, then as the news list stored in it
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("news_feed_fuzz_" + std::to_string(::getpid()) + ".json"))
          .string();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(size));
  UserDefaults defaults(file);
  std::filesystem::remove(file);
  defaults.setString("PrevInfoBadgeNews", text);
  InfoBadgeManager::createInstance();
  InfoBadgeManager::destroyInstance();
  return 0;
}
