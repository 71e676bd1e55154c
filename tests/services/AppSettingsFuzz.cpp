// libFuzzer target over the settings-file reader: any text must leave every
// setting within what it allows (a bad line is logged and skipped).
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid files there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/AppSettings.h"
#include "support/FuzzTarget.h"

namespace {

std::vector<std::vector<std::uint8_t>> seeds() {
  const std::string files[] = {
      "# build settings\nICLOUD_REPOSITORY_ID = ABCDE12345.com.example.game\nEnableButtonMoreTavrin = yes\n"
      "AdAppId = 0123456789abcdef01234567\nAdAppSignature = 0123456789abcdef0123456789ABCDEF01234567\n",
      "AnalyticsKey = KEY\r\nSiblingAppStoreUrl = https://store.example.org/app/1\r\nContentPackMaxMiB = "
      "64\r\n"
      "ContentPackMaxEntries = 500\r\n",
  };
  std::vector<std::vector<std::uint8_t>> out;
  for (const std::string& file : files) out.emplace_back(file.begin(), file.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".conf"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AppSettings settings;
  settings.applyText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.conf");
  if (settings.contentPackMaxMiB < 1 || settings.contentPackMaxMiB > 65536) std::abort();
  if (settings.contentPackMaxEntries < 1 || settings.contentPackMaxEntries > 1000000) std::abort();
  if (!settings.siblingAppStoreUrl.empty() && settings.siblingAppStoreUrl.rfind("https://", 0) != 0)
    std::abort();
  if (!settings.adAppId.empty() && !AppSettings::isAdAppId(settings.adAppId)) std::abort();
  if (!settings.adAppSignature.empty() && !AppSettings::isAdSignature(settings.adAppSignature)) std::abort();
  return 0;
}
