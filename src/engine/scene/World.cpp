// World: scenes, current objects and the per-frame steps of one world.
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/actors/ActorServices.h"
#include "engine/actors/Pickable.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldManager.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudLinks.h"
#include "framework/Assert.h"

namespace ORV {

World::World() {
  setObjectType(ObjectType::Plain);
  for (auto& generator : m_particleGenerators) generator = std::make_unique<ParticleGenerator>();
  // The world listens to scene events for its whole life; the destructor takes it off the list
  // again, as the manager keeps only a plain pointer.
  if (SceneManager* manager = SceneManager::instance()) manager->addListener(this);
}

World::~World() {
  if (SceneManager* manager = SceneManager::instance()) manager->removeListener(this);
  // scenes still listed forget their world
  for (Scene* scene : m_scenes) scene->setWorldHandle(ObjectHandle());
}

// Adds the scene and, by recursion, its nested sub-scenes, so m_scenes is a flat list of the whole
// tree. Each scene may be listed once only. The first one added to an empty world also gives the
// world its name.
void World::addScene(Scene* scene) {
  VESK_ASSERT_TEXT(std::find(m_scenes.begin(), m_scenes.end(), scene) == m_scenes.end(), "scene added twice");
  scene->setWorldHandle(getHandle());
  m_scenes.push_back(scene);
  if (m_scenes.size() == 1) m_name = scene->getName();
  scene->visitSubScenes([this](Pickable&, Scene* sub) {
    if (sub != nullptr) addScene(sub);
    return false;
  });
}

void World::removeScene(Scene* scene) {
  auto it = std::find(m_scenes.begin(), m_scenes.end(), scene);
  if (it == m_scenes.end()) return;
  *it = m_scenes.back();
  // The last entry has filled the gap, so removal needs no shifting but changes the order of the
  // list.
  m_scenes.pop_back();
}

void World::setActive(bool active) {
  // While loading, only the flag below is recorded and the scene is not told.
  if (!m_loading) {
    if (Scene* first = getFirstScene()) first->setActive(active);
  }
  m_active = active ? 1u : 0u;
}

void World::setEnabled(bool enabled) {
  if (!m_loading) {
    if (Scene* first = getFirstScene()) first->setEnabled(enabled);
  }
  m_enabled = enabled ? 1u : 0u;
  // Enabling also activates the world, but disabling leaves m_active as it was.
  if (enabled) setActive(true);
}

// Note the sense of the argument: false sets up an empty grid, true takes the grid away.
void World::setGridMode(bool noGrid) {
  if (!noGrid) {
    for (std::uint32_t row = 0; row < kRowCount; ++row) {
      // The index table is square: a row with 8 columns gets 64 entries, each starting as kNoCell.
      const std::size_t entries = std::size_t(kGridColumns[row]) * kGridColumns[row];
      m_cellIndex[row].assign(entries, kNoCell);
      m_cells[row].clear();
      m_rowBounds[row] = BoundingBox2::empty();
      m_previousVisible[row].clear();
      m_visible[row].clear();
      m_visitedCells[row].clear();
    }
    return;
  }
  for (Scene* scene : m_scenes) scene->clearUpdateAllowed();
  for (std::uint32_t row = 0; row < kRowCount; ++row) {
    // Swapping with an empty temporary gives the memory back, whereas clear would keep the
    // capacity.
    std::vector<std::uint16_t>().swap(m_cellIndex[row]);
    std::vector<Cell>().swap(m_cells[row]);
    m_previousVisible[row].clear();
    m_visible[row].clear();
    m_visitedCells[row].clear();
  }
}

// ---- per frame ----------------------------------------------------------------

void World::swapActiveSets() {
  // The index flips between 0 and 1. The set filled last frame stays untouched as the previous
  // one, which updateWorldCells compares against; only the new current set is emptied.
  m_activeSetIndex ^= 1u;
  m_activeSets[m_activeSetIndex].clear();
  for (Scene* scene : m_scenes) scene->clearActiveSet();
}

void World::flushScenes() {
  // a flush may delete a scene's sub-scene actor, and with it a sub-scene of this list
  std::vector<Scene*> scenes = m_scenes;
  for (Scene* scene : scenes) {
    // The copy may hold pointers to scenes deleted by an earlier flush. Looking the pointer up in
    // m_scenes compares addresses only, so such a scene is skipped without being touched.
    if (std::find(m_scenes.begin(), m_scenes.end(), scene) != m_scenes.end()) scene->flushPending(false);
  }
}

// The order matters: objects are marked visible first, then the active sets are merged, and only
// then are objects missing from this frame deactivated.
void World::updateWorldCells() {
  if (!m_active || m_loading) return;
  const std::uint32_t frame = engineFrame();
  if (hasGrid()) {
    updateGridCells(frame);
  } else {
    for (Scene* scene : m_scenes) {
      VESK_ASSERT_TEXT(scene != nullptr, "null scene in a world");
      const EngineArray<Pickable*>& objects = scene->getPickables();
      for (std::uint32_t i = 0; i < objects.size(); ++i) {
        // Without a grid there is no culling by cell, so every running object counts as visible
        // this frame.
        if (objects[i]->isRunning()) objects[i]->markVisible(frame);
      }
    }
  }

  Scene* first = getFirstScene();
  WorldManager* manager = WorldManager::instance();
  if (first != nullptr && m_updateEnabled && manager != nullptr)
    first->registerUpdates(manager->getUpdateLists());

  EngineArray<ObjectHandle>& current = m_activeSets[m_activeSetIndex];
  if (first != nullptr) first->mergeActiveSets(current);
  if (hasGrid()) refreshGridRows(frame);

  const EngineArray<ObjectHandle>& previous = m_activeSets[m_activeSetIndex ^ 1u];
  for (ObjectHandle handle : previous) {
    auto* object = resolveHandleAs<Pickable>(handle);
    if (object == nullptr || !object->isActive()) continue;
    // The frame stamp replaces a search through the current set. In frame 42 an object last
    // activated in 41 is deactivated, while one stamped 42 stays active.
    if (object->getLastActivationFrame() != frame) object->onDeactivated();
  }
  for (ObjectHandle handle : m_pendingDeactivations) {
    // Explicitly queued objects are deactivated whatever their frame stamp says; handles that no
    // longer resolve are skipped.
    if (auto* object = resolveHandleAs<Pickable>(handle)) object->onDeactivated();
  }
  m_pendingDeactivations.clear();
}

void World::updateParticlesAndLinks(float dt) {
  if (!m_updateEnabled || m_loading) return;
  for (auto& generator : m_particleGenerators) generator->update(false, dt);
  if (!m_linkRebuildRequested) return;
  // Several requests between two updates lead to one rebuild. Clearing the flag before the work
  // keeps a request raised during the rebuild for the next update.
  m_linkRebuildRequested = 0;
  // terrain pieces that meet end to start join their collision polylines
  std::vector<Zodud*> friezes;
  for (Scene* scene : m_scenes) {
    for (Zodud* piece : scene->getZoduds()) friezes.push_back(piece);
  }
  std::vector<SceneLink> links;
  linkFriezePolylines(friezes, links);
  for (const SceneLink& link : links) {
    // A link can lack a polyline on either side, and a join needs both.
    if (link.previousPolyline != nullptr && link.nextPolyline != nullptr)
      link.nextPolyline->connectPrevious(link.previousPolyline, link.joinPoint);
  }
}

void World::drawParticles() {
  if (!m_drawEnabled || m_loading) return;
  for (auto& generator : m_particleGenerators) generator->draw();
}

ParticleGenerator& World::getParticleGenerator(std::uint32_t index) {
  VESK_ASSERT_TEXT(index < kParticleGeneratorCount, "no such particle generator of the world");
  return *m_particleGenerators[index];
}

// Collection is started at the first scene only, unlike draw2D below, which goes through every
// listed scene itself.
void World::collect2DDrawables(EngineArray<Pickable*>* lists) {
  if (Scene* first = getFirstScene()) first->collect2DDrawables(lists);
}

void World::registerDrawables() {
  if (Scene* first = getFirstScene()) first->registerDrawables();
}

void World::draw2D() {
  for (Scene* scene : m_scenes) scene->draw2D();
}

// Asks the scenes in list order and returns the first match, or null when none of them knows the
// id.
Pickable* World::findObjectByUniqueId(std::uint64_t id) const {
  for (Scene* scene : m_scenes) {
    if (Pickable* object = scene->findByUniqueId(id)) return object;
  }
  return nullptr;
}

}  // namespace ORV
