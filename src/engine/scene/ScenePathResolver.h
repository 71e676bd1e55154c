#pragma once
// ScenePathResolver: finds the scene or object a ScenePath names, through the
// worlds of the world manager and their nested sub-scenes. Level names are
// compared exactly; object names ignoring case. A path that resolved once
// keeps the object's unique id and is resolved by that id afterwards.
//
// A path whose scene-file flag is set starts at a world's first scene
// (resolveAbsolute); the others start at the scene of an origin object
// (resolveFrom), ".." stepping out to the scene of the owning sub-scene actor.

namespace ORV {

class Pickable;
class Scene;
class ScenePath;

class ScenePathResolver final {
 public:
  /// The scene the path's levels name, starting with a world's first scene; null when none.
  static Scene* resolveAbsoluteScene(const ScenePath& path);
  /// The object the absolute path names, or null; caches its unique id in path.
  static Pickable* resolveAbsolute(ScenePath& path);
  /// The object the relative path names from origin, or null; caches its unique id in path.
  static Pickable* resolveFrom(const Pickable& origin, ScenePath& path);
};

}  // namespace ORV
