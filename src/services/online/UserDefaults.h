#pragma once
// UserDefaults: the small key-value store of the online extras (page versions, the
// interstitial's counters, the page cache value, the last news lists). Values are
// texts; integers are kept as their decimal text. The store lives in one JSON file
// ("UserDefaults.json" in the documents folder unless told otherwise) written
// whole and atomically by synchronize; a damaged or oversized file is logged and
// read as empty. One store is the process-wide one while it exists (getSingleton);
// every user tests it for null. All operations lock: the download worker reads it too.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class UserDefaults final {
 public:
  /// Largest file read back, in bytes.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  /// Reads file ("" = UserDefaults.json in the documents folder) and becomes the singleton.
  explicit UserDefaults(std::string file = "");
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  static UserDefaults* getSingleton() { return s_instance; }

  std::optional<std::string> getString(const std::string& key) const;
  /// The integer under key; fallback when absent or not a whole number.
  std::int64_t getInteger(const std::string& key, std::int64_t fallback = 0) const;
  void setString(const std::string& key, const std::string& value);
  void setInteger(const std::string& key, std::int64_t value);
  void remove(const std::string& key);
  /// Writes the store to its file (atomically); false when it cannot be written.
  bool synchronize();
  const std::string& getFile() const { return m_file; }

 private:
  static inline UserDefaults* s_instance = nullptr;

  std::string m_file;
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_values;
};
