#pragma once
// DirectoryPool: the process-wide table of directory texts shared by file
// paths. Every directory text exists once for the whole run; FilePath values
// point at its entry and count themselves as its users. Entries are found by
// the name hash of their text in one of 256 buckets and confirmed by comparing
// the text, so two directories whose hashes collide still get separate entries.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/NarrowString.h"

namespace ORV {

/// One pooled directory: its text (lower case, '/' separators, ending with '/')
/// and the number of FilePath values that point to it.
struct DirectoryEntry {
  NarrowString text;
  std::uint32_t hash = 0;
  std::int32_t userCount = 0;
};

class DirectoryPool final {
 public:
  static constexpr std::uint32_t kBucketCount = 256;

  DirectoryPool() = default;
  DirectoryPool(const DirectoryPool&) = delete;
  DirectoryPool& operator=(const DirectoryPool&) = delete;

  /// The pool of the process. It is created on first use and never destroyed,
  /// so paths held by static objects stay valid through program exit.
  static DirectoryPool& instance();

  /// The bucket of a directory hash: (h + (h >> 8)) & 0xff.
  static std::uint32_t bucketOf(std::uint32_t hash) { return (hash + (hash >> 8)) & 0xffu; }

  /// The entry of text (non-empty), created with user count 0 when missing.
  /// The user count is not changed. Entries stay until removeUnused.
  DirectoryEntry& intern(std::string_view text);
  /// The entry of text, or null.
  DirectoryEntry* find(std::string_view text) const;
  /// The entry of text when the text hashes to hash (lets tests force a collision).
  DirectoryEntry& internWithHash(std::string_view text, std::uint32_t hash);
  std::size_t entryCount() const { return m_entryCount; }
  /// Removes the entries no path uses, so that a test starts from the directories
  /// still in use; answers how many went. Only between uses of the pool: an
  /// entry just interned has no user yet.
  std::size_t removeUnused();

 private:
  using Bucket = std::map<std::uint32_t, std::vector<std::unique_ptr<DirectoryEntry>>>;
  DirectoryEntry* findWithHash(std::string_view text, std::uint32_t hash) const;

  std::array<Bucket, kBucketCount> m_buckets;
  std::size_t m_entryCount = 0;
};

}  // namespace ORV
