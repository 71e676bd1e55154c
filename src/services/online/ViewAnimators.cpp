/*
 * Runs key-frame animations on a small layer model and builds a slide, a fade and a pop-in on top
 * of it. An animator's startAnimation hands the layer an animation with itself as delegate; the
 * layer answers with animationDidStart, where the animator writes the end value into the layer's
 * model. Later advance erases the finished entry and calls animationDidStop, which informs the
 * source. Layers, sources and delegates are held as raw pointers, so they must outlive the
 * animations that use them.
 */
#include "services/online/ViewAnimators.h"

#include <algorithm>
#include <cmath>

namespace CrossPromo {

namespace {

// Smoothstep over 0..1: slow at both ends and exact at 0, 0.5 and 1; 0.25 gives 0.0625 * 2.5 =
// 0.15625.
double easeInOut(double t) { return t * t * (3.0 - 2.0 * t); }

AnimatedLayer::Animation basic(std::vector<double> from, std::vector<double> to, double seconds,
                               AnimationDelegate* delegate) {
  AnimatedLayer::Animation animation;
  animation.keyTimes = {0.0, 1.0};
  animation.values = {std::move(from), std::move(to)};
  animation.durationSec = seconds;
  animation.easeInOut = true;
  animation.delegate = delegate;
  return animation;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] layer
// ---------------------------------------------------------------------------

void AnimatedLayer::addAnimation(const std::string& key, Animation animation) {
  // A delegate used for both the old and the new animation hears stop(false) first, then start.
  // The new delegate is copied out before the move into the map.
  removeAnimation(key);
  AnimationDelegate* delegate = animation.delegate;
  m_animations[key] = std::move(animation);
  if (delegate) delegate->animationDidStart();
}

void AnimatedLayer::removeAnimation(const std::string& key) {
  const auto found = m_animations.find(key);
  if (found == m_animations.end()) return;
  AnimationDelegate* delegate = found->second.delegate;
  // Erased before the delegate is told, so hasAnimation is already false inside animationDidStop.
  m_animations.erase(found);
  if (delegate) delegate->animationDidStop(false);
}

std::vector<double> AnimatedLayer::modelValue(const std::string& key) const {
  if (key == "position") return {position.x, position.y};
  if (key == "opacity") return {opacity};
  return {scale};
}

std::vector<double> AnimatedLayer::presentationValue(const std::string& key) const {
  const auto found = m_animations.find(key);
  if (found == m_animations.end()) return modelValue(key);
  const Animation& a = found->second;
  double t = a.durationSec > 0.0 ? std::clamp(a.elapsedSec / a.durationSec, 0.0, 1.0) : 1.0;
  if (a.easeInOut) t = easeInOut(t);
  // Finds the segment ending at key k that holds t. With keys 0, 0.6, 0.8, 1 and t = 0.7, k is 2
  // and u is 0.5, so scales 1.1 and 0.9 give 1.0. At least two keys and values are needed, since
  // index 1 is read unconditionally.
  size_t k = 1;
  while (k + 1 < a.keyTimes.size() && t > a.keyTimes[k]) ++k;
  const double span = a.keyTimes[k] - a.keyTimes[k - 1];
  const double u = span > 0.0 ? std::clamp((t - a.keyTimes[k - 1]) / span, 0.0, 1.0) : 1.0;
  std::vector<double> value(a.values[k].size());
  for (size_t i = 0; i < value.size(); ++i)
    value[i] = a.values[k - 1][i] + (a.values[k][i] - a.values[k - 1][i]) * u;
  return value;
}

void AnimatedLayer::advance(double dtSec) {
  std::vector<AnimationDelegate*> finished;
  for (auto it = m_animations.begin(); it != m_animations.end();) {
    it->second.elapsedSec += dtSec;
    if (it->second.elapsedSec >= it->second.durationSec) {
      finished.push_back(it->second.delegate);
      it = m_animations.erase(it);
    } else {
      ++it;
    }
  }
  // told after the map is settled: a delegate may start the next animation
  for (AnimationDelegate* delegate : finished)
    if (delegate) delegate->animationDidStop(true);
}

// ---------------------------------------------------------------------------
// [SECTION] animators
// ---------------------------------------------------------------------------

void CustomViewAnimator::animationDidStop(bool finished) {
  // An animation that was removed or replaced stays silent here, so turning a running one round
  // reports only the run that reaches its end.
  if (finished && m_source) m_source->animationDidFinishReversed(m_invert);
}

void SlideInAnimator::startAnimation(AnimationSource& source, AnimatedLayer& layer, bool reversed,
                                     Point origin) {
  m_source = &source;
  m_invert = reversed;
  m_layer = &layer;
  m_startPoint = m_endPoint = origin;
  const Point size = source.getSourceSize();
  // With alignment 3, size (200, 50) and origin (10, 300) the view starts at (10, 350) and ends at
  // the origin; reversed swaps the two. An alignment outside 1 to 4 leaves both points equal.
  switch (source.getAlignment()) {
    case 1:
      m_startPoint.y -= size.y;
      break;
    case 2:
      m_startPoint.x -= size.x;
      break;
    case 3:
      m_startPoint.y += size.y;
      break;
    case 4:
      m_startPoint.x += size.x;
      break;
    default:
      break;
  }
  if (reversed) std::swap(m_startPoint, m_endPoint);
  Point from = m_startPoint;
  if (layer.hasAnimation("position")) {
    // Must be read before the removal: afterwards presentationValue returns the model position,
    // already set to the previous end point, and the view would jump.
    const std::vector<double> shown = layer.presentationValue("position");
    layer.removeAnimation("position");
    // (0, 0) is what a layer without a displayed state reports: start from the edge then
    if (shown[0] != 0.0 || shown[1] != 0.0) from = {shown[0], shown[1]};
  }
  layer.addAnimation("position",
                     basic({from.x, from.y}, {m_endPoint.x, m_endPoint.y}, m_animationLength, this));
}

void SlideInAnimator::animationDidStart() {
  // Once the animation is erased the model value shows, so it has to be the end point by then.
  // This runs inside addAnimation, hence startAnimation fills in m_endPoint first.
  if (m_layer) m_layer->position = m_endPoint;
}

void AlphaAnimator::startAnimation(AnimationSource& source, AnimatedLayer& layer, bool reversed, Point) {
  m_source = &source;
  m_invert = reversed;
  m_layer = &layer;
  double from = reversed ? 1.0 : 0.0;
  const double to = reversed ? 0.0 : 1.0;
  if (layer.hasAnimation("opacity")) {
    // A fade turned round at 0.4 goes on from 0.4, still taking the whole m_animationLength.
    from = layer.presentationValue("opacity")[0];
    layer.removeAnimation("opacity");
  }
  layer.addAnimation("opacity", basic({from}, {to}, m_animationLength, this));
}

void AlphaAnimator::animationDidStart() {
  if (m_layer) m_layer->opacity = m_invert ? 0.0 : 1.0;
}

void doPopInAnimation(AnimatedLayer& layer, AnimationDelegate* delegate) {
  AnimatedLayer::Animation animation;
  // Key frames overshoot, undershoot and settle. The model scale is not written, so afterwards the
  // layer shows its own scale, which matches the last frame at the default of 1.0.
  animation.keyTimes = {0.0, 0.6, 0.8, 1.0};
  animation.values = {{0.6}, {1.1}, {0.9}, {1.0}};
  animation.durationSec = kAlertAnimationSec;
  animation.delegate = delegate;
  layer.addAnimation("transform.scale", std::move(animation));
}

void doFadeInAnimation(AnimatedLayer& layer, AnimationDelegate* delegate) {
  AnimatedLayer::Animation animation = basic({0.0}, {1.0}, kAlertAnimationSec, delegate);
  animation.easeInOut = false;
  layer.addAnimation("opacity", std::move(animation));
}

}  // namespace CrossPromo
