#pragma once
// World: the unit the world manager updates and draws: its scenes (the main
// scene first, then the sub-scenes loaded inside it) and the per-frame set of
// current objects. Every world of the game runs without a cell grid: each
// running object of its scenes is made current every frame, and objects that
// stop being current (paused, removed) are deactivated at the next update.
// The grid mode keeps its index grids so a world can be switched to it.
// A world also owns a fixed set of particle generators, updated with its
// particles-and-links step and drawn after its objects; they are idle (no
// template, nothing drawn) until an effect gives one a template.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/BaseObject.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/EngineArray.h"
#include "engine/core/WideString.h"
#include "engine/scene/SceneEventsListener.h"

namespace ORV {

class ParticleGenerator;
class Pickable;
class Scene;

class World : public BaseObject, public Interface_SceneEventsListener {
  ORV_DECLARE_CLASS(World, BaseObject)
  ORV_DECLARE_CREATABLE(World)

 public:
  static constexpr std::uint32_t kRowCount = 4;
  static constexpr std::uint32_t kGridColumns[kRowCount] = {250, 63, 32, 21};
  static constexpr float kCellSizes[kRowCount] = {20.0f, 80.0f, 320.0f, 1280.0f};
  /// The grid covers -2500..2500 on both axes.
  static constexpr float kGridExtent = 2500.0f;
  static constexpr std::uint16_t kNoCell = 0xFFFFu;
  static constexpr std::uint8_t kCellRefreshed = 1;
  static constexpr std::uint8_t kCellDirty = 16;
  /// Visibility bits of a placed object.
  static constexpr std::uint8_t kFixedBoxBit = 1;
  static constexpr std::uint8_t kActivateWithCellBit = 8;
  static constexpr std::uint8_t kRegisteredInCellsBit = 16;
  static constexpr std::uint32_t kParticleGeneratorCount = 16;

  struct Cell {
    std::uint32_t lastRefresh = 0xFFFFFFFFu;
    BoundingBox2 box;
    std::uint8_t flags = 0;
    std::uint8_t phase = 0;
    EngineArray<ObjectHandle> objects;
  };

  /// An empty world; registers itself as a scene-events listener.
  World();
  /// Leaves the scene manager's listeners and frees its grids.
  ~World() override;

  /// Appends scene (fatal when already there) and, depth first, its loaded sub-scenes.
  void addScene(Scene* scene);
  /// Removes scene (swap with the last); nothing when absent.
  void removeScene(Scene* scene);
  Scene* getFirstScene() const { return m_scenes.empty() ? nullptr : m_scenes.front(); }
  const std::vector<Scene*>& getScenes() const { return m_scenes; }

  void setActive(bool active);
  bool isActive() const { return m_active != 0; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled != 0; }
  /// noGrid 0 creates (or resets) the cell index grids; 1 frees them and clears
  /// the update-allowed flag of every object of every scene.
  void setGridMode(bool noGrid);
  bool hasGrid() const { return !m_cellIndex[0].empty(); }
  void setLoading(bool loading) { m_loading = loading ? 1u : 0u; }
  bool isLoading() const { return m_loading != 0; }
  bool isDrawEnabled() const { return m_drawEnabled != 0; }
  void setDrawEnabled(bool enabled) { m_drawEnabled = enabled ? 1u : 0u; }
  bool isUpdateEnabled() const { return m_updateEnabled != 0; }
  void setUpdateEnabled(bool enabled) { m_updateEnabled = enabled ? 1u : 0u; }
  const WideString& getName() const { return m_name; }
  void requestLinkRebuild() { m_linkRebuildRequested = 1; }

  // ---- per frame (called by the world manager) ----------------------------
  /// The current set becomes last frame's; the new current set and the scenes' sets start empty.
  void swapActiveSets();
  /// Applies every scene's queued removals and additions.
  void flushScenes();
  /// Makes this frame's objects current and deactivates the ones that stopped being current.
  void updateWorldCells();
  /// The world's particle generators one step, then the terrain joins when the terrain asked for a
  /// rebuild.
  void updateParticlesAndLinks(float dt);
  void collect2DDrawables(EngineArray<Pickable*>* lists);
  void registerDrawables();
  /// Queues the world's particle generators (an idle one queues nothing).
  void drawParticles();
  void draw2D();
  // ---- cell grid ------------------------------------------------------------
  /// Enters object in the cells its box covers (again, when it moved or grew),
  /// or with remove takes it out of the cells of its recorded box.
  void registerInCells(Pickable& object, bool remove);
  /// The row of a box of width x height: the first whose cells hold it, one row
  /// down when it fills less than 5/8 of a cell there.
  static std::uint32_t chooseRow(float width, float height);
  const std::vector<Cell>& getCells(std::uint32_t row) const { return m_cells[row]; }
  /// The cell of row at (column, line), or null.
  const Cell* findCell(std::uint32_t row, std::uint32_t column, std::uint32_t line) const;
  /// Cells of each row that were in view this frame.
  const std::vector<std::uint16_t>& getVisibleCells(std::uint32_t row) const {
    return m_previousVisible[row];
  }
  /// A view of this world besides the main camera (a rectangle in world units).
  void addExtraView(const BoundingBox2& rect) { m_extraViews.push_back(rect); }
  /// How a box at depth d widens: by (0 - d) x factors (the main camera's).
  void setParallaxFactors(Vector2 factors) { m_parallax = factors; }

  /// One of the world's own particle generators (index below kParticleGeneratorCount).
  ParticleGenerator& getParticleGenerator(std::uint32_t index);

  /// The object of unique id in any of the world's scenes, or null.
  Pickable* findObjectByUniqueId(std::uint64_t id) const;
  /// Queued for deactivation at the end of the next update.
  void queueDeactivation(ObjectHandle handle) { m_pendingDeactivations.push(handle); }
  const EngineArray<ObjectHandle>& getCurrentActiveSet() const { return m_activeSets[m_activeSetIndex]; }

  /// A cleared scene (about to be deleted) leaves the world.
  void onSceneCleared(Scene& scene) override { removeScene(&scene); }

 private:
  WideString m_name;
  std::uint32_t m_active = 0;
  std::uint32_t m_enabled = 0;
  std::vector<Scene*> m_scenes;
  std::uint32_t m_drawEnabled = 1;
  std::uint32_t m_updateEnabled = 1;
  std::array<std::unique_ptr<ParticleGenerator>, kParticleGeneratorCount> m_particleGenerators;
  std::uint32_t m_linkRebuildRequested = 0;
  std::uint32_t m_loading = 0;
  std::uint32_t m_activeSetIndex = 0;
  EngineArray<ObjectHandle> m_activeSets[2];
  std::uint32_t m_releaseOnLeave = 1;
  void updateGridCells(std::uint32_t frame);
  void refreshGridRows(std::uint32_t frame);
  void collectVisibleCells(std::uint32_t row, std::uint32_t frame);
  void collectRectCells(std::uint32_t row, const BoundingBox2& rect, std::uint32_t frameArg);
  void refreshCell(Cell& cell, std::uint32_t frame);
  void refreshVisibleRow(std::uint32_t row, std::uint32_t frame);
  void releaseLeftCells(std::uint32_t row, std::uint32_t frame);
  BoundingBox2 visibleBoxOf(Pickable& object) const;
  Cell& cellAt(std::uint32_t row, std::uint32_t column, std::uint32_t line);

  /// Per row, columns x rows entries naming a cell; empty without a grid.
  std::vector<std::uint16_t> m_cellIndex[kRowCount];
  std::vector<Cell> m_cells[kRowCount];
  BoundingBox2 m_rowBounds[kRowCount];
  std::vector<std::uint16_t> m_previousVisible[kRowCount];
  std::vector<std::uint16_t> m_visible[kRowCount];
  std::vector<std::uint16_t> m_visitedCells[kRowCount];
  float m_minDepth = 1e30f;
  float m_maxDepth = -1e30f;
  Vector2 m_parallax{0.0f, 0.0f};
  /// Objects kept out of the cells for a box that is not finite (each logged once).
  std::set<std::uint32_t> m_nonFiniteObjects;
  std::vector<BoundingBox2> m_extraViews;
  EngineArray<ObjectHandle> m_pendingDeactivations;
};

}  // namespace ORV
