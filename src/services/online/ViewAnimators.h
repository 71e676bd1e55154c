#pragma once
// View animators of the online extras' dialogs: a badge slides in from a screen
// edge (SlideInAnimator) or fades (AlphaAnimator) and reports back to its
// AnimationSource; any dialog may pop in and fade its background in. There is no
// layer engine on this host: AnimatedLayer is a small model of one view's layer
// (position, opacity, scale, the animations running on them by key) advanced by
// its owner's clock.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CrossPromo {

struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

/// Told when a layer animation starts and stops (finished: ran to its end, not removed).
class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationDidStart() {}
  virtual void animationDidStop(bool finished) = 0;
};

/// A view's layer: its model values and the animations running on them.
class AnimatedLayer final {
 public:
  /// One animation of a key: linear key frames over the time, eased in and out when asked.
  struct Animation {
    std::vector<double> keyTimes;             ///< 0..1, ascending
    std::vector<std::vector<double>> values;  ///< one value (1 or 2 numbers) per key time
    double durationSec = 0.0;
    bool easeInOut = false;
    double elapsedSec = 0.0;
    AnimationDelegate* delegate = nullptr;
  };

  Point position;
  double opacity = 1.0;
  double scale = 1.0;

  /// Adds an animation under key, replacing (and stopping, unfinished) one of that key.
  void addAnimation(const std::string& key, Animation animation);
  /// Removes the key's animation; its delegate hears it stopped unfinished.
  void removeAnimation(const std::string& key);
  bool hasAnimation(const std::string& key) const { return m_animations.count(key) != 0; }
  /// The value shown now for key ("position": 2 numbers; "opacity", "transform.scale": 1).
  std::vector<double> presentationValue(const std::string& key) const;
  /// Advances every animation; the finished ones are removed and their delegates told.
  void advance(double dtSec);

 private:
  std::vector<double> modelValue(const std::string& key) const;
  std::map<std::string, Animation> m_animations;
};

/// What an animator needs of the dialog's owner.
class AnimationSource {
 public:
  virtual ~AnimationSource() = default;
  /// 0 none, 1 top, 2 left, 3 bottom, 4 right.
  virtual unsigned getAlignment() const = 0;
  /// The dialog picture's size.
  virtual Point getSourceSize() const = 0;
  virtual void animationDidFinishReversed(bool reversed) = 0;
};

/// What a dialog needs of an animator.
class CustomViewAnimator : public AnimationDelegate {
 public:
  /// Animates the layer: not reversed = appear, reversed = leave.
  virtual void startAnimation(AnimationSource& source, AnimatedLayer& layer, bool reversed, Point origin) = 0;
  virtual bool isAnimationRunning() const = 0;
  double getDuration() const { return m_animationLength; }
  void setAnimationLength(double seconds) { m_animationLength = seconds; }
  void setAnimationSource(AnimationSource* source) { m_source = source; }
  AnimationSource* getAnimationSource() const { return m_source; }
  void animationDidStop(bool finished) override;

 protected:
  double m_animationLength = 0.3;
  AnimationSource* m_source = nullptr;
  bool m_invert = false;
  AnimatedLayer* m_layer = nullptr;
};

/// Moves the view in from (or out to) the source's edge, by the source's size.
class SlideInAnimator final : public CustomViewAnimator {
 public:
  void startAnimation(AnimationSource& source, AnimatedLayer& layer, bool reversed, Point origin) override;
  bool isAnimationRunning() const override { return m_layer && m_layer->hasAnimation("position"); }
  void animationDidStart() override;
  Point getStartPoint() const { return m_startPoint; }
  Point getEndPoint() const { return m_endPoint; }

 private:
  Point m_startPoint;
  Point m_endPoint;
};

/// Fades the view in (or out).
class AlphaAnimator final : public CustomViewAnimator {
 public:
  void startAnimation(AnimationSource& source, AnimatedLayer& layer, bool reversed, Point origin) override;
  bool isAnimationRunning() const override { return m_layer && m_layer->hasAnimation("opacity"); }
  void animationDidStart() override;
};

/// Length of the dialogs' pop-in and fade-in, in seconds.
constexpr double kAlertAnimationSec = 0.2555;
/// Pops the layer in: scale 0.6, 1.1, 0.9, 1.0 at 0, 0.6, 0.8, 1 of the time.
void doPopInAnimation(AnimatedLayer& layer, AnimationDelegate* delegate = nullptr);
/// Fades the layer in from 0 to 1.
void doFadeInAnimation(AnimatedLayer& layer, AnimationDelegate* delegate = nullptr);

}  // namespace CrossPromo
