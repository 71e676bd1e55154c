#pragma once
// Replacing a folder by another in one step.
//
// Supports: Linux file systems that know renameat2's exchange (ext4, xfs, btrfs,
// tmpfs): the new folder takes the old one's name in one atomic step, so a reader
// sees either the old folder whole or the new one whole, never none.
// Elsewhere: the old folder is moved aside, the new one moved in, the old one
// removed; a failure in between moves the old one back.

#include <string>

namespace Platform {

/// Puts the folder newDir in the place of target (both on one file system); the old
/// target is deleted afterwards. true when done; false with error set otherwise
/// (target is then as it was and newDir stays).
bool replaceFolder(const std::string& newDir, const std::string& target, std::string& error);

}  // namespace Platform
