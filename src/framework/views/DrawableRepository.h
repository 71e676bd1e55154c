#pragma once
// DrawableRepository: the index-keyed repository of the framework's drawables
// (indexed from 0). The game subclasses it and supplies createResource, the
// catalogue that builds drawable number n. Constructing one makes it the
// process-wide drawable repository.
//
// Also the helpers through which menus and the front end obtain drawables and
// views by id. Views made by createViewForDrawable are counted by the default
// memory manager: give them back with Resource::unuse. Views made by
// loadViewForDrawable are given back with unloadView.

#include "framework/resources/repositories/AbstractResourceRepository.h"

namespace Vesk {

class ActionPlayerFactory;
class Drawable;
class View;

class DrawableRepository : public AbstractResourceRepository {
 public:
  /// A table of `size` entries; registers this repository as the global one.
  explicit DrawableRepository(size_t size);
  /// Clears the global slot when it still names this repository.
  ~DrawableRepository() override;

  /// The drawable of an index with its allocation count + 1 (created at first use).
  Drawable* useDrawable(int index, const ResourceArgs& args = ResourceArgs{});
  /// Allocation count - 1 of an index.
  void unuseDrawable(int index);
  /// Load count + 1 of an index.
  void loadDrawable(int index);
  /// Load count - 1 of an index.
  void releaseDrawable(int index);
  /// The drawable of a name with its allocation count + 1.
  Drawable* useDrawable(const std::string& name);
};

/// The global drawable repository, or null before one exists.
DrawableRepository* getDrawableRepository();

/// The drawable of an id with one extra allocation count that the caller owns;
/// null when id < 0, when there is no repository, or when the entry cannot be made.
Drawable* getDrawableByIndex(int id);

/// A new view of the drawable of an id, counted by the default memory manager
/// (allocation count 1; give it back with Resource::unuse). Made by the factory when one
/// is given, else by the drawable's createPlayer(null). Null when id < 0 or no drawable exists.
View* createViewForDrawable(int id, ActionPlayerFactory* factory);

/// A loaded view of the drawable of an id, made through the view factory; the drawable stays
/// used and loaded until unloadView. Null when id < 0 or the repository has no drawable for it.
View* loadViewForDrawable(int id);

/// Releases and deletes a view from loadViewForDrawable and drops its drawable's use and load
/// (when the drawable belongs to the repository). Null does nothing.
void unloadView(View* view);

/// The repository's use-and-load of an id; null when id < 0, without a repository or drawable.
Drawable* useAndLoadDrawable(int id);

/// The repository's unuse-and-release of the drawable's index. Null, or a drawable that is not
/// the repository's, does nothing.
void unuseAndReleaseDrawable(Drawable* drawable);

}  // namespace Vesk
