/*
 * Turns an animation and a frame number into bones placed in the character's space, in two steps.
 * samplePose reads every channel of each bone at that frame through sampleChannel, and placeBones
 * chains the results from parent to child. pointOn then finds a position on a placed bone. Nothing
 * is kept between calls.
 */
#include "chargen/CharacterMotion.h"

#include <cmath>

namespace TavrinContent {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Maps t from 0 to 1 onto the share of the way to the next key. Step stays at 0, so the earlier
// key's value holds until the next key takes over.
double eased(Ease ease, double t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::In:
      return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::Out:
      return std::sin(t * kPi / 2.0);
    case Ease::InOut:
      return (1.0 - std::cos(t * kPi)) / 2.0;
    case Ease::Step:
      return 0.0;
  }
  return t;
}

}  // namespace

// Keys must be in rising frame order, since the first and last are taken as the ends. Outside them
// a loop blends last key to first, while other animations hold the nearest key.
void sampleChannel(const Channel& channel, double frame, int frames, bool loop, const double fallback[2],
                   double out[2]) {
  const std::vector<Channel::Key>& keys = channel.keys;
  if (keys.empty()) {
    out[0] = fallback[0];
    out[1] = fallback[1];
    return;
  }
  auto take = [out](const Channel::Key& k) {
    out[0] = k.value[0];
    out[1] = k.value[1];
  };
  if (keys.size() == 1) return take(keys[0]);
  // the key at or before the frame, and the one after it (the first again past the end of a loop)
  const Channel::Key* a = nullptr;
  const Channel::Key* b = nullptr;
  double fa = 0.0, fb = 0.0;
  if (frame < keys.front().frame) {
    if (!loop) return take(keys.front());
    a = &keys.back();
    b = &keys.front();
    // The last key is put one cycle back: with keys at 6 and 30 of 36 frames, frame 3 lies between
    // -6 and 6, so t is 0.75 before easing.
    fa = a->frame - frames;
    fb = b->frame;
  } else if (frame >= keys.back().frame) {
    if (!loop) return take(keys.back());
    a = &keys.back();
    b = &keys.front();
    fa = a->frame;
    fb = b->frame + frames;
  } else {
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
    a = &keys[i];
    b = &keys[i + 1];
    fa = a->frame;
    fb = b->frame;
  }
  // A loop keyed at both 0 and its full length gives fa equal to fb at the end; the test avoids
  // dividing by zero.
  const double t = fb > fa ? eased(a->ease, (frame - fa) / (fb - fa)) : 0.0;
  out[0] = a->value[0] + (b->value[0] - a->value[0]) * t;
  out[1] = a->value[1] + (b->value[1] - a->value[1]) * t;
}

std::vector<BonePose> samplePose(const CharacterDesc& c, const AnimationDesc& animation, double frame) {
  std::vector<BonePose> pose(c.bones.size());
  for (std::size_t b = 0; b < c.bones.size(); ++b) {
    const BoneMotion& motion = animation.bones[b];
    const int n = animation.frames;
    const bool loop = animation.loop;
    double v[2];
    const double zero[2] = {0.0, 0.0}, one[2] = {1.0, 1.0}, layer[2] = {c.bones[b].layer, 0.0};
    sampleChannel(motion.angle, frame, n, loop, zero, v);
    pose[b].angleDeg = v[0];
    sampleChannel(motion.move, frame, n, loop, zero, v);
    pose[b].move = {v[0], v[1]};
    sampleChannel(motion.scale, frame, n, loop, one, v);
    pose[b].scale = {v[0], v[1]};
    sampleChannel(motion.layer, frame, n, loop, layer, v);
    pose[b].layer = v[0];
  }
  return pose;
}

std::vector<PlacedBone> placeBones(const CharacterDesc& c, const std::vector<double>& lengths,
                                   const std::vector<BonePose>& pose) {
  std::vector<PlacedBone> placed(c.bones.size());
  // A parent must come before its children in the list, because its placed origin and angle are
  // read in this same pass.
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    const BoneDesc& bone = c.bones[i];
    PlacedBone& out = placed[i];
    out.length = lengths[i];
    out.scale = pose[i].scale;
    if (bone.parent < 0) {
      out.angleRad = (bone.angleDeg + pose[i].angleDeg) * kPi / 180.0;
      continue;
    }
    const PlacedBone& p = placed[std::size_t(bone.parent)];
    const double restParent = c.bones[std::size_t(bone.parent)].restAngleDeg * kPi / 180.0;
    // the engine's local position: x from the parent's end along it, y to its right,
    // the move turned from the rest frame into the parent's
    const double mx = pose[i].move.x * std::cos(restParent) + pose[i].move.y * std::sin(restParent);
    const double my = pose[i].move.x * std::sin(restParent) - pose[i].move.y * std::cos(restParent);
    const double parentLength = c.bones[std::size_t(bone.parent)].length;
    // Distance from the parent's end stays as at rest when a variant changes the length: at 0.5 on
    // a 0.4 bone stretched to 0.44 gives 0.24, not 0.22. Only the parent's own scale applies here.
    const double gx = (bone.at * parentLength - parentLength + mx + p.length) * p.scale.x;
    const double gy = (-bone.offset + my) * p.scale.y;
    out.origin = {p.origin.x + gx * std::cos(p.angleRad) + gy * std::sin(p.angleRad),
                  p.origin.y + gx * std::sin(p.angleRad) - gy * std::cos(p.angleRad)};
    out.angleRad = p.angleRad + (bone.angleDeg + pose[i].angleDeg) * kPi / 180.0;
  }
  return placed;
}

// along is a fraction of the bone's length, left a distance in world units; each is scaled on its
// own axis before turning.
Vec2 pointOn(const PlacedBone& bone, double along, double left) {
  const double c = std::cos(bone.angleRad), s = std::sin(bone.angleRad);
  const double a = along * bone.length * bone.scale.x, l = left * bone.scale.y;
  return {bone.origin.x + a * c - l * s, bone.origin.y + a * s + l * c};
}

}  // namespace TavrinContent
