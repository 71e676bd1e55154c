/*
 * Reads and writes a table of replacement paths, in which a key and the index at the same position
 * lead to one of the targets. serialize normalises each target as it is read, so findRedirect can
 * hand out the stored text unchanged.
 */
#include "engine/animation/PbkRedirect.h"

#include <string>

#include "engine/core/MemoryArchive.h"

namespace ORV {

void PbkRedirect::serialize(MemoryArchive& archive, bool platformFlag) {
  (void)platformFlag;
  serializeRecordArray(archive, m_targets, 4, "targets", [](MemoryArchive& a, WideString& target) {
    target.serialize(a);
    if (a.isReading() && !a.hasFailed() && !normalizeAnimDataPath(target, false)) {
      a.fail("target path leaves the data root or is too long");
    }
  });
  serializeNameIdArray(archive, m_keys, "keys");
  serializeU32Array(archive, m_indices, "target indices");
  // The indices can be checked only now that the number of targets is known.
  if (archive.isReading() && !archive.hasFailed()) {
    for (std::uint32_t index : m_indices) {
      if (index >= m_targets.size()) {
        archive.fail("target index " + std::to_string(index) + " of " + std::to_string(m_targets.size()) +
                     " targets");
        break;
      }
    }
  }
}

void PbkRedirect::clear() {
  m_targets.clear();
  m_keys.clear();
  m_indices.clear();
}

bool PbkRedirect::findRedirect(const WideString& path, WideString& out) const {
  const NameId key = NameId::fromWideString(path);
  for (std::size_t a = 0; a < m_keys.size(); ++a) {
    if (m_keys[a] != key) continue;
    // A key without a usable index answers false at once; a later equal key is not tried.
    if (a >= m_indices.size() || m_indices[a] >= m_targets.size()) return false;
    out = m_targets[m_indices[a]];
    return true;
  }
  return false;
}

}  // namespace ORV
