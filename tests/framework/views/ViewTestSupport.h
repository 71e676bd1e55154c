#pragma once
// Shared fixtures of the view tests: a Graphic that records the calls it gets
// (with a real matrix stack, so hit tests see the transform), counted fake
// textures in a texture repository, a drawable repository whose catalogue is a
// table of makers, and a probe drawable whose views log what is done to them.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/resources/repositories/TextureRepository.h"
#include "framework/views/Drawable.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"

namespace ViewTest {

inline std::string fmt(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v) == -0.0 ? 0.0 : static_cast<double>(v));
  return text;
}

/// Records every drawing call as a line of text ("push", "translate 5 6 0", "quad -40 -20 80 40 ...").
class RecordingGraphic final : public Vesk::Graphic {
 public:
  using Graphic::multiplyColor;
  using Graphic::scale;
  using Graphic::setColor;
  using Graphic::translate;

  void pushState() override {
    calls.push_back("push");
    Graphic::pushState();
    m_stack.push_back(m_modelView);
  }
  void popState() override {
    calls.push_back("pop");
    Graphic::popState();
    if (!m_stack.empty()) {
      m_modelView = m_stack.back();
      m_stack.pop_back();
    }
  }
  void translate(float x, float y, float z) override {
    calls.push_back("translate " + fmt(x) + " " + fmt(y) + " " + fmt(z));
    m_modelView = m_modelView * Vesk::buildTranslationMatrix({x, y, z});
  }
  void scale(float x, float y, float z) override {
    calls.push_back("scale " + fmt(x) + " " + fmt(y) + " " + fmt(z));
    m_modelView = m_modelView * Vesk::buildScaleMatrix(x, y, z);
  }
  void rotateX(float d) override { m_modelView = m_modelView * Vesk::buildRotationXMatrix(d); }
  void rotateY(float d) override { m_modelView = m_modelView * Vesk::buildRotationYMatrix(d); }
  void rotateZ(float d) override {
    calls.push_back("rotateZ " + fmt(d));
    m_modelView = m_modelView * Vesk::buildRotationZMatrix(d);
  }
  void multMatrix(const Vesk::Matrix4x4& m) override {
    calls.push_back("multMatrix " + fmt(m(0, 3)) + " " + fmt(m(1, 3)));
    m_modelView = m_modelView * m;
  }
  void loadMatrix(const Vesk::Matrix4x4& m) override { m_modelView = m; }
  Vesk::Matrix4x4 getModelViewMatrix() override { return m_modelView; }
  void removeRotation() override {
    calls.push_back("removeRotation");
    Graphic::removeRotation();
  }
  void multiplyAlpha(float a) override {
    calls.push_back("alpha " + fmt(a));
    Graphic::multiplyAlpha(a);
  }
  void multiplyColor(float r, float g, float b) override {
    calls.push_back("color " + fmt(r) + " " + fmt(g) + " " + fmt(b));
    Graphic::multiplyColor(r, g, b);
  }
  void setColor(float r, float g, float b) override {
    calls.push_back("setColor " + fmt(r) + " " + fmt(g) + " " + fmt(b));
    Graphic::setColor(r, g, b);
  }
  void setAdditive(bool additive) override {
    calls.push_back(additive ? "additive 1" : "additive 0");
    Graphic::setAdditive(additive);
  }
  void drawQuad(Vesk::Texture*, float x, float y, float w, float h, float l, float t, float r, float b,
                float) override {
    calls.push_back("quad " + fmt(x) + " " + fmt(y) + " " + fmt(w) + " " + fmt(h) + " " + fmt(l) + " " + fmt(t) +
                    " " + fmt(r) + " " + fmt(b));
  }
  void drawLineStrip(const float* points, int count, bool smooth, float width) override {
    std::string line = "lines";
    for (int i = 0; i < count * 2; ++i) line += " " + fmt(points[i]);
    line += smooth ? " smooth" : " sharp";
    line += " w" + fmt(width);
    calls.push_back(line);
  }
  void activateMaterial(Vesk::Material*) override {}
  void deactivateMaterial(Vesk::Material*) override {}

  std::vector<std::string> calls;

 private:
  Vesk::Matrix4x4 m_modelView;
  std::vector<Vesk::Matrix4x4> m_stack;
};

/// A texture that only counts.
class FakeTexture final : public Vesk::Texture {
 public:
  void load() override { ++loads; }
  void release() override { ++releases; }
  uint32_t getTextureId() const override { return 0; }
  const void* getData() const override { return nullptr; }
  void loadFromPixels(const void*, int) override {}
  uint16_t getWidth() const override { return 64; }
  uint16_t getHeight() const override { return 64; }
  void generateMipmaps() override {}
  bool hasMipmaps() const override { return false; }
  void setAutoGenerateMipmaps(bool) override {}
  bool getAutoGenerateMipmaps() const override { return false; }
  void setParameters(const Vesk::TextureParameters& p) override { m_parameters = p; }
  const Vesk::TextureParameters& getParameters() const override { return m_parameters; }
  void bindToUnit(int) override {}
  void unbindFromUnit(int) override {}
  bool hasPartialAlpha() const override { return false; }
  void unload() override {}

  int loads = 0;
  int releases = 0;

 private:
  Vesk::TextureParameters m_parameters;
};

class FakeTextureRepository final : public Vesk::TextureRepository {
 public:
  FakeTextureRepository() : TextureRepository(4) {}
  Vesk::Resource* createResource(int, const Vesk::ResourceArgs&) override { return new FakeTexture(); }
};

/// What the views of probe drawables saw, in order ("start 3", "execute 3 10", "paint 3").
struct ProbeLog {
  std::vector<std::string> events;
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e ? 1 : 0;
    return n;
  }
};

class ProbeView final : public Vesk::View {
 public:
  ProbeView(Vesk::Drawable* drawable, int tag, ProbeLog& log, const char* how)
      : View(drawable), m_tag(tag), m_log(log) {
    m_log.events.push_back(std::string("made ") + std::to_string(tag) + " " + how);
  }
  ~ProbeView() override { m_log.events.push_back("deleted " + std::to_string(m_tag)); }
  void start() override {
    View::start();
    m_log.events.push_back("start " + std::to_string(m_tag));
  }
  int32_t execute(int64_t stepMs) override {
    m_log.events.push_back("execute " + std::to_string(m_tag) + " " + std::to_string(stepMs));
    return -1;
  }
  void paint(Vesk::Graphic* graphic) override {
    graphic->drawQuad(nullptr, static_cast<float>(m_tag), 0, 0, 0, 0, 0, 0, 0, 0);
  }
  bool isStopped() const override { return stopped; }
  void setLoopCount(int32_t count) override { m_log.events.push_back("loops " + std::to_string(count)); }

  bool stopped = false;

 private:
  int m_tag;
  ProbeLog& m_log;
};

/// A drawable whose views are ProbeViews; it paints as a quad at x = tag and hits a 10 x 10 box.
class ProbeDrawable final : public Vesk::Drawable {
 public:
  ProbeDrawable(int tag, ProbeLog& log) : m_tag(tag), m_log(log) {}
  /// The catalogue's name of its entry (use by name checks it).
  std::string getResourceName() const override { return "drawable" + std::to_string(m_tag); }
  void load() override { m_log.events.push_back("load drawable " + std::to_string(m_tag)); }
  void release() override { m_log.events.push_back("release drawable " + std::to_string(m_tag)); }
  void paint(Vesk::Graphic* graphic) override {
    graphic->drawQuad(nullptr, static_cast<float>(m_tag), 0, 0, 0, 0, 0, 0, 0, 0);
  }
  Vesk::AARectangle getBoundingAARect() const override {
    return Vesk::AARectangle(static_cast<float>(m_tag), 0.0f, static_cast<float>(m_tag) + 10.0f, 10.0f);
  }
  bool hitTest(Vesk::Graphic*, int x, int y) override { return x >= 0 && x <= 10 && y >= 0 && y <= 10; }
  Vesk::View* createView(Vesk::ViewFactory*) override { return new ProbeView(this, m_tag, m_log, "by factory"); }
  Vesk::View* createPlayer(Vesk::ActionPlayerFactory*) override {
    return new ProbeView(this, m_tag, m_log, "as player");
  }

 private:
  int m_tag;
  ProbeLog& m_log;
};

/// A drawable repository whose entry n is made by makers[n] (null maker: nothing to make).
class Catalogue final : public Vesk::DrawableRepository {
 public:
  Catalogue() : DrawableRepository(16) {}
  ~Catalogue() override = default;
  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs&) override {
    auto it = makers.find(index);
    if (it == makers.end()) return nullptr;
    ++created;
    return it->second();
  }
  std::string getResourceName(int index) override { return "drawable" + std::to_string(index); }

  std::map<int, std::function<Vesk::Drawable*()>> makers;
  int created = 0;
};

}  // namespace ViewTest
