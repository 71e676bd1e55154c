/*
 * Turns a run of edges into textured triangles: a quad for a visible edge and a fan for a corner
 * that turns, in the plain or the animated vertex layout. The cursor carries the latest bottom and
 * top vertex and their uvs from step to step, and pairOpen in the build state tells whether such a
 * pair is there to continue. advanceRunUV moves both sides by an edge's texturedLength, and
 * cornerJoint takes back on the outer side what the arc itself covers. The textured lengths and
 * the run's UV scale must therefore be set beforehand.
 */
#include "engine/terrain/build/ZodudStrip.h"

#include <cmath>
#include <type_traits>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudRunUV.h"

namespace ORV {

namespace {

constexpr float kPi = 3.14159265f;

Vector2 unit(Vector2 v) {
  const float length = v.length();
  return length > 1e-5f ? v / length : Vector2();
}

/// Builds one run's strip into a vertex list of either layout.
template <class Vertex>
class StripEmitter {
 public:
  static constexpr bool kAnimated = std::is_same_v<Vertex, ZodudAnimVertex>;

  StripEmitter(ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
               std::vector<Vertex>& vertices, ZodudIndexList& list, float sign, ZodudStripCursor& cursor)
      : m_builder(builder),
        m_state(builder.state()),
        m_config(*builder.config()),
        m_edges(edges),
        m_run(run),
        m_vertices(vertices),
        m_list(list),
        m_sign(sign),
        m_cursor(cursor) {}

  // Each edge is finished only when the next one is known, since a hole or corner there shapes its
  // end; the last edge is finished here with the end colours. A hole or collapsed edge at the
  // start opens no pair, and a later step opens one where drawing begins.
  void emit(std::uint32_t topColour, std::uint32_t bottomColour, std::uint32_t endTopColour,
            std::uint32_t endBottomColour) {
    m_topColour = topColour;
    m_bottomColour = bottomColour;
    ZodudBuildState& s = m_state;
    s.pairOpen = 0;
    if (m_run.edgeCount == 0) return;
    const std::uint32_t e0 = m_builder.runEdge(m_run, 0);
    if (!m_builder.isHole(m_edges[e0]) && !m_edges[e0].collapsed) openPairAtStart(e0);
    for (std::uint32_t k = 1; k < m_run.edgeCount; ++k)
      interiorEdge(m_builder.runEdge(m_run, k - 1), m_builder.runEdge(m_run, k), k);
    const std::uint32_t eL = m_builder.runEdge(m_run, m_run.edgeCount - 1);
    const ZodudBuildEdge& last = m_edges[eL];
    if (last.collapsed || m_builder.isHole(last)) return;
    if (s.pairOpen == 0) openPairAtStart(eL);
    advanceRunUV(m_run, last, m_cursor, m_sign);
    Vector2 bottom = last.endBottom;
    Vector2 top = last.endTop;
    // The open-end test has to come first, because the last edge of an open piece has no next edge
    // to look at.
    if (!isLastOfOpen(eL) && m_builder.isHole(m_edges[m_builder.nextEdge(eL)])) {
      squareEnd(last, endPointIndex(eL), true, bottom, top);
    }
    append(bottom, false, endBottomColour, m_cursor.bottomUV, last, nullptr);
    append(top, true, endTopColour, m_cursor.topUV, last, nullptr);
    closeQuad(m_cursor.topCorrection < m_cursor.bottomCorrection);
    // a run around a whole loop turns its first corner last (without it the
    // corner where the loop starts shows a notch between its two edges), ending
    // where the first edge starts along u
    const ZodudBuildEdge& first = m_edges[m_builder.runEdge(m_run, 0)];
    if (m_builder.isLoop() && m_run.edgeCount == m_state.edgeCount && !first.collapsed &&
        !m_builder.isHole(first))
      cornerJoint(last, first, 0, false, true);
  }

 private:
  bool isFirstOfOpen(std::uint32_t i) const { return i == 0 && !m_builder.isLoop(); }
  bool isLastOfOpen(std::uint32_t i) const { return i + 1 == m_state.edgeCount && !m_builder.isLoop(); }

  /// The polyline point where edge i ends.
  std::uint32_t endPointIndex(std::uint32_t i) const {
    // An edge ends at the next edge's polyline point, which for the last edge of a loop is the
    // first edge's; at the end of an open piece it is the edge's own index plus one.
    if (i + 1 < m_state.edgeCount) return m_edges[i + 1].pointIndex;
    if (m_builder.isLoop() && m_state.edgeCount > 0) return m_edges[0].pointIndex;
    return m_edges[i].pointIndex + 1;
  }

  // The animated layout shifts the bottom point against the edge's direction and adds the old
  // bottom-to-top vector, which keeps the band's height and slant.
  void squareStart(const ZodudBuildEdge& e, Vector2& bottom, Vector2& top) const {
    if constexpr (kAnimated) {
      bottom = e.startBottom - e.direction * (m_state.settings.edgeOffset * m_state.width);
      top = bottom + (e.startTop - e.startBottom);
    } else {
      startCapPoints(m_builder, e, bottom, top);
    }
  }

  // lastEdge matters to the animated layout alone: there an edge inside the run keeps its plain
  // end before a hole, and the run's last edge is moved along its direction.
  void squareEnd(const ZodudBuildEdge& e, std::uint32_t pointIndex, bool lastEdge, Vector2& bottom,
                 Vector2& top) const {
    if constexpr (kAnimated) {
      if (!lastEdge) {
        bottom = e.endBottom;
        top = e.endTop;
        return;
      }
      bottom = e.endBottom + e.direction * (m_state.settings.edgeOffset * m_state.width);
      top = e.endTop + e.direction * (m_state.settings.edgeOffset * m_state.width);
    } else {
      endCapPoints(m_builder, e, pointIndex, bottom, top);
    }
  }

  void openPairAtStart(std::uint32_t i) {
    const ZodudBuildEdge& e = m_edges[i];
    Vector2 bottom = e.startBottom;
    Vector2 top = e.startTop;
    if (!isFirstOfOpen(i) && m_builder.isHole(m_edges[m_builder.previousEdge(i)]))
      squareStart(e, bottom, top);
    openPair(bottom, top, e, nullptr);
  }

  void openPair(Vector2 bottom, Vector2 top, const ZodudBuildEdge& e, const ZodudBuildEdge* cornerNext) {
    m_cursor.bottomIndex = append(bottom, false, m_bottomColour, m_cursor.bottomUV, e, cornerNext);
    m_cursor.topIndex = append(top, true, m_topColour, m_cursor.topUV, e, cornerNext);
    m_state.pairOpen = 1;
  }

  // Draws run edge k - 1 and the corner to edge k. A hole still advances u by its textured length,
  // so the texture continues behind it as if it had been drawn. A collapsed edge gets no quad,
  // only its corner.
  void interiorEdge(std::uint32_t pi, std::uint32_t ni, std::uint32_t k) {
    const ZodudBuildEdge& prev = m_edges[pi];
    const ZodudBuildEdge& next = m_edges[ni];
    ZodudBuildState& s = m_state;
    if (!prev.collapsed || m_builder.isHole(prev)) m_chain.clear();
    if (m_builder.isHole(prev)) {
      s.pairOpen = 0;
      advanceRunUV(m_run, prev, m_cursor, m_sign);
      m_cursor.topCorrection = m_cursor.bottomCorrection = 0.0f;
      return;
    }
    if (!prev.collapsed) {
      if (s.pairOpen == 0) openPairAtStart(pi);
      advanceRunUV(m_run, prev, m_cursor, m_sign);
      Vector2 bottom = prev.endBottom;
      Vector2 top = prev.endTop;
      const bool nextIsHole = m_builder.isHole(next);
      if (nextIsHole) squareEnd(prev, next.pointIndex, false, bottom, top);
      append(bottom, false, m_bottomColour, m_cursor.bottomUV, prev, nextIsHole ? nullptr : &next);
      append(top, true, m_topColour, m_cursor.topUV, prev, nextIsHole ? nullptr : &next);
      closeQuad(next.cornerAngle < 0.0f);
      // advanceRunUV has just applied the corrections; left in place, they would count again on
      // the next edge.
      m_cursor.topCorrection = m_cursor.bottomCorrection = 0.0f;
    }
    if (m_builder.isHole(next)) {
      s.pairOpen = 0;
      return;
    }
    // Happens when a collapsed edge starts the run or follows a hole: the fan needs a vertex pair
    // to start from, so one is opened at the collapsed edge's end.
    if (s.pairOpen == 0) openPair(prev.endBottom, prev.endTop, prev, &next);
    cornerJoint(prev, next, k, k + 1 == m_run.edgeCount);
  }

  // ---- vertices ----------------------------------------------------------------------

  std::uint16_t append(Vector2 p, bool top, std::uint32_t colour, Vector2 uv, const ZodudBuildEdge& edge,
                       const ZodudBuildEdge* cornerNext) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = top ? m_state.topZ : m_state.bottomZ;
    v.color = colour;
    v.u = uv.x;
    v.v = uv.y;
    if constexpr (kAnimated) {
      if (top) setWave(v, edge, cornerNext);
    }
    m_vertices.push_back(v);
    return std::uint16_t(m_vertices.size() - 1);
  }

  // Each call steps the phases kept in the build state, so the order in which top vertices are
  // appended shows in the result. Vertices added by rim copy an existing wave and step nothing.
  void setWave(Vertex& v, const ZodudBuildEdge& edge, const ZodudBuildEdge* cornerNext) {
    if constexpr (kAnimated) {
      ZodudBuildState& s = m_state;
      const ZodudVertexAnimConfig& anim = m_config.m_vertexAnim;
      v.weight[0] = anim.m_weight.x;
      v.weight[1] = anim.m_weight.y;
      v.oscillator[0] = std::cos(s.wavePhase.x);
      v.oscillator[1] = std::sin(s.wavePhase.y);
      v.amplitude[0] = anim.m_amplitude.x;
      v.amplitude[1] = anim.m_amplitude.y;
      v.oscillator3[0] = std::cos(s.secondWaveAngle);
      v.oscillator3[1] = std::sin(s.secondWaveAngle);
      s.wavePhase += anim.m_oscillatorStep;
      s.secondWaveAngle += anim.m_oscillatorStep3;
      float t = anim.m_direction;
      if (anim.m_useFixedDirection == 0) {
        // At a corner the wave runs at right angles to the corner normal: normal (0, 1) gives
        // direction (1, 0), angle 0.
        const Vector2 d = cornerNext != nullptr
                              ? Vector2{cornerNext->cornerNormal.y, -cornerNext->cornerNormal.x}
                              : edge.direction;
        t = std::atan2(d.y, d.x);
      }
      v.direction[0] = std::cos(t);
      v.direction[1] = std::sin(t);
    }
  }

  static std::uint32_t alphaOf(const Vertex& v) { return v.color >> 24; }

  // Expects the new pair to be the last two vertices, bottom before top. A set flag splits the
  // quad between t0 and b1, a clear one between b0 and t1. The hint counts only while the bottom
  // alphas are equal; 0 at b0 and 255 at b1 force the t0 to b1 split.
  void closeQuad(bool hint) {
    const std::uint16_t b0 = m_cursor.bottomIndex;
    const std::uint16_t t0 = m_cursor.topIndex;
    const std::uint16_t b1 = std::uint16_t(m_vertices.size() - 2);
    const std::uint16_t t1 = std::uint16_t(m_vertices.size() - 1);
    bool flag = hint;
    if (alphaOf(m_vertices[b0]) != alphaOf(m_vertices[b1]))
      flag = alphaOf(m_vertices[b0]) < alphaOf(m_vertices[b1]);
    if (flag) {
      m_list.insert(m_list.end(), {b0, t0, b1, t0, t1, b1});
    } else {
      m_list.insert(m_list.end(), {b0, t0, t1, b0, t1, b1});
    }
    m_cursor.bottomIndex = b1;
    m_cursor.topIndex = t1;
  }

  // ---- corners -----------------------------------------------------------------------

  /// The corner at the start of next, run edge k.
  void cornerJoint(const ZodudBuildEdge& prev, const ZodudBuildEdge& next, std::uint32_t k, bool nextIsLast,
                   bool closesLoop = false) {
    if (!prev.collapsed) m_chain.clear();
    if (next.cornerAngle == 0.0f) return;
    // The inner side is one vertex shared by the whole fan, while the outer side runs from s, the
    // end of prev, to e, the start of next. A positive angle makes the top line the outer one.
    const bool outerTop = next.cornerAngle > 0.0f;
    const std::uint16_t fan = outerTop ? m_cursor.bottomIndex : m_cursor.topIndex;
    const std::uint16_t rim0 = outerTop ? m_cursor.topIndex : m_cursor.bottomIndex;
    const Vector2 s = outerTop ? prev.endTop : prev.endBottom;
    const Vector2 e = outerTop ? next.startTop : next.startBottom;
    const Vector2 pivot = outerTop ? next.bottomCorner : next.topCorner;
    const Vector2 mitre = outerTop ? next.topCorner : next.bottomCorner;
    Vector2& uv = outerTop ? m_cursor.topUV : m_cursor.bottomUV;
    float& correction = outerTop ? m_cursor.topCorrection : m_cursor.bottomCorrection;
    // Has to be a copy, because push_back in rim may move the vertices. It passes colour, z and
    // wave on to the outline's vertices.
    const Vertex rimTemplate = m_vertices[rim0];
    const float scale = m_run.uvScale * m_sign;

    // a visible edge followed by collapsed ones whose corners turn one way: their fans
    // draw as one corner's, their outer side's u pulled back from that edge's end
    if (!prev.collapsed && next.collapsed && !closesLoop &&
        collapsedChainAt(m_builder, m_edges, m_run, k).sameTurn) {
      // The chain begins with the visible edge's end vertex, so later corners can pull it back
      // together with the arcs already drawn.
      m_chain.push_back(rim0);
    }
    const bool inChain = prev.collapsed && !m_chain.empty();
    const bool chainEndsRun = inChain && next.collapsed && nextIsLast;
    // Takes the outline's halves a and b back from the outer side, as the edges' textured lengths
    // already hold them. Take two edges of 10 and an arc of 4 at scale 1, so 12 is counted for
    // each edge: the outer u drops from 12 to 10, the arc brings it to 14, and the next edge adds
    // 12 - 2. Both sides then stand at 24.
    auto shift = [&](float a, float b) {
      if (inChain) {
        // half of this corner's arc (all of it when the chain ends the run) is taken
        // back from the chain's start, the rest from the end of the edge after it
        const float back = chainEndsRun ? a + b : a;
        for (const std::uint16_t index : m_chain) m_vertices[index].u -= back;
        uv.x -= back;
        if (!chainEndsRun) correction -= b;
        return;
      }
      // There is no visible edge's end to pull back here, so the whole arc is held back from the
      // next advance.
      if (prev.collapsed) {
        correction -= a + b;
        return;
      }
      // No later edge of the run takes the second half in these cases, so the full arc comes off
      // before the corner.
      if ((next.collapsed && nextIsLast) || closesLoop) a += b;
      uv.x -= a;
      m_vertices[rim0].u = uv.x;
      correction -= b;
    };
    std::uint16_t lastRim = rim0;
    // Adds one outer vertex and its triangle with the fan vertex and the outer vertex before it,
    // so calls must follow the outline from s to e. In a chain the index is recorded too, since
    // later corners may shift its u.
    auto rim = [&](Vector2 p, float u) {
      Vertex v = rimTemplate;
      v.x = p.x;
      v.y = p.y;
      v.u = u;
      v.v = uv.y;
      m_vertices.push_back(v);
      const std::uint16_t index = std::uint16_t(m_vertices.size() - 1);
      m_list.insert(m_list.end(), {fan, lastRim, index});
      lastRim = index;
      if (!m_chain.empty()) m_chain.push_back(index);
    };

    const bool sameHeights = prev.endHeight == next.startHeight;
    // A mitred corner is two triangles, one to the mitre point and one on to e. With different
    // heights the two stretches may differ, so b is then measured separately.
    if (m_config.m_useArcLength == 0) {
      const float a = (s - mitre).length() * scale;
      const float b = sameHeights ? a : (e - mitre).length() * scale;
      shift(a, b);
      const float u = uv.x;
      rim(mitre, u + a);
      rim(e, u + a + b);
      uv.x = u + a + b;
    } else if (sameHeights) {
      // Segment count and chord must follow the same formulas as cornerTexturedLength, whose
      // shares are already part of the lengths that shift corrects.
      const float angle = std::fabs(next.cornerAngle);
      const std::uint32_t segments =
          roundedSegmentCount(angle, m_state.settings.arcSubdivision, next.startScale);
      const float step = angle / float(segments);
      const float chord = 2.0f * next.startHeight * std::sin(step * 0.5f);
      const float length = chord * scale;
      const float half = length * float(segments) * 0.5f;
      shift(half, half);
      float u = uv.x;
      const float turn = next.cornerAngle > 0.0f ? step : -step;
      const float c = std::cos(turn);
      const float sn = std::sin(turn);
      Vector2 point = s;
      // Stops one segment short: the last point is e itself, so rounding from the repeated
      // rotation leaves no gap before the next edge.
      for (std::uint32_t i = 1; i < segments; ++i) {
        const Vector2 d = point - pivot;
        point = {pivot.x + c * d.x + sn * d.y, pivot.y - sn * d.x + c * d.y};
        u += length;
        rim(point, u);
      }
      u += length;
      rim(e, u);
      uv.x = u;
    } else {
      const float angle = std::fabs(next.cornerAngle);
      // A big height step asks for more segments than the corner's scale alone: scale 1 with
      // heights 2 and 8 at width 2 counts as 3.
      const float k = std::max(next.startScale, std::fabs(next.startHeight - prev.endHeight) / m_state.width);
      const std::uint32_t segments = roundedSegmentCount(angle, m_state.settings.arcSubdivision, k);
      const Vector2 prevOuter = outerTop ? prev.endTop - prev.startTop : prev.endBottom - prev.startBottom;
      const Vector2 nextOuter = outerTop ? next.endTop - next.startTop : next.endBottom - next.startBottom;
      // The handles follow the outer lines, which slope where an edge's height changes; a
      // collapsed edge supplies its direction instead. Both point into the corner, hence the minus
      // for next.
      const Vector2 t1 = prev.collapsed ? prev.direction : unit(prevOuter);
      const Vector2 t2 = next.collapsed ? -next.direction : -unit(nextOuter);
      const Vector2 c1 = s + t1 * (next.startHeight * angle / kPi);
      const Vector2 c2 = e + t2 * (prev.endHeight * angle / kPi);
      auto bezier = [&](float t) {
        const float r = 1.0f - t;
        return s * (r * r * r) + c1 * (3.0f * r * r * t) + c2 * (3.0f * r * t * t) + e * (t * t * t);
      };
      // The curve is walked before any vertex is added, because shift needs its total length
      // first. Summing the chords makes u follow the drawn distance, not the curve parameter.
      std::vector<Vector2> points;
      std::vector<float> lengths;
      Vector2 last = s;
      float run = 0.0f;
      for (std::uint32_t i = 1; i <= segments; ++i) {
        const Vector2 point = i == segments ? e : bezier(float(i) / float(segments));
        run += (point - last).length();
        last = point;
        points.push_back(point);
        lengths.push_back(run * scale);
      }
      const float total = run * scale;
      shift(total * 0.5f, total * 0.5f);
      const float u = uv.x;
      for (std::size_t i = 0; i < points.size(); ++i) rim(points[i], u + lengths[i]);
      uv.x = u + total;
    }
    // Only the outer index moves on; the next quad starts from the fan vertex and the last outer
    // vertex.
    if (outerTop) {
      m_cursor.topIndex = lastRim;
    } else {
      m_cursor.bottomIndex = lastRim;
    }
  }

  ZodudBuilder& m_builder;
  ZodudBuildState& m_state;
  const ZodudConfig& m_config;
  const ZodudEdgeList& m_edges;
  const ZodudEdgeRun& m_run;
  std::vector<Vertex>& m_vertices;
  ZodudIndexList& m_list;
  float m_sign;
  ZodudStripCursor& m_cursor;
  std::uint32_t m_topColour = 0;
  std::uint32_t m_bottomColour = 0;
  /// The outer vertices of a chain of collapsed edges that draws as one corner, from the
  /// end of the visible edge before it; empty outside such a chain.
  std::vector<std::uint16_t> m_chain;
};

}  // namespace

// The mixed alpha averages top and end unless one equals the colour's own alpha, in which case the
// other is used. With colour alpha 200, top 100 and end 50 give 75, while top 200 and end 50 give
// 50. An unforced loop has no ends and repeats its plain colours.
ZodudStripColours stripColours(const Zodud& zodud, const ZodudTextureConfig& entry, bool force) {
  ZodudStripColours out;
  const std::uint32_t c = entry.m_color;
  const std::uint32_t top = entry.m_alpha2;
  const std::uint32_t end = entry.m_alpha1;
  out.top = withAlpha(c, top);
  out.colour = c;
  if (force || !zodud.isLoop()) {
    out.extremity = withAlpha(c, end);
    const std::uint32_t alpha = packedAlpha(c);
    const std::uint32_t mixed = top == alpha ? end : (end == alpha ? top : (top + end) / 2);
    out.mixed = withAlpha(c, mixed);
  } else {
    out.extremity = out.colour;
    out.mixed = out.top;
  }
  return out;
}

ZodudStripColours entryColours(const ZodudTextureConfig& entry) {
  ZodudStripColours out;
  out.top = withAlpha(entry.m_color, entry.m_alpha2);
  out.colour = entry.m_color;
  out.mixed = out.top;
  out.extremity = out.colour;
  return out;
}

// The corrections are added as they are, because cornerJoint has already put scale and sign into
// them. They are not cleared here; interiorEdge does that after the pair is appended.
void advanceRunUV(const ZodudEdgeRun& run, const ZodudBuildEdge& edge, ZodudStripCursor& cursor, float sign) {
  const float d = edge.texturedLength * run.uvScale * sign;
  cursor.topUV.x += d + cursor.topCorrection;
  cursor.bottomUV.x += d + cursor.bottomCorrection;
}

void emitRunStrip(ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
                  std::vector<ZodudVertex>& vertices, ZodudIndexList& list, std::uint32_t topColour,
                  std::uint32_t bottomColour, float sign, std::uint32_t endTopColour,
                  std::uint32_t endBottomColour, ZodudStripCursor& cursor) {
  StripEmitter<ZodudVertex>(builder, edges, run, vertices, list, sign, cursor)
      .emit(topColour, bottomColour, endTopColour, endBottomColour);
}

// Unlike emitRunStrip, it also steps the wave phases in the build state, so the order in which
// runs are emitted matters.
void emitRunStripAnimated(ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
                          std::vector<ZodudAnimVertex>& vertices, ZodudIndexList& list,
                          std::uint32_t topColour, std::uint32_t bottomColour, float sign,
                          std::uint32_t endTopColour, std::uint32_t endBottomColour,
                          ZodudStripCursor& cursor) {
  StripEmitter<ZodudAnimVertex>(builder, edges, run, vertices, list, sign, cursor)
      .emit(topColour, bottomColour, endTopColour, endBottomColour);
}

// The entries go bottom, top, bottom, top, so 0 and 2 are the bottom corners whose alphas choose
// the diagonal by the rule of closeQuad. With alphas 0 and 255 there, the split runs between
// entries 1 and 2 whatever the hint.
void emitQuad(const ZodudBuilder& builder, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
              const Vector2 points[4], const Vector2 uvs[4], const std::uint32_t colours[4],
              bool diagonalHint) {
  const ZodudBuildState& s = builder.state();
  const std::uint16_t first = std::uint16_t(vertices.size());
  for (int k = 0; k < 4; ++k) {
    const bool top = (k & 1) != 0;
    vertices.push_back({points[k].x, points[k].y, top ? s.topZ : s.bottomZ, colours[k], uvs[k].x, uvs[k].y});
  }
  const std::uint16_t b0 = first;
  const std::uint16_t t0 = std::uint16_t(first + 1);
  const std::uint16_t b1 = std::uint16_t(first + 2);
  const std::uint16_t t1 = std::uint16_t(first + 3);
  bool flag = diagonalHint;
  if ((colours[0] >> 24) != (colours[2] >> 24)) flag = (colours[0] >> 24) < (colours[2] >> 24);
  if (flag) {
    list.insert(list.end(), {b0, t0, b1, t0, t1, b1});
  } else {
    list.insert(list.end(), {b0, t0, t1, b0, t1, b1});
  }
}

}  // namespace ORV
