#pragma once
// SpawnPool: one prototype actor per template path, loaded once in a world of
// the pool's own, with a serialized copy of it (flags 0x80). Instantiating
// reads that copy into the target scene, so spawning the same bullet, reward
// or enemy many times never reloads its template. Users hold an entry id (the
// NameId of the template path; kNoEntry when they hold none) and count
// references on it; the prototype lives while any user holds a reference.
//
//   std::uint32_t m_bulletId = SpawnPool::kNoEntry;
//   SpawnPool::registerForActor(owner, m_bulletId, bulletPath);   // + 1 reference
//   Actor* bullet = SpawnPool::instantiate(m_bulletId, scene, pos, 0.0f);
//   SpawnPool::releaseHandle(m_bulletId);                          // - 1 reference
//
// The pool is created on first use (its world needs the world manager) and
// lives until destroy, normally at engine shut-down.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector3.h"

namespace ORV {

class Actor;
class ResourceGroup;
class Scene;

class SpawnPool final {
 public:
  /// A user's variable holding no entry.
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
  static constexpr std::size_t kReservedEntries = 64;

  struct Entry {
    /// The prototype actor in the pool's scene; 0 once released.
    ObjectHandle prototype{0u};
    std::uint32_t references = 0;
    /// The prototype written with flags 0x80.
    std::unique_ptr<MemoryArchive> archive;
    NarrowString templateText;
  };

  SpawnPool(const SpawnPool&) = delete;
  SpawnPool& operator=(const SpawnPool&) = delete;
  ~SpawnPool();

  /// The pool, made on first call (entries reserved, the pool world and scene
  /// created through the world manager, which must exist).
  static SpawnPool& create();
  /// The pool, or null before its creation.
  static SpawnPool* instance();
  /// Deletes the pool (prototypes still in a live pool scene are destroyed with it).
  static void destroy();

  /// registerWithGroup with the user actor's resource group; a null user stops the program.
  static bool registerForActor(Actor* user, std::uint32_t& id, const FilePath& templatePath);
  /// Adds a reference to the entry of templatePath (created on first use) and
  /// stores its id in id; the prototype's resources join group. A variable that
  /// already holds an id is left alone (true, no reference added). false for an
  /// empty path or a prototype that disappeared.
  static bool registerWithGroup(ResourceGroup* group, std::uint32_t& id, const FilePath& templatePath);
  /// A new actor read from the entry's copy into scene, placed at position and
  /// angleRad, loaded and asked for its resources; null for an unknown id.
  static Actor* instantiate(std::uint32_t id, Scene* scene, const Vector3& position, float angleRad);
  /// Releases one reference; the last one destroys the prototype and the entry.
  /// The variable keeps its value.
  static void releaseHandle(std::uint32_t& id);
  /// destination = source; a held id gains one reference.
  static void copyHandle(std::uint32_t& destination, const std::uint32_t& source);

  // ---- queries -------------------------------------------------------------
  /// The entry of id, or null.
  const Entry* findEntry(std::uint32_t id) const;
  std::size_t getEntryCount() const { return m_entries.size(); }
  ObjectHandle getWorldHandle() const { return m_world; }
  ObjectHandle getSceneHandle() const { return m_scene; }
  /// The pool's live scene, or null.
  Scene* getScene() const;

 private:
  SpawnPool();

  std::size_t indexOf(std::uint32_t id) const;
  void release(std::uint32_t id);

  std::vector<std::uint32_t> m_keys;
  std::vector<Entry> m_entries;
  ObjectHandle m_world{0u};
  ObjectHandle m_scene{ObjectHandle::kNone};

  static inline SpawnPool* s_instance = nullptr;
};

}  // namespace ORV
