/*
 * Finds where the open end of one terrain piece's collision polyline meets the open start of
 * another's, and records each pair as a SceneLink. Pieces are first filtered by kind, then by
 * world box, then polyline by polyline, so the point comparison runs only for close neighbours.
 * Nothing is connected here: the polylines keep their previous and next pointers, and the caller
 * acts on the records.
 */
#include "engine/terrain/ZodudLinks.h"

#include <cmath>

#include "engine/physics/PolyLine.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

constexpr float kJoinTolerance = 0.1f;
constexpr float kOverlapTolerance = 1e-5f;

// Leaves out pieces without collision data, those in active local space and fluid pieces, whose
// collision lines move with the surface.
bool takesPart(const Zodud& zodud) {
  if (zodud.collisionData() == nullptr || zodud.isLocalSpaceActive()) return false;
  const ZodudConfig* config = zodud.getConfig();
  VESK_ASSERT_TEXT(config != nullptr, "terrain piece with collision but no configuration");
  if (config == nullptr) return false;
  return !isFluidMethod(config->buildMethod());
}

// Boxes that merely touch count as overlapping, and the small tolerance absorbs rounding at the
// shared border.
bool overlaps(const BoundingBox2& a, const BoundingBox2& b) {
  return !(a.min.y > b.max.y + kOverlapTolerance || a.max.y < b.min.y - kOverlapTolerance ||
           a.min.x > b.max.x + kOverlapTolerance || a.max.x < b.min.x - kOverlapTolerance);
}

BoundingBox2 grown(BoundingBox2 box, float by) {
  box.min -= Vector2{by, by};
  box.max += Vector2{by, by};
  return box;
}

// Tests each axis separately, so points 0.09 apart on both axes still match although their
// distance is about 0.127.
bool near(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) < kJoinTolerance && std::fabs(a.y - b.y) < kJoinTolerance;
}

BoundingBox2 refreshedWorldBox(Zodud& zodud) {
  zodud.refreshWorldBox();
  return zodud.getWorldBox();
}

}  // namespace

// The box is reset before the points are added, so a polyline without points yields an empty box
// and false. When there is no collision data or the index is too high, box is left untouched.
bool collisionPolylineBounds(const Zodud& zodud, BoundingBox2& box, std::uint32_t index) {
  if (zodud.collisionData() == nullptr || index >= zodud.collisionData()->localPoints.size()) return false;
  const Matrix44 transform = zodud.getTransform(true);
  box = BoundingBox2::empty();
  for (Vector2 p : zodud.collisionData()->localPoints[index]) {
    float out[4];
    transformPoint4(transform, p.x, p.y, 0.0f, out);
    box.addPoint({out[0], out[1]});
  }
  return !box.isEmpty();
}

void linkFriezePolylines(const std::vector<Zodud*>& friezes, std::vector<SceneLink>& links) {
  std::vector<std::uint32_t> candidates;
  for (Zodud* a : friezes) {
    if (a == nullptr || !takesPart(*a)) continue;
    const std::vector<PolyLine*>& own = a->collisionData()->polylines;
    candidates.clear();
    for (std::uint32_t i = 0; i < own.size(); ++i) {
      const PolyLine* line = own[i];
      // A candidate needs a free start and at least two points, because the second point is read
      // below to measure its first segment.
      if (!line->isLoop() && line->getPrevious() == nullptr && line->getPosCount() > 1)
        candidates.push_back(i);
    }
    if (candidates.empty()) continue;
    // Growing one side by the join tolerance is enough to keep pieces whose ends lie just under
    // 0.1 apart from being rejected by their boxes.
    const BoundingBox2 boxA = grown(refreshedWorldBox(*a), kJoinTolerance);
    for (Zodud* b : friezes) {
      if (candidates.empty()) break;
      if (b == a || b == nullptr || !takesPart(*b)) continue;
      const std::vector<PolyLine*>& others = b->collisionData()->polylines;
      // A lone closed loop has no free end to offer, so the piece is skipped before its world box
      // is refreshed.
      if (others.empty() || (others.size() == 1 && others[0]->isLoop())) continue;
      if (!overlaps(boxA, refreshedWorldBox(*b))) continue;
      // No increment in the header: a linked candidate is replaced by the last one, and slot k
      // must then be examined again.
      for (std::size_t k = 0; k < candidates.size();) {
        PolyLine* c = own[candidates[k]];
        BoundingBox2 boxC;
        if (!collisionPolylineBounds(*a, boxC, candidates[k])) {
          ++k;
          continue;
        }
        boxC = grown(boxC, kJoinTolerance);
        bool linked = false;
        for (std::uint32_t d = 0; d < others.size() && !linked; ++d) {
          PolyLine* line = others[d];
          if (line->isLoop() || line->getNext() != nullptr || line->getPosCount() < 2) continue;
          BoundingBox2 boxD;
          if (!collisionPolylineBounds(*b, boxD, d) || !overlaps(boxD, boxC)) continue;
          const Vector2 last = line->getPosAt(line->getPosCount() - 1);
          if (!near(last, c->getPosAt(0))) continue;
          // Rejects a join whose next point lies less than 0.1 from the end point, as 0.01 is that
          // distance squared. With the end at (5, 0) and the second point at (5.05, 0), the result
          // is 0.0025 and no link is made.
          if ((c->getPosAt(1) - last).lengthSquared() < 0.01f) continue;
          SceneLink link;
          link.previousPolyline = line;
          link.nextPolyline = c;
          link.joinPoint = last;
          link.firstIndex = 0xFFFFFFFFu;
          link.secondIndex = 0xFFFFFFFFu;
          links.push_back(link);
          linked = true;
        }
        if (linked) {
          // Removing the candidate limits each polyline start to one link per call, the first
          // match found winning.
          candidates[k] = candidates.back();
          candidates.pop_back();
        } else {
          ++k;
        }
      }
    }
  }
}

}  // namespace ORV
