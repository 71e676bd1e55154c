/*
 * Groups several drawables into one, each at its own offset, and builds views that run all the
 * parts together. The assembly holds one use of each part's drawable and forwards loading,
 * painting and hit tests to them. An AssemblyView holds child views in part order, passes time,
 * steps, starts and stops to each of them, and reads the placement and colour fields back from the
 * assembly whenever it paints. Parts without a drawable are skipped throughout.
 */
#include "framework/views/ImagesAssembly.h"

#include "framework/Assert.h"
#include "framework/graphics/Graphic.h"
#include "framework/views/DrawableRepository.h"

namespace Vesk {

// ---- ImagesAssembly ------------------------------------------------------------

ImagesAssembly::ImagesAssembly(int32_t partCount)
    : m_parts(static_cast<size_t>(partCount > 0 ? partCount : 0)) {}

ImagesAssembly::~ImagesAssembly() {
  for (Part& part : m_parts) Resource::unuseIfManaged(part.drawable);
}

void ImagesAssembly::setPart(int32_t index, int drawableId, float x, float y, float z) {
  Part& part = getPart(index);
  // a part set twice gives its previous drawable back rather than leaking its use
  Resource::unuseIfManaged(part.drawable);
  // Only the drawable and the offset are written; name, rotation, scale and colour factors set
  // earlier through getPart stay as they are.
  part.drawable = getDrawableByIndex(drawableId);
  part.x = x;
  part.y = y;
  part.z = z;
}

ImagesAssembly::Part& ImagesAssembly::getPart(int32_t index) {
  VESK_ASSERT(index >= 0 && index < getPartCount());
  return m_parts[static_cast<size_t>(index)];
}

const ImagesAssembly::Part& ImagesAssembly::getPart(int32_t index) const {
  VESK_ASSERT(index >= 0 && index < getPartCount());
  return m_parts[static_cast<size_t>(index)];
}

void ImagesAssembly::load() {
  for (Part& part : m_parts) Resource::loadIfManaged(part.drawable);
}

void ImagesAssembly::release() {
  for (Part& part : m_parts) Resource::releaseIfManaged(part.drawable);
}

void ImagesAssembly::paint(Graphic* graphic) {
  if (!graphic) return;
  for (Part& part : m_parts) {
    if (!part.drawable) continue;
    // Saving and restoring the state keeps each offset to its own part; otherwise parts at x 10
    // and 20 would add up and the second would land at 30.
    graphic->pushState();
    graphic->translate(part.x, part.y, part.z);
    part.drawable->paint(graphic);
    graphic->popState();
  }
}

bool ImagesAssembly::hitTest(Graphic* graphic, int x, int y) {
  // Parts are tried in index order and the first hit ends the search. Without a graphic the offset
  // is subtracted from the point: for a part at x 10, a point at x 25 is tested as 15. The cast
  // back to int drops any fraction.
  for (Part& part : m_parts) {
    if (!part.drawable) continue;
    bool hit = false;
    if (graphic) {
      // the graphic's transform maps the part as paint places it; the point stays as given
      graphic->pushState();
      graphic->translate(part.x, part.y, part.z);
      hit = part.drawable->hitTest(graphic, x, y);
      graphic->popState();
    } else {
      // into the part's own coordinates: paint moves the part by (+x, +y)
      hit = part.drawable->hitTest(nullptr, static_cast<int>(static_cast<float>(x) - part.x),
                                   static_cast<int>(static_cast<float>(y) - part.y));
    }
    // Checked only after popState, so that a hit does not leave an extra state on the graphic.
    if (hit) return true;
  }
  return false;
}

// A part without a drawable cannot hold the assembly back, so one with no drawables at all counts
// as stopped.
bool ImagesAssembly::isStopped() const {
  for (const Part& part : m_parts) {
    if (part.drawable && !part.drawable->isStopped()) return false;
  }
  return true;
}

AARectangle ImagesAssembly::getBoundingAARect() const {
  AARectangle bounds;
  for (const Part& part : m_parts) {
    if (part.drawable) bounds.merge(part.drawable->getBoundingAARect());
  }
  return bounds;
}

View* ImagesAssembly::createView(ViewFactory* factory) {
  return new AssemblyView(this, ViewSource{factory, nullptr});
}

View* ImagesAssembly::createPlayer(ActionPlayerFactory* factory) {
  return new AssemblyView(this, ViewSource{nullptr, factory});
}

// ---- AssemblyView --------------------------------------------------------------

AssemblyView::AssemblyView(ImagesAssembly* assembly, const ViewSource& source)
    : View(assembly), m_assembly(assembly) {
  m_children.reserve(static_cast<size_t>(assembly->getPartCount()));
  for (int32_t i = 0; i < assembly->getPartCount(); ++i) {
    // An entry is added even when the part has no drawable, because paint matches child i with
    // part i by index.
    m_children.emplace_back(source.make(assembly->getPartDrawable(i)));
  }
}

// The children go before the View base destructor runs, so none of them outlives this view's use
// of the assembly.
AssemblyView::~AssemblyView() { m_children.clear(); }

void AssemblyView::load() {
  for (auto& child : m_children)
    if (child) child->load();
}

void AssemblyView::release() {
  for (auto& child : m_children)
    if (child) child->release();
}

void AssemblyView::setTime(int64_t timeMs) {
  for (auto& child : m_children)
    if (child) child->setTime(timeMs);
}

void AssemblyView::setLoopCount(int32_t count) {
  for (auto& child : m_children)
    if (child) child->setLoopCount(count);
}

// Every child gets the same step; what the children return is dropped.
int32_t AssemblyView::execute(int64_t stepMs) {
  for (auto& child : m_children)
    if (child) child->execute(stepMs);
  return -1;
}

void AssemblyView::start() {
  View::start();
  for (auto& child : m_children)
    if (child) child->start();
}

void AssemblyView::stop() {
  View::stop();
  for (auto& child : m_children)
    if (child) child->stop();
}

void AssemblyView::stopNow() {
  // The virtual stop runs first, so the view itself is marked through View::stop and each child
  // receives stop and then stopNow.
  stop();
  for (auto& child : m_children)
    if (child) child->stopNow();
}

// One running child keeps the whole view running; a view without children is stopped from the
// beginning.
bool AssemblyView::isStopped() const {
  for (const auto& child : m_children)
    if (child && !child->isStopped()) return false;
  return true;
}

// The first child stands for the rest, so the result is 0 when part 0 has no drawable, even if
// later parts have one.
int64_t AssemblyView::getTime() const {
  if (m_children.empty() || !m_children[0]) return 0;
  return m_children[0]->getTime();
}

void AssemblyView::paint(Graphic* graphic) {
  if (!graphic) return;
  for (int32_t i = 0; i < getChildCount(); ++i) {
    View* child = m_children[static_cast<size_t>(i)].get();
    if (!child) continue;
    // Read from the assembly on each paint rather than copied, so a change the owner makes to a
    // part shows in its existing views at their next paint.
    const ImagesAssembly::Part& part = m_assembly->getPart(i);
    graphic->pushState();
    // Factors at their neutral value are skipped to save calls. The order of offset, rotation and
    // scale matters: these transforms do not commute, so swapping them would move or distort a
    // part that uses more than one.
    if (part.x != 0.0f || part.y != 0.0f) graphic->translate(part.x, part.y, 0.0f);
    if (part.alpha != 1.0f) graphic->multiplyAlpha(part.alpha);
    if (part.red != 1.0f || part.green != 1.0f || part.blue != 1.0f)
      graphic->multiplyColor(part.red, part.green, part.blue);
    if (part.rotation != 0.0f) graphic->rotateZ(part.rotation);
    if (part.scaleX != 1.0f || part.scaleY != 1.0f) graphic->scale(part.scaleX, part.scaleY, 1.0f);
    child->paint(graphic);
    graphic->popState();
  }
}

}  // namespace Vesk
