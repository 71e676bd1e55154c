#pragma once
// Sub-animations: what an animated actor plays. A SubAnim names a track file,
// a time window in it, a play rate, looping and direction, and how its cursor
// is driven (by time, by an outside phase or by a metronome) and which patch
// banks it draws with (bank entries, bound per variant). The sub-animations of a light
// animation template form its SubAnimSet_Template; each component owns a
// runtime SubAnimSet built from it, which resolves the tracks through the
// resource manager and hands out sub-animations by name. A SubAnimState is
// the playing state of one sub-animation: its cursor moves by time, and the
// marker events of the frames it passes are collected for the component.
//
// Times are seconds; a frame number is floor(seconds * 60 + 0.5).

#include <cfloat>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/animation/AnimTrackRef.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/WideString.h"

namespace ORV {

class AnimMarkerEvent;
class AnimTrack;
class CSerializerObject;
class ResourceGroup;

/// Whole frame of a time in seconds (half up).
std::int32_t animFrameOf(float seconds);

/// The phase in [0, 1) of metronome index (metronome 0 when that one is not
/// running, or for an index outside the clocks): bars elapsed x rate + offset,
/// wrapped; 0 without installed clocks or a bar.
float metronomePhase(std::uint32_t index, float offset, float rate);
/// The fraction of a bar one beat of metronome index takes (0 without clocks).
float metronomeBeatFraction(std::uint32_t index);

struct SubAnim {
  FilePath m_trackPath;
  NameId m_name;
  NameId m_startMarker;
  NameId m_endMarker;
  float m_rate = 1.0f;
  float m_syncRate = 1.0f;
  float m_shadowFactor = 1.0f;
  std::uint32_t m_syncOffset = 0;
  std::int32_t m_loop = 0;
  std::int32_t m_root = 1;
  std::int32_t m_reverse = 0;
  std::int32_t m_mirror = 0;
  std::int32_t m_phaseDriven = 0;
  std::int32_t m_metronomeSynced = 0;
  std::int32_t m_takesPhaseOffset = 1;
  std::uint32_t m_metronome = 0;
  AnimTrackRef m_trackRef;
  float m_start = 0.0f;
  float m_end = 0.0f;

  /// The loaded track of the reference, or null.
  AnimTrack* getTrack() const { return m_trackRef.getTrack(); }
  /// Finds the track resource of basePath + track path (adding no user) and,
  /// when its track is loaded, derives a start or end time of 1e-5 or less from
  /// the markers or the track. Null (and nothing changed) otherwise.
  AnimTrack* resolveTrack(const WideString& basePath);
  /// The derivation of the window from a loaded track (also used by tests).
  void resolveWindow(const AnimTrack& track);
  /// The cooked field order of one sub-animation.
  void serializeFields(CSerializerObject& serializer);
  /// Gives back the users of the patch-bank bindings and forgets them.
  void releaseBindings();
};

struct SubAnimBankEntry {
  NameId m_bankName;
  FilePath m_texturePath;
  NameId m_subAnimFilter;
  std::uint32_t m_variantKey = 0xFFFFFFFFu;
};

class SubAnimSet_Template {
 public:
  SubAnimSet_Template();
  ~SubAnimSet_Template();

  void serializeFields(CSerializerObject& serializer);
  /// Rebuilds the name table (the last duplicate wins); the first call also
  /// bakes the list of track paths.
  void onLoaded(const WideString& basePath);
  /// Resolves every sub-animation's track and binds the bank entries' banks
  /// and textures to it; the resolved flag.
  std::uint32_t resolve(const WideString& basePath);
  /// Binds to sub's track reference every bank entry that applies to it, whose
  /// bank name the track draws with and whose pair (pairs[i] = bank, texture
  /// of entry i) is loaded; each bound handle counts one logical user.
  void bindPatchBanks(SubAnim& sub, const AnimTrack& track,
                      const std::vector<std::pair<ResourceHandle, ResourceHandle>>& pairs) const;
  /// Index of a name in the name table, or -1.
  std::int32_t findIndex(NameId name) const;

  std::vector<SubAnim> m_subAnims;
  std::vector<SubAnimBankEntry> m_bankEntries;
  std::vector<NarrowString> m_excludedTextures;
  std::vector<FilePath> m_bakedPaths;
  std::vector<std::uint32_t> m_bakedTypes;
  BoundingBox2 m_bounds{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
  std::vector<NameId> m_nameKeys;
  std::vector<std::int32_t> m_nameValues;
  std::vector<std::uint32_t> m_trackNames;
  std::vector<std::int32_t> m_trackIndices;
  std::uint32_t m_resolved = 0;
  std::uint32_t m_baked = 0;
};

/// The handles a runtime set holds for one bank entry of its template.
struct SubAnimBankHandles {
  ResourceHandle m_bank;
  ResourceHandle m_texture;
  const SubAnimBankEntry* m_entry = nullptr;
};

struct SubAnimEntry {
  SubAnim* m_subAnim = nullptr;
  std::unique_ptr<SubAnim> m_owned;
  float m_phaseOffset = 0.0f;

  /// Replaces the sub-animation (an owned one is freed first).
  void setSubAnim(SubAnim* subAnim);
  void setPhaseOffset(float offset);
};

class SubAnimSet {
 public:
  SubAnimSet();
  ~SubAnimSet();
  SubAnimSet(const SubAnimSet&) = delete;
  SubAnimSet& operator=(const SubAnimSet&) = delete;

  /// Clear, then one entry per template sub-animation.
  void setTemplate(SubAnimSet_Template* setTemplate);
  /// Requests the template's tracks and the banks and textures of its bank
  /// entries. With an actor group, the tracks go into a group of the set's own
  /// inside it and the banks and textures into the actor group, which loads
  /// them with the actor; without one (no resource service), the set holds
  /// them loaded itself. Either way the skeletons, textures and banks of the
  /// resolved tracks are held until clear.
  void loadResources(ResourceGroup* actorGroup, const WideString& basePath);
  /// Adds an entry owning its sub-animation under its name.
  void addPrivateSubAnim(std::unique_ptr<SubAnimEntry> entry, const WideString& basePath);
  std::uint32_t resolve(const WideString& basePath);
  std::uint32_t isReady() const;
  void setPhaseOffset(float offset);
  std::int32_t findSubAnimIndex(NameId name) const;
  SubAnimEntry* findSubAnim(NameId name) const;
  SubAnimEntry* getEntry(std::int32_t index) const;
  std::int32_t getEntryCount() const { return std::int32_t(m_entries.size()); }
  SubAnimSet_Template* getTemplate() const { return m_template; }
  const std::vector<SubAnimBankHandles>& getBankHandles() const { return m_bankHandles; }
  ResourceGroup* getOwnGroup() const;
  /// Frees the entries and lets go of the held resources.
  void clear();

 private:
  /// Loads the skeletons, textures and patch banks of the resolved tracks (held until clear).
  void holdTrackDependencies();
  /// The resource of type and path: a child of group when given, else loaded and held by the set.
  ResourceHandle request(ResourceGroup* group, std::uint32_t type, const FilePath& path);

  std::vector<NameId> m_privateKeys;
  std::vector<std::int32_t> m_privateValues;
  SubAnimSet_Template* m_template = nullptr;
  std::vector<std::unique_ptr<SubAnimEntry>> m_entries;
  std::vector<std::int32_t> m_privateIndices;
  std::vector<SubAnimBankHandles> m_bankHandles;
  std::vector<ResourceHandle> m_held;
  ResourceHandle m_ownGroup;
  ResourceGroup* m_ownerGroup = nullptr;
  float m_phaseOffset = 0.0f;
  std::uint32_t m_ready = 0;
};

struct SubAnimState {
  SubAnimSet* m_set = nullptr;
  std::int32_t m_index = -1;
  float m_phase = 0.0f;
  float m_rate = 1.0f;
  float m_cursor = 0.0f;
  std::uint32_t m_synced = 0;
  std::uint32_t m_loop = 0;
  std::uint32_t m_reverse = 0;
  /// A value game code hands every playing sub-animation (a fall's progress, 0 to 1); not serialised.
  float m_parameter = 0.0f;

  void setSubAnim(std::int32_t index);
  SubAnimEntry* getSubAnim() const;
  void rewind();
  bool isAtEnd() const;
  float getProgress() const;
  /// Moves the cursor by dt (or to the phase when synced) and collects markers.
  void advance(float dt, std::vector<AnimMarkerEvent*>* events);
  /// Puts the cursor on x, wrapping or clamping at the window's ends, and
  /// appends the markers of the frames passed to events (when given).
  void setCursor(float x, std::vector<AnimMarkerEvent*>* events);
  void serializeFields(CSerializerObject& serializer);
};

}  // namespace ORV
