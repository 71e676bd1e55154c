/*
 * Loads or saves an animation clip and answers playback questions about it for a given frame.
 * serialize runs one field order both ways and, when reading, fails the archive on key ranges,
 * marker kinds or paths it cannot accept; the range check is what lets the samplers index the key
 * arrays directly. For a pose, accumulatePose walks the skeleton's bones, sampleBone finds and
 * blends a bone's keys through a cache the caller holds, and the result is folded into the
 * caller's states. Templates, polylines and markers are looked up in lists that must ascend by
 * frame.
 */
#include "engine/animation/AnimTrack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

/// Reads or writes a path carried by the track; reading refuses one that
/// leaves the data root.
void serializeDataPath(MemoryArchive& archive, WideString& path, const char* what) {
  path.serialize(archive);
  // Writing stores the path as it stands. After a failed read the string may be incomplete, so it
  // is not normalised and the first error stays the reported one.
  if (!archive.isReading() || archive.hasFailed()) return;
  if (!normalizeAnimDataPath(path, false))
    archive.fail(std::string(what) + " leaves the data root or is too long");
}

/// Index of the entry in force at frame in a list sorted by frame, or -1.
template <class Frame>
std::int32_t findFrameIndex(const std::vector<Frame>& frames, float frame) {
  if (frames.empty()) return -1;
  // Rounds to the nearest whole frame, halves upwards. With entries at 0, 10 and 20, frame 9.5
  // becomes 10 and gives index 1, while 9.4 becomes 9 and gives index 0.
  const float f = std::floor(frame + 0.5f);
  std::int32_t lo = 0;
  std::int32_t hi = std::int32_t(frames.size()) - 1;
  while (hi - lo > 1) {
    const std::int32_t mid = (lo + hi) / 2;
    if (f < frames[std::size_t(mid)].m_frame) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  // The loop never compares the last entry, since mid stays below hi, nor the first, since mid
  // stays above lo. Both are tested here, the later one first; with a single entry lo and hi are
  // the same.
  if (f >= frames[std::size_t(hi)].m_frame) return hi;
  if (f >= frames[std::size_t(lo)].m_frame) return lo;
  return -1;
}

// Leaves the layer and extra of out alone; sampleBone fills those from the layer keys.
void takeSlot(const AnimKeyCache::Slot& s, AnimKeySample& out) {
  out.m_angle = s.angle;
  out.m_position = Vector2(s.x, s.y);
  out.m_scaleX = s.scaleX;
  out.m_scaleY = s.scaleY;
}

/// Values of a cached key pair at t: the cache test of sampling. false when
/// the pair cannot answer t.
bool sampleSlotPair(const AnimKeyCache::Slot& a, const AnimKeyCache::Slot& b, float t, AnimKeySample& out) {
  if (a.frame < 0.0f) return false;
  auto take = [&out](const AnimKeyCache::Slot& s) { takeSlot(s, out); };
  // An empty b means a is the bone's last key, which holds from its own frame onwards.
  if (b.frame < 0.0f) {
    if (t < a.frame) return false;
    take(a);
    return true;
  }
  if (t < a.frame || t > b.frame) return false;
  // The exact hits come before the division: two keys on the same frame can only be reached with t
  // equal to a.frame, so b.frame - a.frame is never 0 below.
  if (t == a.frame) {
    take(a);
  } else if (t == b.frame) {
    take(b);
  } else {
    // Linear blend: with keys at 10 and 20, t = 12.5 gives f = 0.25, so three quarters of a and
    // one quarter of b.
    const float f = (t - a.frame) / (b.frame - a.frame);
    const float g = 1.0f - f;
    out.m_angle = g * a.angle + f * b.angle;
    out.m_position = Vector2(g * a.x + f * b.x, g * a.y + f * b.y);
    out.m_scaleX = g * a.scaleX + f * b.scaleX;
    out.m_scaleY = g * a.scaleY + f * b.scaleY;
  }
  return true;
}

}  // namespace

AnimTrack::AnimTrack() = default;
AnimTrack::~AnimTrack() = default;

// ---- file format ----------------------------------------------------------------------------

void AnimTrack::serialize(MemoryArchive& archive, bool platformFlag) {
  const bool reading = archive.isReading();
  // A word read here is dropped, and 0 is written in its place.
  std::uint32_t reserved = 0;
  archive.serializeU32(reserved);
  archive.serializeF32(m_endFrame);

  serializeRecordArray(
      archive, m_templateFrames, 8, "template frames", [](MemoryArchive& a, AnimTrackTemplateFrame& f) {
        a.serializeF32(f.m_frame);
        serializeRecordArray(a, f.m_templates, 8, "template pairs", [](MemoryArchive& b, AnimTemplateRef& r) {
          r.m_bank.serialize(b);
          r.m_template.serialize(b);
        });
      });
  serializeRecordArray(archive, m_keys, 12, "transform keys", [](MemoryArchive& a, AnimBoneKey& k) {
    a.serializeU16(k.m_frame);
    a.serializeI16(k.m_angle);
    a.serializeI16(k.m_x);
    a.serializeI16(k.m_y);
    a.serializeI16(k.m_scaleX);
    a.serializeI16(k.m_scaleY);
  });
  // 12 bytes a key: u16, f32, i16 and a reserved u32 that is dropped on reading and written as 0.
  serializeRecordArray(archive, m_layerKeys, 12, "layer keys", [](MemoryArchive& a, AnimLayerKey& k) {
    a.serializeU16(k.m_frame);
    a.serializeF32(k.m_layer);
    a.serializeI16(k.m_extra);
    std::uint32_t reservedWord = 0;
    a.serializeU32(reservedWord);
  });
  archive.serializeF32(m_angleRange);
  archive.serializeF32(m_positionRange);
  archive.serializeF32(m_scaleRange);
  serializeRecordArray(archive, m_polylineFrames, 8, "polyline frames",
                       [](MemoryArchive& a, AnimTrackPolylineFrame& f) {
                         a.serializeF32(f.m_frame);
                         serializeNameIdArray(a, f.m_polylines, "polyline names");
                       });
  serializeRecordArray(archive, m_keyRanges, 8, "key ranges", [](MemoryArchive& a, AnimBoneKeyRange& r) {
    a.serializeU16(r.m_firstKey);
    a.serializeU16(r.m_keyCount);
    a.serializeU16(r.m_firstLayerKey);
    a.serializeU16(r.m_layerKeyCount);
  });
  // The ranges can only be checked here, after both key arrays are read. sampleBone relies on this
  // and does no bounds check of its own. The end may equal the array size: first key 6 with 4 keys
  // fits an array of 10.
  if (reading && !archive.hasFailed()) {
    for (std::size_t i = 0; i < m_keyRanges.size(); ++i) {
      const AnimBoneKeyRange& r = m_keyRanges[i];
      if (std::size_t(r.m_firstKey) + r.m_keyCount > m_keys.size() ||
          std::size_t(r.m_firstLayerKey) + r.m_layerKeyCount > m_layerKeys.size()) {
        archive.fail("key range of bone " + std::to_string(i) + " lies outside the keys");
        break;
      }
    }
  }

  // kind, name, offset, bone: 20 bytes at least a marker
  serializeRecordArray(
      archive, m_eventFrames, 8, "event frames", [](MemoryArchive& a, AnimTrackEventFrame& f) {
        a.serializeF32(f.m_frame);
        std::uint32_t count = std::uint32_t(f.m_events.size());
        if (a.isReading()) {
          f.m_events.clear();
          count = readRecordCount(a, 20, "markers");
        } else {
          a.serializeU32(count);
        }
        for (std::uint32_t i = 0; i < count && !a.hasFailed(); ++i) {
          // The kind precedes the marker's own fields because reading must create the right object
          // before it can read them; when writing it comes from the marker itself.
          std::int32_t kind = a.isReading() ? 0 : f.m_events[i]->getKind();
          a.serializeI32(kind);
          if (a.isReading()) {
            // an unknown kind's fields cannot be skipped: the rest would be read out of step
            std::unique_ptr<AnimMarkerEvent> event(AnimMarkerEvent::createForKind(kind));
            if (!event) {
              a.fail("unknown marker kind " + std::to_string(kind));
              return;
            }
            event->serializeTrackData(a);
            f.m_events.push_back(std::move(event));
          } else {
            VESK_ASSERT_TEXT(kind >= AnimMarkerEvent::kFx && kind <= AnimMarkerEvent::kPartition,
                             "a track marker has a kind");
            f.m_events[i]->serializeTrackData(a);
          }
        }
      });
  serializeRecordArray(archive, m_references, 12, "reference list",
                       [](MemoryArchive& a, AnimTrackReference& r) {
                         r.m_name.serialize(a);
                         a.serializeU32(r.m_first);
                         a.serializeU32(r.m_second);
                       });
  serializeRecordArray(archive, m_rootPositions, 8, "root positions",
                       [](MemoryArchive& a, Vector2& p) { serializeVector2(a, p); });
  serializeVector2(archive, m_trackBox.min);
  serializeVector2(archive, m_trackBox.max);
  serializeVector2(archive, m_patchBounds.min);
  serializeVector2(archive, m_patchBounds.max);

  m_skeletonName.serialize(archive);
  serializeDataPath(archive, m_skeletonPath, "skeleton path");
  m_patchBankTable.serialize(archive, "patch bank table");
  // One count is written for both arrays, so they must have the same length.
  if (!reading) VESK_ASSERT(m_patchBankPaths.size() == m_patchBankNames.size());
  std::uint32_t bankCount = std::uint32_t(m_patchBankNames.size());
  if (reading) {
    m_patchBankNames.clear();
    m_patchBankPaths.clear();
    bankCount = readRecordCount(archive, 8, "patch bank names");
    m_patchBankNames.resize(bankCount);
    m_patchBankPaths.resize(bankCount);
  } else {
    archive.serializeU32(bankCount);
  }
  for (std::uint32_t i = 0; i < bankCount && !archive.hasFailed(); ++i) {
    m_patchBankNames[i].serialize(archive);
    serializeDataPath(archive, m_patchBankPaths[i], "patch bank path");
  }
  archive.serializeU64(m_storedValue);
  serializeRecordArray(archive, m_storedValues, 8, "stored values",
                       [](MemoryArchive& a, std::uint64_t& v) { a.serializeU64(v); });
  archive.serializeU32(m_flags);
}

// Destroys the markers along with their frames, so pointers handed out by collectEvents dangle
// afterwards, as do those from findTemplateFrame and findPolylineFrame. The ranges, flags and
// resource handles keep their values.
void AnimTrack::clear() {
  m_eventFrames.clear();
  m_templateFrames.clear();
  m_polylineFrames.clear();
  m_keyRanges.clear();
  m_keys.clear();
  m_layerKeys.clear();
  m_rootPositions.clear();
  m_references.clear();
  m_patchBankNames.clear();
  m_patchBankPaths.clear();
  m_patchBankTable.clear();
}

// ---- queries ---------------------------------------------------------------------------------

AnimSkeleton* AnimTrack::getSkeleton() const {
  Resource* resource = m_skeletonResource.get();
  // The type test must precede the cast, which checks nothing itself.
  if (resource == nullptr || resource->getType() != ResourceType::kAnimSkeleton) return nullptr;
  return static_cast<AnimSkeletonResource*>(resource)->getSkeleton();
}

AnimPatchBank* AnimTrack::getPatchBank(std::uint32_t index) const {
  if (index >= m_patchBanks.size() || m_patchBanks[index] == nullptr) return nullptr;
  AnimPatchBank* bank = m_patchBanks[index]->getBank();
  // The bank belongs to its resource, not to this track, and holds a single texture. Each call
  // overwrites it, so when tracks share a bank, the track that asked last decides what it draws
  // with. An index without a texture sets an empty handle.
  if (bank != nullptr) bank->m_texture = index < m_textures.size() ? m_textures[index] : ResourceHandle();
  return bank;
}

// A stored value spans -range up to just under +range. At a scale range of 2, a stored 16384
// decodes to 16384 * 2 / 32768 = 1 exactly. The frame is not scaled, and the index is kept as the
// starting hint for the next search.
void AnimTrack::decodeKey(std::int32_t index, AnimKeyCache::Slot& slot) const {
  const AnimBoneKey& key = m_keys[std::size_t(index)];
  slot.frame = float(key.m_frame);
  slot.angle = float(key.m_angle) * m_angleRange / 32768.0f;
  slot.x = float(key.m_x) * m_positionRange / 32768.0f;
  slot.y = float(key.m_y) * m_positionRange / 32768.0f;
  slot.scaleX = float(key.m_scaleX) * m_scaleRange / 32768.0f;
  slot.scaleY = float(key.m_scaleY) * m_scaleRange / 32768.0f;
  slot.index = index;
}

bool AnimTrack::sampleBone(AnimKeyCache& cache, const AnimBoneKeyRange& range, float t,
                           AnimKeySample& out) const {
  // out stays untouched here. When only one kind of key is missing, its fields keep the caller's
  // defaults, such as scale 1.
  if (range.m_keyCount == 0 && range.m_layerKeyCount == 0) return false;
  const float truncated = std::trunc(t);

  if (range.m_keyCount != 0) {
    AnimKeyCache::Slot* slots = cache.slots;
    // The slots do not record which track or bone they came from, so a cache must stay with one
    // bone of one track; otherwise old keys would answer here.
    if (!sampleSlotPair(slots[0], slots[1], t, out) && !sampleSlotPair(slots[1], slots[2], t, out)) {
      // Miss: find the last key before the whole frame, starting from the
      // key index cached last time when it still brackets the frame.
      const std::int32_t first = range.m_firstKey;
      const std::int32_t last = first + range.m_keyCount - 1;
      std::int32_t lo = first;
      std::int32_t hi = last;
      const std::int32_t hint = slots[0].index;
      // Each side is narrowed only if the hinted key really lies on that side of the frame, so a
      // stale hint after a jump costs time but not correctness.
      if (hint >= first && hint <= last) {
        if (float(m_keys[std::size_t(hint)].m_frame) <= truncated) lo = hint;
        if (hint + 1 <= last && float(m_keys[std::size_t(hint + 1)].m_frame) >= truncated) hi = hint + 1;
      }
      // Ends with lo on the last key strictly before the whole frame, which is why three slots are
      // needed. With keys at 0, 10, 20 and 30 and t = 20.5, the whole frame is 20 and lo lands on
      // key 10; the slots hold 10, 20 and 30, and the second pair answers.
      while (hi - lo > 1) {
        const std::int32_t mid = (lo + hi) / 2;
        if (float(m_keys[std::size_t(mid)].m_frame) < truncated) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      for (std::int32_t s = 0; s < 3; ++s) {
        // All bones share one key array, so slots past this bone's last key are emptied rather
        // than filled with the next bone's keys.
        if (lo + s <= last) {
          decodeKey(lo + s, slots[s]);
        } else {
          slots[s].frame = -1.0f;
        }
      }
      // The same test as a cache hit, so a sample never depends on what the
      // cache held before; before the first decoded key, that key holds.
      if (!sampleSlotPair(slots[0], slots[1], t, out) && !sampleSlotPair(slots[1], slots[2], t, out)) {
        takeSlot(slots[0], out);
      }
    }
  }

  if (range.m_layerKeyCount != 0) {
    // a = the last layer key at or before t (the first when t precedes them all), b the next
    const std::int32_t first = range.m_firstLayerKey;
    const std::int32_t last = first + range.m_layerKeyCount - 1;
    auto frameOf = [this](std::int32_t i) { return float(m_layerKeys[std::size_t(i)].m_frame); };
    std::int32_t lo = first;
    // Layer keys are searched afresh on each call, with the fractional t. Testing the last key
    // first lets the loop below keep hi on a key after t.
    if (frameOf(last) <= t) {
      lo = last;
    } else {
      std::int32_t hi = last;
      while (hi - lo > 1) {
        const std::int32_t mid = (lo + hi) / 2;
        if (frameOf(mid) <= t) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
    }
    const AnimLayerKey& a = m_layerKeys[std::size_t(lo)];
    const AnimLayerKey& b = m_layerKeys[std::size_t(std::min(lo + 1, last))];
    const float fa = float(a.m_frame);
    const float fb = float(b.m_frame);
    // Covers an exact hit, a t before the first key and a t past the last. Two keys on one frame
    // end here or in the next branch, so the division is never by 0.
    if (t <= fa || lo == last) {
      out.m_layer = a.m_layer;
      out.m_extra = float(a.m_extra) / 255.0f;
    } else if (t >= fb) {
      out.m_layer = b.m_layer;
      out.m_extra = float(b.m_extra) / 255.0f;
    } else {
      // With extras of 0 at frame 0 and 255 at frame 10, t = 2.5 gives f = 0.25 and an extra of
      // 0.25.
      const float f = (t - fa) / (fb - fa);
      out.m_layer = (1.0f - f) * a.m_layer + f * b.m_layer;
      out.m_extra = (1.0f - f) * (float(a.m_extra) / 255.0f) + f * (float(b.m_extra) / 255.0f);
    }
  }
  return true;
}

// Folds onto whatever states already hold, so the base pose must be in place first. Position,
// angle and extra are added and scales are multiplied, which lets several tracks be layered by
// repeated calls, each with its own caches.
void AnimTrack::accumulatePose(const AnimSkeleton& skeleton, std::vector<AnimBoneState>& states,
                               std::vector<AnimKeyCache>& caches, bool applyLayer,
                               const std::vector<std::uint8_t>* boneMask, bool reducedOnly, float frame,
                               float weight) const {
  auto accumulate = [&](std::size_t bone) {
    // a track cooked for another skeleton may have fewer ranges than bones
    if (bone >= m_keyRanges.size() || bone >= states.size() || bone >= caches.size()) return;
    // Bones beyond the end of the mask count as masked out.
    if (boneMask != nullptr && (bone >= boneMask->size() || (*boneMask)[bone] == 0)) return;
    AnimKeySample sample;
    if (!sampleBone(caches[bone], m_keyRanges[bone], frame, sample)) return;
    AnimBoneState& s = states[bone];
    if (weight == 1.0f) {
      s.m_localPosition += sample.m_position;
      s.m_localAngle += sample.m_angle;
      s.m_extra += sample.m_extra;
      s.m_localScale.x *= sample.m_scaleX;
      s.m_localScale.y *= sample.m_scaleY;
    } else {
      s.m_localPosition += sample.m_position * weight;
      s.m_localAngle += sample.m_angle * weight;
      s.m_extra += sample.m_extra * weight;
      // a scale of 1 (most keys) stays 1 at any weight
      const float sx = std::fabs(sample.m_scaleX);
      const float sy = std::fabs(sample.m_scaleY);
      if (sx != 1.0f) s.m_localScale.x *= std::pow(sx, weight);
      if (sy != 1.0f) s.m_localScale.y *= std::pow(sy, weight);
    }
    if (applyLayer) {
      // The layer is added in full whatever the weight, so each call with applyLayer set adds its
      // whole value.
      s.m_layer += sample.m_layer;
      // keep the sign of a negative sampled scale
      if (s.m_localScale.x * sample.m_scaleX < 0.0f) s.m_localScale.x = -s.m_localScale.x;
      // The state ends up with the sample's sign: a state of 2 and a sample of -4 at weight 0.5
      // give 2 * 2 = 4, then -4.
      if (s.m_localScale.y * sample.m_scaleY < 0.0f) s.m_localScale.y = -s.m_localScale.y;
    }
  };
  if (reducedOnly) {
    // Reduced bones are still addressed by their position in the full bone array, so states,
    // caches and mask are laid out the same in both modes.
    for (const AnimBone* bone : skeleton.getReducedBones()) accumulate(std::size_t(bone->m_index));
  } else {
    for (std::size_t i = 0; i < std::size_t(skeleton.getBoneCount()); ++i) accumulate(i);
  }
}

const AnimTrackTemplateFrame* AnimTrack::findTemplateFrame(float frame) const {
  const std::int32_t index = findFrameIndex(m_templateFrames, frame);
  return index >= 0 ? &m_templateFrames[std::size_t(index)] : nullptr;
}

const AnimTrackPolylineFrame* AnimTrack::findPolylineFrame(float frame) const {
  const std::int32_t index = findFrameIndex(m_polylineFrames, frame);
  return index >= 0 ? &m_polylineFrames[std::size_t(index)] : nullptr;
}

// The window is half open so that back-to-back calls, each starting where the last ended, report a
// marker once: [10, 12) takes frames 10 and 11.5 and leaves 12 for the next. If from lies past to,
// nothing is found, so a loop that wraps needs two calls. The track still owns the markers
// appended to out.
std::uint32_t AnimTrack::collectEvents(std::vector<AnimMarkerEvent*>& out, bool includeAnimationEvents,
                                       float from, float to) const {
  std::size_t i = 0;
  while (i < m_eventFrames.size() && m_eventFrames[i].m_frame < from) ++i;
  if (i == m_eventFrames.size() || to <= m_eventFrames[i].m_frame) return 0;
  std::uint32_t appended = 0;
  for (; i < m_eventFrames.size() && m_eventFrames[i].m_frame < to; ++i) {
    for (const auto& event : m_eventFrames[i].m_events) {
      if (!includeAnimationEvents && event->isKindOf(AnimAnimationEvent::kClassId)) continue;
      out.push_back(event.get());
      ++appended;
    }
  }
  return appended;
}

// Searches in list order and needs the class id to be equal, so a marker of a derived class with
// its own id does not match. Test for the negative result before using it as a time.
float AnimTrack::findEventFrame(ClassId classId, NameId name) const {
  for (const AnimTrackEventFrame& frame : m_eventFrames) {
    for (const auto& event : frame.m_events) {
      if (event->getClassId() == classId && event->m_name == name) return frame.m_frame;
    }
  }
  return -1.0f;
}

}  // namespace ORV
