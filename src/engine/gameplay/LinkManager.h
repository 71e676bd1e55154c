#pragma once
// LinkManager: the links of the running engine in both directions, so that a
// child can find its parents. Link components record their links here when
// their actor loads; a scene about to be destroyed drops the links of its
// actors (as scene-manager listener). Handles only: a destroyed child stays
// recorded until its parent clears its links or its scene goes, and users
// treat handles that no longer resolve as absent.
//
// Invariant: every link (P, C) stands once as C in P's children and once as P
// in C's parents; no key maps to an empty array. Duplicates are not checked:
// two data entries resolving to the same child record the link twice.

#include <cstdint>
#include <map>

#include "engine/core/EngineArray.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/scene/SceneEventsListener.h"

namespace ORV {

class LinkManager final : public TemplateSingleton<LinkManager>, public Interface_SceneEventsListener {
 public:
  using HandleList = EngineArray<std::uint32_t>;

  LinkManager() = default;
  /// Leaves the scene manager's listeners when still registered.
  ~LinkManager() override;

  /// Appends child to parent's children and parent to child's parents.
  void addLink(std::uint32_t parent, std::uint32_t child);
  /// Removes child from parent's children (swap with last). A link that is
  /// not recorded stops the program.
  void removeChildOfParent(std::uint32_t parent, std::uint32_t child);
  /// Removes parent from child's parents; same rules.
  void removeParentOfChild(std::uint32_t parent, std::uint32_t child);
  /// Every link of parent, both sides; nothing when it has none.
  void removeAllChildLinks(std::uint32_t parent);
  /// The parents of child, or null when it has none.
  const HandleList* parentsOf(std::uint32_t child) const;
  /// The children of parent, or null when it has none.
  const HandleList* childrenOf(std::uint32_t parent) const;
  /// Drops every link whose parent or child is a live actor of scene.
  void dropLinksOfScene(Scene& scene);

  /// Joins the scene manager's listeners (once).
  void registerWithSceneManager();

  void onSceneBeingCleared(Scene& scene) override { dropLinksOfScene(scene); }

 private:
  static void removeFrom(std::map<std::uint32_t, HandleList>& map, std::uint32_t key, std::uint32_t value);

  std::map<std::uint32_t, HandleList> m_childrenByParent;
  std::map<std::uint32_t, HandleList> m_parentsByChild;
  bool m_registered = false;
};

}  // namespace ORV
