#pragma once
// AIManager: the actors that take part in fights, per depth layer, each with
// an AIData record carrying its faction. AI components and the player
// controller register while their actor is active; the actor queries
// (ActorQueries.h) search these layers with the faction table. Layers are
// matched by exact depth (callers pass rounded depths) and removed as soon as
// they are empty. A handle whose actor was destroyed without unregistering
// stays in its layer and is skipped by the queries.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

class Actor;
class IRTTIObject;

/// What the AI manager records per registered actor.
class AIData {
 public:
  virtual ~AIData() = default;
  std::int32_t faction = 0;
};

/// The behaviours an AI component runs, as queryActorsInBox reads them.
class IAIBehaviourList {
 public:
  virtual ~IAIBehaviourList() = default;
  virtual std::uint32_t getBehaviourCount() const = 0;
  virtual IRTTIObject* getBehaviourAt(std::uint32_t index) const = 0;
};

class AIManager : public TemplateSingleton<AIManager> {
 public:
  AIManager() = default;
  ~AIManager() override = default;

  /// A new record (faction 0), owned by the caller until inserted.
  virtual AIData* createAIData() const { return new AIData(); }

  /// Stores data (or, when null, the handle's record in that layer or a new
  /// one) under handle in the layer of exactly depth, made at the end when missing.
  AIData* insertActorData(std::uint32_t handle, float depth, AIData* data);
  AIData* acquireActorData(std::uint32_t handle, float depth) {
    return insertActorData(handle, depth, nullptr);
  }
  /// Deletes the handle's record; a layer left empty goes.
  void removeActorData(std::uint32_t handle, float depth);
  AIData* findActorData(std::uint32_t handle, float depth) const;
  /// Moves the record from one layer to another (a new one when it was not registered).
  void moveActorToDepth(std::uint32_t handle, float oldDepth, float newDepth);
  /// Appends the live actors of the layer, in ascending handle order.
  void collectActorsAtDepth(float depth, std::vector<Actor*>& out) const;
  /// The actors of the layer (the first layer for FLT_MAX) overlapping box
  /// (an inverted box disables the test) whose AI component is kind of
  /// componentClass; with an invalid behaviourClass each goes to actors,
  /// else its behaviours kind of behaviourClass go to behaviours and the actor
  /// once to actors.
  void queryActorsInBox(float depth, const BoundingBox2& box, std::vector<Actor*>* actors,
                        ClassId componentClass, std::vector<IRTTIObject*>* behaviours,
                        ClassId behaviourClass) const;

  std::size_t getLayerCount() const { return m_layers.size(); }
  float getLayerDepth(std::size_t index) const { return m_layers[index].depth; }

 private:
  struct Layer {
    float depth = 0.0f;
    std::map<std::uint32_t, std::unique_ptr<AIData>> actors;
  };
  Layer* findLayer(float depth);
  const Layer* findLayer(float depth) const;
  void eraseLayerIfEmpty(Layer* layer);

  std::vector<Layer> m_layers;
};

}  // namespace ORV
