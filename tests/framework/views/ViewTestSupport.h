#pragma once
// Shared fixtures of the view tests: the recording graphic, counted fake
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
#include "framework/graphics/TextureRepository.h"
#include "framework/views/Drawable.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "support/FakeTexture.h"
#include "support/RecordingGraphic.h"

namespace ViewTest {

using TestSupport::FakeTexture;
using TestSupport::RecordingGraphic;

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
  Vesk::View* createView(Vesk::ViewFactory*) override {
    return new ProbeView(this, m_tag, m_log, "by factory");
  }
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
