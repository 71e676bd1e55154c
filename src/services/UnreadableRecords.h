#pragma once
// UnreadableRecords: a saved record the game could not read (a damaged save slot,
// a damaged achievements file) is copied aside before the game saves over it, so
// the player's data is never lost to a flipped bit. Each unreadable record gets a
// keep of its own: "<name>.bad" first, then "<name>.bad.2", "<name>.bad.3" and so
// on, the first name nothing holds (a folder in the way of a name is passed over
// like a kept file). At most kMaxKeeps keeps are made per record; past that one
// more unreadable record is logged and not kept. Every outcome is one log line
// naming the record and, when kept, its keep.

#include <cstdint>
#include <functional>
#include <string>

namespace UnreadableRecords {

/// The most keeps of one record.
inline constexpr int kMaxKeeps = 20;
/// The largest record copied whole into a keep.
inline constexpr std::int32_t kMaxKeptBytes = 1 << 20;

/// The name of keep number n (1 to kMaxKeeps) of the record named name.
std::string keepName(const std::string& name, int n);

/// Keeps the record of the documents folder named name (at most kMaxKeptBytes of it) beside it,
/// through the persistent-file manager. tag heads the log line. Answers the keep's name, or ""
/// when the record could not be kept.
std::string keepDocument(const char* tag, const std::string& name);

/// The same for a record at path in a folder of its own (the cloud container): taken(path)
/// answers whether something holds a name, write(path) writes the record there (through a
/// temporary file renamed over it). displayName is the record's name in the log line.
std::string keepAt(const char* tag, const std::string& displayName, const std::string& path,
                   const std::function<bool(const std::string&)>& taken,
                   const std::function<bool(const std::string&)>& write);

}  // namespace UnreadableRecords
