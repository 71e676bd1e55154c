#pragma once
// PbkRedirect ("redirectPatchBank.rpb"): lets a data directory point a patch
// bank's texture path at another path. Sub-animation set templates read the
// file of each bank entry's directory once, when they are first loaded, and
// replace the entry's texture path by the target found for it.
//
// File layout (read whole, no header, big-endian):
//   u32 n, then n target paths (u32 count of 16-bit units, the units);
//   u32 m, then m keys: NameId of a full source path (directory and name);
//   u32 k, then k target indices, index i belonging to key i.
// Target paths must stay under the data root, and every target index must name
// one of the n targets: a file breaking either fails its load.

#include <cstdint>
#include <vector>

#include "engine/animation/AnimationSerialize.h"
#include "engine/core/NameId.h"
#include "engine/core/WideString.h"

namespace ORV {

class PbkRedirect final : public AnimationSerialize {
 public:
  void serialize(MemoryArchive& archive, bool platformFlag) override;
  void clear() override;

  /// The target of path (looked up by the NameId of its text, first match); false when none.
  bool findRedirect(const WideString& path, WideString& out) const;

  std::vector<WideString> m_targets;
  std::vector<NameId> m_keys;
  std::vector<std::uint32_t> m_indices;
};

/// The file name of every redirect table.
inline constexpr const char* kPbkRedirectFileName = "redirectPatchBank.rpb";

}  // namespace ORV
