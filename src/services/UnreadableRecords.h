#pragma once
// UnreadableRecords: a saved record the game could not read (a damaged save slot,
// a damaged achievements file) is set aside before the game saves over it, so the
// player's data is never lost to a flipped bit. Each unreadable record gets a keep
// of its own: "<name>.bad" first, then "<name>.bad.2", "<name>.bad.3" and so on,
// the first name nothing holds. At most kMaxKeeps keeps are made per record.
//
// A keep is the record's own file under a second name (FileOps::setAside), never a
// copy: it holds the record whole at any size and needs no room on the disk, and the
// record stays where it is until the caller's save puts the new file in its place.
// When every keep name is taken, the keep whose record was written longest ago
// (modification time; on a tie the lower number) gives way to the new one. A name
// held by a folder or a link is passed over and never replaced, and a record kept
// already (its file under a keep name, after a save that failed) is not kept twice.
//
// Only what cannot be set aside at all is not saved over: when the name cannot be
// given (a read-only folder) or every keep name is held by a folder or a link, the
// keep answers false and the caller leaves the record as it is; its new content
// waits for a later save. Every outcome is one log line naming the record and its
// keep, or why it was not kept (the system's reason where there is one) and that the
// record is left as it was; a keep giving way is one line more.
//
// Depends on: platform/system/FileOps, and the persistent-file manager for where a
// record of the documents folder lives.

#include <string>

namespace UnreadableRecords {

/// The most keeps of one record.
inline constexpr int kMaxKeeps = 20;

/// The name of keep number n (1 to kMaxKeeps) of the record named name.
std::string keepName(const std::string& name, int n);

/// Sets aside the record of the documents folder named name, beside it (its keeps are named
/// after it). tag heads the log line. True when the record may be saved over: it is kept now, was
/// kept already, or is gone. False when it could not be set aside (no persistent-file manager, a
/// refused name, the name could not be given, every keep name held by a folder or a link): the
/// caller must not save over it.
[[nodiscard]] bool keepDocument(const char* tag, const std::string& name);

/// The same for a record at path in a folder of its own (the cloud container); its keeps are
/// "<path>.bad" and so on. displayName is the record's name in the log line. keptAs, when given,
/// receives the keep's path.
[[nodiscard]] bool keepAt(const char* tag, const std::string& displayName, const std::string& path,
                          std::string* keptAs = nullptr);

}  // namespace UnreadableRecords
