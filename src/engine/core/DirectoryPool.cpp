/*
 * Keeps one entry per directory text and hands out pointers to it. A lookup goes from the hash to
 * a bucket, then to the list kept under that hash, and compares text last; interning adds to that
 * list only when the lookup finds nothing. The pool only reads userCount, and removeUnused deletes
 * the entries where it is zero.
 */
#include "engine/core/DirectoryPool.h"

#include "engine/core/NameId.h"
#include "framework/Assert.h"

namespace ORV {

DirectoryPool& DirectoryPool::instance() {
  // never destroyed: file paths held by static objects release their entries
  // during program exit, after any pool object would be gone
  static DirectoryPool* s_pool = new DirectoryPool();
  return *s_pool;
}

DirectoryEntry& DirectoryPool::intern(std::string_view text) {
  return internWithHash(text, nameHashOfBytes(text.data(), static_cast<std::uint32_t>(text.size())));
}

DirectoryEntry* DirectoryPool::find(std::string_view text) const {
  return findWithHash(text, nameHashOfBytes(text.data(), static_cast<std::uint32_t>(text.size())));
}

DirectoryEntry& DirectoryPool::internWithHash(std::string_view text, std::uint32_t hash) {
  VESK_ASSERT_TEXT(!text.empty(), "empty directory text");
  if (DirectoryEntry* existing = findWithHash(text, hash)) return *existing;
  auto entry = std::make_unique<DirectoryEntry>();
  entry->text.assignBytes(text.data(), static_cast<std::uint32_t>(text.size()));
  entry->hash = hash;
  // Taken before the move below empties the pointer; the entry stays at its heap address when the
  // vector grows.
  DirectoryEntry& result = *entry;
  m_buckets[bucketOf(hash)][hash].push_back(std::move(entry));
  ++m_entryCount;
  return result;
}

std::size_t DirectoryPool::removeUnused() {
  std::size_t removed = 0;
  for (Bucket& bucket : m_buckets) {
    for (auto it = bucket.begin(); it != bucket.end();) {
      std::erase_if(it->second, [&removed](const std::unique_ptr<DirectoryEntry>& entry) {
        const bool unused = entry->userCount == 0;
        removed += unused ? 1 : 0;
        return unused;
      });
      // Erasing returns the next position, so the loop stays valid, and no hash keeps an empty
      // list.
      it = it->second.empty() ? bucket.erase(it) : std::next(it);
    }
  }
  m_entryCount -= removed;
  return removed;
}

DirectoryEntry* DirectoryPool::findWithHash(std::string_view text, std::uint32_t hash) const {
  // Hash 0x1234 lands in bucket 0x46, as 0x1234 + 0x12 = 0x1246.
  const Bucket& bucket = m_buckets[bucketOf(hash)];
  auto it = bucket.find(hash);
  if (it == bucket.end()) return nullptr;
  // directories whose hashes collide are told apart by their text
  for (const auto& entry : it->second) {
    if (entry->text.view() == text) return entry.get();
  }
  return nullptr;
}

}  // namespace ORV
