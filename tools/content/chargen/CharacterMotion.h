#pragma once
// A character's motion: the key poses of an animation eased into a pose at any frame,
// and the pose placed in the world the way the engine places it (the root's origin on
// the actor's position), for the track's bounds.

#include <vector>

#include "chargen/CharacterDescription.h"

namespace TavrinContent {

/// One bone's animated values at a frame.
struct BonePose {
  /// Offset from the rest angle.
  double angleDeg = 0.0;
  /// The bone's origin moved, in the rest frame.
  Vec2 move;
  /// Along the bone, across it.
  Vec2 scale{1.0, 1.0};
  double layer = 0.0;
};

/// The value of a channel at frame (fraction allowed): eased between the keys around it,
/// wrapping past the end when the animation loops, held before the first key and after
/// the last otherwise. fallback when the channel has no key.
void sampleChannel(const Channel& channel, double frame, int frames, bool loop, const double fallback[2],
                   double out[2]);

/// Every bone's values at frame.
std::vector<BonePose> samplePose(const CharacterDesc& character, const AnimationDesc& animation,
                                 double frame);

/// Where a bone lies in the world for a pose.
struct PlacedBone {
  Vec2 origin;
  double angleRad = 0.0;
  double length = 0.0;
  Vec2 scale{1.0, 1.0};
};

/// The bones placed for a pose (lengths of the look, the root's origin at (0, 0)).
std::vector<PlacedBone> placeBones(const CharacterDesc& character, const std::vector<double>& lengths,
                                   const std::vector<BonePose>& pose);

/// A point given along a placed bone (fraction of its length) and to its left (units).
Vec2 pointOn(const PlacedBone& bone, double along, double left);

}  // namespace TavrinContent
