#pragma once
// Orientation managers: track the device's physical orientation quadrant (0..3,
// a quarter turn each) from accelerometer samples and tell a listener when it
// changes. A desktop has no accelerometer: no samples arrive and the quadrant
// stays 0, but onAccelerometerSample runs the same rule when fed.

namespace Vesk {

class OrientationListener {
 public:
  virtual ~OrientationListener() = default;
  /// Called for every accepted sample with the old and new quadrant (they may be equal).
  virtual void onOrientationChanged(int oldQuadrant, int newQuadrant) = 0;
};

class OrientationManager {
 public:
  OrientationManager() = default;
  OrientationManager(const OrientationManager&) = delete;
  OrientationManager& operator=(const OrientationManager&) = delete;

  /// The listener is not owned; null removes it.
  virtual void setListener(OrientationListener* listener) { m_listener = listener; }
  virtual int getOrientation() const { return m_quadrant; }
  /// Quadrant 0, 1, 2, 3 as the interface orientation codes 2, 8, 1, 4 (others 0).
  virtual int getInterfaceOrientation() const;
  /// quadrant * 90 degrees.
  virtual float getAngle() const { return static_cast<float>(m_quadrant) * 90.0f; }
  virtual float getValueA() const { return m_valueA; }
  virtual float getValueB() const { return m_valueB; }
  virtual ~OrientationManager() = default;

  /// The four allowed-orientation flags (all set; nothing reads them in this game).
  bool isOrientationAllowed(int quadrant) const { return m_allowed[quadrant & 3]; }

  /// One accelerometer sample (x, y in g): moves to a new quadrant when the direction is
  /// at least 60 degrees from the current one and the sample is at least 0.5 long.
  void onAccelerometerSample(float x, float y);

 private:
  int m_quadrant = 0;
  float m_valueA = 0.0f;
  float m_valueB = 0.0f;
  bool m_allowed[4] = {true, true, true, true};
  OrientationListener* m_listener = nullptr;
};

class DefaultOrientationManager : public OrientationManager {};

/// The platform orientation manager; the newest one is kept in a process-wide pointer.
class IPOrientationManager final : public DefaultOrientationManager {
 public:
  IPOrientationManager();
  ~IPOrientationManager() override;

  /// The newest platform orientation manager, or null.
  static IPOrientationManager* getInstance();
};

}  // namespace Vesk
