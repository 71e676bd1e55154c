/*
 * Keeps one AIData record per actor handle, grouped in layers by exact depth, and answers which
 * live actors stand in a layer or box. Insertion creates a layer on demand, and removal or a move
 * drops one left empty, so layer pointers last only until the next change. The layers own the
 * records; queries resolve handles to actors afresh each time.
 */
#include "engine/gameplay/AIManager.h"

#include <cfloat>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

AIManager::Layer* AIManager::findLayer(float depth) {
  for (Layer& layer : m_layers) {
    if (layer.depth == depth) return &layer;
  }
  return nullptr;
}

const AIManager::Layer* AIManager::findLayer(float depth) const {
  for (const Layer& layer : m_layers) {
    if (layer.depth == depth) return &layer;
  }
  return nullptr;
}

void AIManager::eraseLayerIfEmpty(Layer* layer) {
  if (layer == nullptr || !layer->actors.empty()) return;
  // Pointer subtraction gives the index. Erasing shifts the layers behind it, so a Layer pointer
  // held by the caller must not be used afterwards.
  m_layers.erase(m_layers.begin() + (layer - m_layers.data()));
}

AIData* AIManager::insertActorData(std::uint32_t handle, float depth, AIData* data) {
  Layer* layer = findLayer(depth);
  if (layer == nullptr) {
    m_layers.emplace_back();
    layer = &m_layers.back();
    layer->depth = depth;
  }
  // A handle new to the layer gets an empty slot here, filled below.
  std::unique_ptr<AIData>& slot = layer->actors[handle];
  if (data == nullptr) {
    if (slot) return slot.get();
    data = createAIData();
  }
  // Resetting to the pointer already held would delete the record being returned. A different
  // record replaces the old one, which is deleted.
  if (slot.get() != data) slot.reset(data);
  return data;
}

void AIManager::removeActorData(std::uint32_t handle, float depth) {
  Layer* layer = findLayer(depth);
  if (layer == nullptr || layer->actors.erase(handle) == 0) return;
  eraseLayerIfEmpty(layer);
}

AIData* AIManager::findActorData(std::uint32_t handle, float depth) const {
  const Layer* layer = findLayer(depth);
  if (layer == nullptr) return nullptr;
  auto it = layer->actors.find(handle);
  return it != layer->actors.end() ? it->second.get() : nullptr;
}

void AIManager::moveActorToDepth(std::uint32_t handle, float oldDepth, float newDepth) {
  // Equal depths change nothing, so an unregistered handle gets no record in this case.
  if (oldDepth == newDepth) return;
  AIData* data = nullptr;
  if (Layer* layer = findLayer(oldDepth)) {
    auto it = layer->actors.find(handle);
    if (it != layer->actors.end()) {
      // Ownership leaves the map before the entry is erased; otherwise the erase would delete the
      // record.
      data = it->second.release();
      layer->actors.erase(it);
      eraseLayerIfEmpty(layer);
    }
  }
  // The target layer is looked up only now, since erasing the old one may have shifted it.
  insertActorData(handle, newDepth, data);
}

void AIManager::collectActorsAtDepth(float depth, std::vector<Actor*>& out) const {
  const Layer* layer = findLayer(depth);
  if (layer == nullptr) return;
  for (const auto& [handle, data] : layer->actors) {
    if (Actor* actor = resolveActorHandle(ObjectHandle(handle))) out.push_back(actor);
  }
}

void AIManager::queryActorsInBox(float depth, const BoundingBox2& box, std::vector<Actor*>* actors,
                                 ClassId componentClass, std::vector<IRTTIObject*>* behaviours,
                                 ClassId behaviourClass) const {
  const Layer* layer = depth == FLT_MAX ? (m_layers.empty() ? nullptr : &m_layers.front()) : findLayer(depth);
  if (layer == nullptr) return;
  // An actor whose own world box is empty also passes the overlap test.
  const bool boxValid = !box.isEmpty();
  for (const auto& [handle, data] : layer->actors) {
    Actor* actor = resolveActorHandle(ObjectHandle(handle));
    if (actor == nullptr) continue;
    actor->refreshWorldBox();
    const BoundingBox2& world = actor->getWorldBox();
    if (boxValid && !world.isEmpty()) {
      // touching counts as overlapping
      if (world.max.x < box.min.x || world.min.x > box.max.x || world.max.y < box.min.y ||
          world.min.y > box.max.y) {
        continue;
      }
    }
    ActorComponent* ai = actor->findAIComponent();
    if (ai == nullptr || !ai->isKindOf(componentClass)) continue;
    if (!behaviourClass.isValid()) {
      if (actors != nullptr) actors->push_back(actor);
      continue;
    }
    const IAIBehaviourList* list = dynamic_cast<const IAIBehaviourList*>(ai);
    if (list == nullptr) continue;
    // With three matching behaviours, behaviours gains three entries and actors one.
    bool added = false;
    for (std::uint32_t i = 0; i < list->getBehaviourCount(); ++i) {
      IRTTIObject* behaviour = list->getBehaviourAt(i);
      if (behaviour == nullptr || !behaviour->isKindOf(behaviourClass)) continue;
      if (actors != nullptr && !added) {
        actors->push_back(actor);
        added = true;
      }
      if (behaviours != nullptr) behaviours->push_back(behaviour);
    }
  }
}

}  // namespace ORV
