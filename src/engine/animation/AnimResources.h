#pragma once
// The animation resources of the engine's resource manager: a track (type 6)
// per clip, a skeleton (7) per skeleton, a patch bank (8) per bank and the
// dependency map (10). Each holds its animation data object while it is
// physically loaded; the animation manager reads the objects for them.
//
// installAnimResourceTypes puts the four classes in the resource loader's
// type table; the animation manager installs them for its lifetime, since
// their loads go through it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimationSerialize.h"
#include "engine/resources/Resource.h"

namespace ORV {

class AnimSkeleton;
class AnimPatchBank;
class AnimationDependenciesMap;

/// Installs the creators of types 6, 7, 8 and 10 in the resource loader's table.
void installAnimResourceTypes();
/// Removes them again (the animation manager's destructor).
void uninstallAnimResourceTypes();

class AnimTrackResource final : public Resource {
 public:
  explicit AnimTrackResource(const FilePath& path);
  ~AnimTrackResource() override;

  std::uint32_t getType() const override { return ResourceType::kAnimTrack; }
  /// The track and its dependencies (textures and patch banks as logical users).
  bool loadData() override;
  /// Deletes the track and lets go of its skeleton, textures and banks; the
  /// bank names and table stay, so a reload sees the same bank indices.
  void releaseData() override;

  AnimTrack* getTrack() const { return m_track.get(); }
  /// Takes the freshly read track (from the animation manager).
  void setTrack(std::unique_ptr<AnimTrack> track) { m_track = std::move(track); }
  std::uint32_t getDataSize() const { return m_dataSize; }

  NameId m_skeletonName;
  std::vector<NameId> m_patchBankNames;
  NameIdIndexTable m_patchBankTable;
  std::uint32_t m_extra = 1;
  std::vector<ResourceHandle> m_textures;
  std::vector<ResourceHandle> m_patchBanks;
  std::uint32_t m_dataSize = 0;

 private:
  void releaseDependencies();

  std::unique_ptr<AnimTrack> m_track;
};

class AnimSkeletonResource final : public Resource {
  ORV_DECLARE_CLASS(AnimSkeletonResource, Resource)

 public:
  explicit AnimSkeletonResource(const FilePath& path);
  ~AnimSkeletonResource() override;

  std::uint32_t getType() const override { return ResourceType::kAnimSkeleton; }
  bool loadData() override;
  void releaseData() override;

  AnimSkeleton* getSkeleton() const { return m_skeleton.get(); }
  void setSkeleton(std::unique_ptr<AnimSkeleton> skeleton);
  std::uint32_t getDataSize() const { return m_dataSize; }

  std::uint32_t m_extra = 1;
  std::uint32_t m_dataSize = 0;

 private:
  std::unique_ptr<AnimSkeleton> m_skeleton;
};

class AnimPatchBankResource final : public Resource {
  ORV_DECLARE_CLASS(AnimPatchBankResource, Resource)

 public:
  explicit AnimPatchBankResource(const FilePath& path);
  ~AnimPatchBankResource() override;

  std::uint32_t getType() const override { return ResourceType::kAnimPatchBank; }
  bool loadData() override;
  void releaseData() override;

  AnimPatchBank* getBank() const { return m_bank.get(); }
  void setBank(std::unique_ptr<AnimPatchBank> bank);
  std::uint32_t getDataSize() const { return m_dataSize; }

  std::uint32_t m_extra = 1;
  std::uint32_t m_dataSize = 0;

 private:
  std::unique_ptr<AnimPatchBank> m_bank;
};

class AnimDependenciesMapResource final : public Resource {
  ORV_DECLARE_CLASS(AnimDependenciesMapResource, Resource)

 public:
  explicit AnimDependenciesMapResource(const FilePath& path);
  ~AnimDependenciesMapResource() override;

  std::uint32_t getType() const override { return ResourceType::kAnimDependenciesMap; }
  bool existsOnDisk() const override { return true; }
  /// The map is read when the resource is made: loading only marks it loaded.
  bool loadData() override;

  AnimationDependenciesMap* getMap() const { return m_map.get(); }
  void setMap(std::unique_ptr<AnimationDependenciesMap> map);

 private:
  std::unique_ptr<AnimationDependenciesMap> m_map;
};

}  // namespace ORV
