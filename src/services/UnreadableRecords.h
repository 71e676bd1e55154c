#pragma once
// UnreadableRecords: a saved record the game could not read (a damaged save slot,
// a damaged achievements file) is copied aside before the game saves over it, so
// the player's data is never lost to a flipped bit. Each unreadable record gets a
// keep of its own: "<name>.bad" first, then "<name>.bad.2", "<name>.bad.3" and so
// on, the first name nothing holds (a folder in the way of a name is passed over
// like a kept file). At most kMaxKeeps keeps are made per record.
//
// What cannot be kept is not saved over: when the keep cannot be written (a full
// disk, a read error) or every keep name is taken, the keep answers false and the
// caller leaves the record as it is; its new content waits for a later save. Every
// outcome is one log line naming the record and its keep, or why it was not kept
// (the system's reason where there is one) and that the record is left as it was.

#include <cstdint>
#include <functional>
#include <string>

namespace UnreadableRecords {

/// The most keeps of one record.
inline constexpr int kMaxKeeps = 20;
/// The largest record a keep holds; a larger one is not kept, so it is not saved over either.
inline constexpr std::int32_t kMaxKeptBytes = 1 << 20;

/// The name of keep number n (1 to kMaxKeeps) of the record named name.
std::string keepName(const std::string& name, int n);

/// Writes a keep at path; on false, why (never null) says what failed and the system's reason.
using WriteKeep = std::function<bool(const std::string& path, std::string* why)>;

/// Keeps the record of the documents folder named name whole beside it, through the
/// persistent-file manager. tag heads the log line. True when the record may be saved over: it
/// is kept now or it is gone. False when it could not be kept (no persistent-file manager, the
/// record unreadable or larger than kMaxKeptBytes, the write failed, every keep name taken): the
/// caller must not save over it.
[[nodiscard]] bool keepDocument(const char* tag, const std::string& name);

/// The same for a record at path in a folder of its own (the cloud container): taken(path)
/// answers whether something holds a name, write writes the record there (through a temporary
/// file renamed over it). displayName is the record's name in the log line. True when kept
/// (keptAs, when given, receives the keep's name).
[[nodiscard]] bool keepAt(const char* tag, const std::string& displayName, const std::string& path,
                          const std::function<bool(const std::string&)>& taken, const WriteKeep& write,
                          std::string* keptAs = nullptr);

}  // namespace UnreadableRecords
