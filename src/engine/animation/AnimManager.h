#pragma once
// AnimManager: the engine singleton that reads animation data for the
// animation resources, keeps the table of names (NameId to path text) that
// track files carry, and the per-frame list of pending pose jobs and instance
// deletions. Created at engine start-up with the other engine singletons;
// its constructor installs the animation resource types.
//
// The name table only grows: a track's skeleton and bank paths stay known
// after the track is unloaded, so a reload resolves the same files.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/WideString.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class AnimPatchBankResource;
class VertexWriter;
class AnimSkeletonResource;
class AnimTrackResource;
class ResourceGroup;

/// Implemented by the animation component: drops its animation instance when
/// the end of the frame processes its actor's deletion entry.
class IAnimInstanceOwner {
 public:
  virtual ~IAnimInstanceOwner() = default;
  virtual void destroyAnimInstance() = 0;
};

class AnimManager final : public TemplateSingleton<AnimManager> {
 public:
  /// Kinds of pending entries.
  static constexpr std::uint32_t kPendingPose = 0;
  static constexpr std::uint32_t kPendingInstanceDeletion = 1;

  struct PendingEntry {
    std::uint32_t kind = 0;
    /// The actor's object reference (its ObjectHandle value).
    std::uint32_t key = 0;
    const void* pointer = nullptr;
  };

  AnimManager();
  ~AnimManager() override;

  /// The writer every patch chunk is drawn through (format 5, 2048 vertices).
  VertexWriter& getVertexWriter() { return *m_vertexWriter; }

  // ---- names ---------------------------------------------------------------------------
  /// The text stored for id, or the empty string.
  const WideString& getName(NameId id) const;
  /// Stores text for id, replacing any earlier text.
  void addName(const WideString& text, NameId id);

  // ---- loaders ---------------------------------------------------------------------------
  bool loadSkeleton(AnimSkeletonResource& resource, const FilePath& path, const WideString& platform,
                    std::uint32_t extra);
  bool loadPatchBank(AnimPatchBankResource& resource, const FilePath& path, std::uint32_t extra);
  /// Reads the track, merges its bank table into the resource's, and takes its
  /// skeleton resource (added to group when given). false when the file fails
  /// or the skeleton is unnamed.
  bool loadTrack(AnimTrackResource& resource, const FilePath& path, ResourceHandle group,
                 std::uint32_t extra);

  // ---- dependency maps -------------------------------------------------------------------
  /// The group that holds the dependency maps asked for without a group, made
  /// on first use; it lives until the manager goes or releaseDependencyGroup.
  ResourceGroup* getDependencyGroup();
  /// Lets go of the group (before the resource manager goes at shut-down).
  void releaseDependencyGroup();

  // ---- pending list ---------------------------------------------------------------------
  void addPendingEntry(std::uint32_t kind, std::uint32_t key, const void* pointer);
  /// Removes every instance-deletion entry of the actor.
  void removeActorEntries(std::uint32_t actorRef);
  /// True when a pose entry holds pose; its key goes to outKey.
  bool findQueuedPose(const void* pose, std::uint32_t& outKey) const;
  const std::vector<PendingEntry>& getPendingEntries() const { return m_pending; }
  /// Drops the pose entries, destroys the instances of the deletion entries
  /// whose actor still lives, and empties the list.
  void endFrame();

 private:
  std::map<NameId, WideString> m_names;
  std::unique_ptr<VertexWriter> m_vertexWriter;
  std::vector<PendingEntry> m_pending;
  ResourceHandle m_dependencyGroup;
};

}  // namespace ORV
