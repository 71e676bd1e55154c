#pragma once
// AppSettings: the identifiers and keys the application is built with (the
// analytics key, the ad network's application id and signature, the cloud
// container id, the more-games switch, the sibling app's store page). They are settings, not constants of the
// program: each starts at its default and is replaced, in this order, by the
// line of the settings file "settings.conf" in the user folder (the folder that
// holds Documents) and then by its environment variable:
//
//   key in the file          environment variable                default
//   ICLOUD_REPOSITORY_ID     TAVRIN_ICLOUD_REPOSITORY_ID         ""
//   EnableButtonMoreTavrin   TAVRIN_ENABLE_BUTTON_MORE_TAVRIN    false
//   AnalyticsKey             TAVRIN_ANALYTICS_KEY                ""
//   AdAppId                  TAVRIN_AD_APP_ID                    ""
//   AdAppSignature           TAVRIN_AD_APP_SIGNATURE             ""
//   SiblingAppStoreUrl       TAVRIN_SIBLING_APP_STORE_URL        "" (the prompt is not offered)
//   ContentPackMaxMiB        TAVRIN_CONTENT_PACK_MAX_MIB         256 (1 to 65536)
//   ContentPackMaxEntries    TAVRIN_CONTENT_PACK_MAX_ENTRIES     10000 (1 to 1000000)
//   ContentPackSha256        TAVRIN_CONTENT_PACK_SHA256          "" (no pack may be downloaded)
//   AllowedWebHosts          TAVRIN_ALLOWED_WEB_HOSTS            "" (no page of the text data opens)
//   CrossPromoArchiveUrl     TAVRIN_CROSS_PROMO_ARCHIVE_URL      "" (no cross-promotion download)
//   CrossPromoArchiveSha256  TAVRIN_CROSS_PROMO_ARCHIVE_SHA256   "" (every archive is refused)
//   CrossPromoHosts          TAVRIN_CROSS_PROMO_HOSTS            "" (no cross-promotion address is used)
//   ChannelPageUrl           TAVRIN_CHANNEL_PAGE_URL             "" (the video channel has no page)
//   CloudSlotFolder          TAVRIN_CLOUD_SLOT_FOLDER            "" (the save slots stay local)
//   GameCenterPlayer         TAVRIN_GAME_CENTER_PLAYER           "" (nobody signs in to the game service)
//
// ContentPackSha256 pins the downloadable content packs: comma-separated
// "<pack path on the content server>=<SHA-256, 64 hexadecimal digits>" entries. A
// download whose bytes do not have its pack's pinned hash (or that has none) is
// deleted before it is unpacked. AllowedWebHosts lists, separated by commas, the
// hosts whose https pages the text data may name (privacy, gift and more-games pages).
// The cross-promotion archive is fetched from CrossPromoArchiveUrl only when its host
// is one of CrossPromoHosts, and unpacked only when its bytes have the SHA-256
// CrossPromoArchiveSha256; the channel page (ChannelPageUrl) obeys the same host list.
//
// The file holds "key = value" lines; '#' starts a comment line. Unknown keys
// and bad lines are logged by line number and skipped. The analytics key and
// the ad signature are secrets: no message ever prints them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/DataError.h"

class AppSettings final {
 public:
  static constexpr const char* kFileName = "settings.conf";

  std::string iCloudRepositoryId;
  bool enableButtonMoreTavrin = false;
  std::string analyticsKey;
  std::string adAppId;
  std::string adAppSignature;
  /// The sibling app's store page, an https address; empty: the sibling-app prompt is not offered.
  std::string siblingAppStoreUrl;
  /// What one content pack may unpack to: the sum of its entries' declared sizes, in MiB.
  std::uint32_t contentPackMaxMiB = 256;
  /// What one content pack may unpack to: its entries, folders included.
  std::uint32_t contentPackMaxEntries = 10000;
  /// The pinned SHA-256 (lower-case hexadecimal) of each downloadable pack, by its path on the content
  /// server.
  std::map<std::string, std::string> contentPackSha256;
  /// The hosts (lower case) whose https pages the front end's text data may open.
  std::vector<std::string> allowedWebHosts;
  /// The cross-promotion archive's https address; empty: nothing is downloaded.
  std::string crossPromoArchiveUrl;
  /// The SHA-256 (lower-case hexadecimal) the archive must have; empty: every archive is refused.
  std::string crossPromoArchiveSha256;
  /// The hosts (lower case) the cross-promotion archive and the channel page may come from.
  std::vector<std::string> crossPromoHosts;
  /// The video channel page's https address; empty: the channel has no page.
  std::string channelPageUrl;
  /// The absolute path of the folder standing for the cloud container of the save
  /// slots (shared between machines by the player's own means); empty: local slots.
  std::string cloudSlotFolder;
  /// The player signed in to the game service's local stand-in; empty: nobody.
  std::string gameCenterPlayer;

  /// The defaults, then the settings file of the user folder, then the environment.
  static AppSettings load();
  /// The defaults, then the given file (when it exists), then the environment.
  static AppSettings loadFrom(const std::string& file);

  /// Applies the lines of a settings file's text; a bad line is logged (file and
  /// line) and skipped.
  void applyText(const std::string& text, const std::string& file);
  /// Applies one "key = value" text, line number of file; the error for a bad line or key.
  Platform::DataError applyLine(const std::string& line, const std::string& file = "settings",
                                std::uint32_t number = 0);
  /// Path of the settings file in the user folder.
  static std::string defaultFile();

  /// An ad application id is 24 hexadecimal digits.
  static bool isAdAppId(const std::string& text);
  /// An ad signature is 40 hexadecimal digits.
  static bool isAdSignature(const std::string& text);
  /// Reads host names separated by commas (lower-cased); false (list untouched) for a bad name.
  static bool parseHostList(const std::string& text, std::vector<std::string>& hosts);
  /// Reads "path=hash,path=hash"; false (table untouched) when an entry is not a path and 64 hex digits.
  static bool parsePackHashes(const std::string& text, std::map<std::string, std::string>& table);

 private:
  /// What a bad value should have been, and what it was (never a secret's value).
  struct Problem {
    std::string expected;
    std::string found;
  };
  /// Sets key to value; the problem (empty) when the key or the value is refused.
  Problem apply(const std::string& key, const std::string& value);
  void applyEnvironment();
};
