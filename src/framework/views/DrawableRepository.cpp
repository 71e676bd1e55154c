/*
 * Keeps one process-wide repository pointer and builds id-based access to drawables and views on
 * top of it. Two kinds of view come out: createViewForDrawable holds the drawable only while the
 * view is being made, whereas loadViewForDrawable leaves it used and loaded until unloadView gives
 * both back. Ids below 0 and a repository that does not exist yet end in null rather than in a
 * call.
 */
#include "framework/views/DrawableRepository.h"

#include "framework/views/ActionPlayerFactory.h"
#include "framework/views/Drawable.h"
#include "framework/views/View.h"
#include "framework/views/ViewFactory.h"

namespace Vesk {

namespace {
DrawableRepository* s_drawableRepository = nullptr;
}  // namespace

DrawableRepository::DrawableRepository(size_t size) : AbstractResourceRepository(size) {
  // The newest repository wins: constructing a second one redirects the free functions below to
  // it.
  s_drawableRepository = this;
}

DrawableRepository::~DrawableRepository() {
  // If a later repository has taken the slot, destroying this one must leave that registration
  // alone.
  if (s_drawableRepository == this) s_drawableRepository = nullptr;
}

Drawable* DrawableRepository::useDrawable(int index, const ResourceArgs& args) {
  // The cast is unchecked, so createResource must supply nothing but Drawables.
  return static_cast<Drawable*>(useRes(index, args));
}

void DrawableRepository::unuseDrawable(int index) { unuseRes(index); }

void DrawableRepository::loadDrawable(int index) { loadRes(index); }

void DrawableRepository::releaseDrawable(int index) { releaseRes(index); }

Drawable* DrawableRepository::useDrawable(const std::string& name) {
  return static_cast<Drawable*>(useRes(name));
}

DrawableRepository* getDrawableRepository() { return s_drawableRepository; }

Drawable* getDrawableByIndex(int id) {
  if (id < 0 || s_drawableRepository == nullptr) return nullptr;
  return s_drawableRepository->useDrawable(id);
}

View* createViewForDrawable(int id, ActionPlayerFactory* factory) {
  if (id < 0) return nullptr;
  Drawable* drawable = getDrawableByIndex(id);
  // no drawable for the id: there is nothing to ask for a view
  if (drawable == nullptr) return nullptr;
  View* view = factory ? factory->createPlayer(drawable) : drawable->createPlayer(nullptr);
  if (view) Resource::getDefaultResourceMemMgr()->useRes(view);
  // the view holds its own use of the drawable
  Resource::unuseIfManaged(drawable);
  return view;
}

View* loadViewForDrawable(int id) {
  Drawable* drawable = useAndLoadDrawable(id);
  if (drawable == nullptr) return nullptr;
  View* view = getViewFactory()->createView(drawable);
  if (view == nullptr) {
    // Without a view, unloadView could never give back the use and load taken above.
    unuseAndReleaseDrawable(drawable);
    return nullptr;
  }
  view->load();
  return view;
}

void unloadView(View* view) {
  if (view == nullptr) return;
  // Read before the delete, since the view is the only way to its drawable here.
  Drawable* drawable = view->getDrawable();
  view->release();
  delete view;
  // only a drawable of the repository has an entry there to give back
  if (drawable && s_drawableRepository && drawable->getMemoryMgr() == s_drawableRepository) {
    s_drawableRepository->unuseAndRelease(static_cast<int>(drawable->getMemoryMgrIdx()));
  }
}

Drawable* useAndLoadDrawable(int id) {
  if (id < 0 || s_drawableRepository == nullptr) return nullptr;
  return static_cast<Drawable*>(s_drawableRepository->useAndLoad(id));
}

void unuseAndReleaseDrawable(Drawable* drawable) {
  if (drawable == nullptr || s_drawableRepository == nullptr) return;
  // An index has meaning only in its own manager's table; used here, a foreign one would lower the
  // counts of an unrelated entry.
  if (drawable->getMemoryMgr() != s_drawableRepository) return;
  s_drawableRepository->unuseAndRelease(static_cast<int>(drawable->getMemoryMgrIdx()));
}

}  // namespace Vesk
