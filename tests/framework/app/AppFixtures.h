#pragma once
// Stand-ins for what the application drives: a hand-moved clock, a text
// manager without strings, managers and a renderer that write into a journal,
// and states and transition elements that record their lives.

#include <functional>
#include <string>
#include <vector>

#include "framework/app/Application.h"
#include "framework/text/TextMgr.h"
#include "framework/time/TimeMgr.h"

using Journal = std::vector<std::string>;

/// Milliseconds move only when the test says so; every microsecond reading
/// advances by 10 so that profiler scopes have a duration.
class FakeTimeMgr final : public Vesk::TimeMgr {
 public:
  int64_t getTimeMs() override { return nowMs; }
  int64_t getTimeUs() override { return usTicks += 10; }
  int64_t nowMs = 100;
  int64_t usTicks = 0;
};

class FakeTextMgr final : public Vesk::TextMgr {
 public:
  std::u32string getText(const char*) override { return U" "; }
};

class RecordingServices final : public Vesk::ApplicationServices {
 public:
  explicit RecordingServices(Journal& journal) : m_journal(journal) {}
  void initInput() override { m_journal.push_back("input.init"); }
  void updateInput(int64_t) override { m_journal.push_back("input.update"); }
  void terminateInput() override { m_journal.push_back("input.terminate"); }
  void initFiles() override { m_journal.push_back("files.init"); }
  void terminateFiles() override { m_journal.push_back("files.terminate"); }
  void updateAudio(int64_t) override { m_journal.push_back("audio.update"); }
  void pauseAudio() override { m_journal.push_back("audio.pause"); }
  void resumeAudio() override { m_journal.push_back("audio.resume"); }
  Vesk::ViewportRect getPixelSurface() override { return {0, 0, 2048, 1536}; }
  Vesk::ViewportRect getLetterboxedViewport() override { return {0, 128, 2048, 1280}; }
  void setViewport(Vesk::Graphic&, const Vesk::ViewportRect& r) override {
    m_journal.push_back("viewport " + std::to_string(r.y));
  }
  void paint(Vesk::Graphic& graphic, Vesk::Painter& painter) override {
    m_journal.push_back("graphic.paint");
    painter.paint(&graphic);
  }
  void attachGraphic(Vesk::Graphic&) override { m_journal.push_back("graphic.attach"); }
  void detachGraphic(Vesk::Graphic&) override { m_journal.push_back("graphic.detach"); }

 private:
  Journal& m_journal;
};

/// A state that records its life and returns scripted results from execute.
class ScriptedState final : public Vesk::GameState {
 public:
  ScriptedState(std::string name, Journal& journal, std::vector<int32_t> results = {})
      : m_name(std::move(name)), m_journal(journal), m_results(std::move(results)) {}
  ~ScriptedState() override { note("deleted"); }
  void load() override { note("load"); }
  void release() override { note("release"); }
  void start() override {
    GameState::start();
    note("start");
  }
  void stop() override {
    GameState::stop();
    note("stop");
  }
  int32_t update(int64_t) override {
    note("execute");
    if (m_next < m_results.size()) return m_results[m_next++];
    return -1;
  }
  void paint(Vesk::Graphic*) override { note("paint"); }
  void prepareFrame(Vesk::Graphic*) override { note("prepare"); }
  void onPause() override { note("pause"); }
  void onResume() override { note("resume"); }

 private:
  void note(const char* what) { m_journal.push_back(m_name + "." + what); }
  std::string m_name;
  Journal& m_journal;
  std::vector<int32_t> m_results;
  size_t m_next = 0;
};

/// A transition that reports finished after a number of executes.
class CountdownTransition final : public Vesk::TransitionElement {
 public:
  CountdownTransition(std::string name, Journal& journal, int frames)
      : m_name(std::move(name)), m_journal(journal), m_frames(frames) {}
  void setTarget(Vesk::GameElement* target) override { this->target = target; }
  void start() override {
    TransitionElement::start();
    m_left = m_frames;
    note("start");
  }
  int32_t execute(int64_t) override {
    note(target ? "execute with target" : "execute");
    if (m_left > 0) --m_left;
    return -1;
  }
  bool isStopped() const override { return m_left == 0; }
  void paint(Vesk::Graphic* graphic) override {
    note("paint");
    if (target) target->paint(graphic);
  }

  Vesk::GameElement* target = nullptr;

 private:
  void note(const char* what) { m_journal.push_back(m_name + "." + what); }
  std::string m_name;
  Journal& m_journal;
  int m_frames;
  int m_left = 0;
};

/// An application with its managers stood in, states "A" (id 1) and "B" (id 0).
struct AppHarness {
  AppHarness(std::vector<int32_t> firstResults = {}, std::vector<int32_t> secondResults = {})
      : services(journal) {
    app.setServices(services);
    app.setStepClamp(16, 100);
    app.setFirstStateId(1);
    app.registerGameState(
        1, [this, firstResults] { return std::make_unique<ScriptedState>("A", journal, firstResults); });
    app.registerGameState(
        0, [this, secondResults] { return std::make_unique<ScriptedState>("B", journal, secondResults); });
  }
  /// Attaches a stand-in renderer (any non-null address: only the services see it).
  void attachGraphic() { app.setGraphic(reinterpret_cast<Vesk::Graphic*>(&graphicStandIn)); }
  /// The entries written since the last call, without the per-frame bookkeeping.
  Journal take(bool withBookkeeping = false) {
    Journal out;
    for (const std::string& e : journal) {
      const bool bookkeeping = e.rfind("viewport", 0) == 0 || e == "audio.update" || e == "input.update" ||
                               e.find(".prepare") != std::string::npos;
      if (withBookkeeping || !bookkeeping) out.push_back(e);
    }
    journal.clear();
    return out;
  }
  void tick(int64_t advanceMs = 16) {
    time.nowMs += advanceMs;
    app.tick();
  }

  Journal journal;
  FakeTimeMgr time;
  FakeTextMgr text;
  RecordingServices services;
  Vesk::Application app;
  int graphicStandIn = 0;
};
