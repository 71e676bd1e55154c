/*
 * Keeps text values by key in memory, read once from a JSON file by the constructor. Setters and
 * remove change only the memory; synchronize is what writes the file, and the destructor does not
 * call it. Integers are stored as their decimal text, and a mutex guards the map after
 * construction.
 */
#include "services/online/UserDefaults.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/text/BoundedJson.h"
#include "platform/DataError.h"
#include "platform/Log.h"
#include "platform/system/Paths.h"

namespace fs = std::filesystem;

UserDefaults::UserDefaults(std::string file) : m_file(std::move(file)) {
  if (m_file.empty()) m_file = Platform::Paths::documentsDir() + "/UserDefaults.json";
  // Set before the file is read, so the early returns below still leave this instance registered.
  s_instance = this;
  std::vector<std::uint8_t> bytes;
  if (const Platform::DataError error = Platform::DataError::readFile(m_file, kMaxFileBytes, bytes)) {
    // no file yet: nothing was stored
    if (!error.isMissing()) Platform::logLine("DEFAULTS", "%s; read as empty", error.message().c_str());
    return;
  }
  std::string error;
  const nlohmann::json root = Vesk::BoundedJson::parse<nlohmann::json>(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
  if (!root.is_object()) {
    Platform::logLine("DEFAULTS", "%s: %s; read as empty", m_file.c_str(),
                      error.empty() ? "expected a JSON object of texts" : error.c_str());
    return;
  }
  // Values that are not texts are skipped, so the next synchronize writes the file without them.
  for (const auto& [key, value] : root.items())
    if (value.is_string()) m_values[key] = value.get<std::string>();
}

UserDefaults::~UserDefaults() {
  // A later instance may have taken the place; it must stay registered when this one goes.
  if (s_instance == this) s_instance = nullptr;
}

std::optional<std::string> UserDefaults::getString(const std::string& key) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_values.find(key);
  if (found == m_values.end()) return std::nullopt;
  return found->second;
}

std::int64_t UserDefaults::getInteger(const std::string& key, std::int64_t fallback) const {
  const std::optional<std::string> text = getString(key);
  if (!text) return fallback;
  std::int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // The whole text has to be a number in range: "42" gives 42, while "42x", an empty text or an
  // overflow gives the fallback.
  return (ec == std::errc() && ptr == end) ? value : fallback;
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(m_mutex);
  m_values[key] = value;
}

void UserDefaults::setInteger(const std::string& key, std::int64_t value) {
  setString(key, std::to_string(value));
}

void UserDefaults::remove(const std::string& key) {
  std::lock_guard lock(m_mutex);
  m_values.erase(key);
}

bool UserDefaults::synchronize() {
  std::string text;
  {
    // Held only while the text is built, so other threads do not wait for the disk.
    std::lock_guard lock(m_mutex);
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : m_values) root[key] = value;
    // invalid UTF-8 in a value is replaced rather than failing the whole write
    text = root.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // Written beside the real file and renamed over it, so a failed write leaves the previous file
  // as it was.
  const std::string temp = m_file + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing makes a failed open or write show here, before the rename.
    if (!out.flush()) {
      Platform::logLine("DEFAULTS", "cannot write %s", temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, m_file, ec);
  if (ec) Platform::logLine("DEFAULTS", "cannot write %s: %s", m_file.c_str(), ec.message().c_str());
  return !ec;
}
