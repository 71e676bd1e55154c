#pragma once
// Zodud: a terrain piece placed in a scene. The terrain renderer builds its
// collision and mesh from it; the scene only needs its record (the placed
// object's part, then its points, loop flag and configuration path), the
// degenerate-piece test and the load hooks the scene and its loader call.

#include <cstdint>
#include <vector>

#include "engine/actors/Pickable.h"
#include "engine/core/FilePath.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Zodud : public Pickable {
  // data files carry this id (it is not the hash of the class name)
  ORV_DECLARE_CLASS_WITH_ID(Zodud, 0x99ba2aa8u, Pickable)
  ORV_DECLARE_CREATABLE(Zodud)

 public:
  /// Cell flag: the piece is not placed through its transform.
  static constexpr std::uint8_t kCellFlagUntransformed = 1;

  /// An empty piece: object type 2, no points, open, alpha 1.
  Zodud();
  ~Zodud() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// Fewer than 2 points, or 2 points closed into a loop: dropped at load.
  bool isDegenerate() const;

  /// Binds the configuration resource of the configuration path (the terrain
  /// renderer loads it; nothing to bind without one).
  void bindConfig();
  /// Drops the current configuration and binds the one of path.
  void changeConfig(const FilePath& path);
  /// The second load step: onLoaded as a hot reload, then the pending-load bit cleared.
  void finishLoad();

  std::vector<Vector2>& points() { return m_points; }
  const std::vector<Vector2>& points() const { return m_points; }
  bool isLoop() const { return m_loop != 0; }
  void setLoop(bool loop) { m_loop = loop ? 1u : 0u; }
  const FilePath& getConfigPath() const { return m_configPath; }
  void setConfigPath(const FilePath& path) { m_configPath = path; }
  float getAlpha() const { return m_alpha; }
  void setAlpha(float alpha) { m_alpha = alpha; }
  bool isConfigBound() const { return m_configBound; }
  bool isLoadPending() const { return m_loadPending; }

 private:
  std::vector<Vector2> m_points;
  std::uint32_t m_loop = 0;
  FilePath m_configPath;
  float m_alpha = 1.0f;
  bool m_configBound = false;
  bool m_loadPending = true;
};

}  // namespace ORV
