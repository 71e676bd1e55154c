#pragma once
// SoundModifier: one factor of a playing sound's volume, computed every frame
// from where the sound is on screen, how far it is in depth from the camera,
// or a named input of its actor. A sound descriptor owns a list of them; the
// sound component multiplies their volume answers. The pitch, pan and filter
// answers exist in the interface but nothing applies them.
//
// Roll-off of a distance d between a and b: 1 up to a, then falling linearly
// to 0 at b (equal distances make a step at that distance).
//
// Every concrete class is created through SoundManager's factory when a
// modifier list is read from cooked data. Depends on: GFXAdapter (screen
// projection), AnimInput (ProceduralInput).

#include <cstdint>

#include "engine/animation/tree/AnimInput.h"
#include "engine/core/IRTTIObject.h"

namespace ORV {

class CSerializerObject;
struct SoundInstance;

/// Roll-off of d between a and b (see the banner).
float soundRollOff(float d, float a, float b);

class SoundModifier : public IRTTIObject {
  ORV_DETAIL_CLASS_BODY(SoundModifier, "SoundModifier", ::ORV::ClassId(0x73500c15u), false)
  ORV_DECLARE_CREATABLE(SoundModifier)

 public:
  SoundModifier() = default;
  SoundModifier(const SoundModifier&) = delete;
  SoundModifier& operator=(const SoundModifier&) = delete;
  ~SoundModifier() override = default;

  /// One group holding serializeFields.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags) {}

  /// This modifier's volume factor for the instance. A modifier without a
  /// volume rule answers 1: the component multiplies every answer in.
  virtual float getVolume(const SoundInstance& instance, float runningVolume);
  virtual float getPitch(const SoundInstance& instance, float value) { return value; }
  virtual float getPan(const SoundInstance& instance) { return 0.0f; }
  virtual float getFilter(const SoundInstance& instance, float value) { return value; }
  virtual bool affectsPitch() const { return false; }
  virtual bool affectsFilter() const { return false; }
};

/// Roll-off of the distance from the screen centre, both axes scaled by the width.
class ScreenRollOff final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(ScreenRollOff, 0x4edc3030u, SoundModifier)
  ORV_DECLARE_CREATABLE(ScreenRollOff)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getVolume(const SoundInstance& instance, float runningVolume) override;

  float m_minDistance = 0.0f;
  float m_maxDistance = 2.0f;
};

/// Mean of a horizontal and a vertical roll-off; a switched-off axis counts 1.
class ScreenRollOffXY final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(ScreenRollOffXY, 0x6c8f3c79u, SoundModifier)
  ORV_DECLARE_CREATABLE(ScreenRollOffXY)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getVolume(const SoundInstance& instance, float runningVolume) override;

  float m_xMin = 0.0f;
  float m_xMax = 2.0f;
  float m_yMin = 0.0f;
  float m_yMax = 2.0f;
  std::int32_t m_useX = 1;
  std::int32_t m_useY = 1;
};

/// Roll-off of the depth distance between the sound and the camera.
class ZRollOff final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(ZRollOff, 0xda9b18f2u, SoundModifier)
  ORV_DECLARE_CREATABLE(ZRollOff)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getVolume(const SoundInstance& instance, float runningVolume) override;

  // both always come from data
  float m_nearDistance = 0.0f;
  float m_farDistance = 0.0f;
};

/// Decibels read from a named input through a mapping: 10^(dB / 20).
class ControlVolume final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(ControlVolume, 0xd06ea098u, SoundModifier)
  ORV_DECLARE_CREATABLE(ControlVolume)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getVolume(const SoundInstance& instance, float runningVolume) override;

  ProceduralInput m_mapping;
};

/// Pan by horizontal position; the position used is -1 for every sound.
class SpatializedPanning final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(SpatializedPanning, 0x6922689du, SoundModifier)
  ORV_DECLARE_CREATABLE(SpatializedPanning)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getPan(const SoundInstance& instance) override;

  float m_deadZone = 0.5f;
  float m_fullPanDistance = 2.0f;
};

class Doppler final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(Doppler, 0xf0c59556u, SoundModifier)
  ORV_DECLARE_CREATABLE(Doppler)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getPitch(const SoundInstance& instance, float value) override { return 0.0f; }
  bool affectsPitch() const override { return true; }

  float m_factor = 1.0f;
};

class ControlPitch final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(ControlPitch, 0x9bbd8c4eu, SoundModifier)
  ORV_DECLARE_CREATABLE(ControlPitch)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getPitch(const SoundInstance& instance, float value) override { return 0.0f; }
  bool affectsPitch() const override { return true; }

  ProceduralInput m_mapping;
};

class ControlFilter final : public SoundModifier {
  ORV_DECLARE_CLASS_WITH_ID(ControlFilter, 0x70cbd0f6u, SoundModifier)
  ORV_DECLARE_CREATABLE(ControlFilter)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  float getFilter(const SoundInstance& instance, float value) override { return 0.0f; }
  bool affectsFilter() const override { return true; }

  ProceduralInput m_mapping;
};

}  // namespace ORV
