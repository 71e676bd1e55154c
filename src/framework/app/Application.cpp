/*
 * Drives the game one display refresh at a time. tick turns the clock into a clamped step and
 * hands it to runFrame, which lets the alert box run first and then steps the phase machine in
 * runPhase. A non-negative result from executeAndPaint is kept in m_lastResult and becomes the id
 * for switchState, at once or after the leaving transition. startFirstState and switchState get
 * their states from createGameState, so the first state's id and creator must be in place before
 * the first tick. Drawing goes through paintWith, which puts an open alert on top.
 */
#include "framework/app/Application.h"

#include <algorithm>
#include <cstdlib>

#include "framework/Assert.h"
#include "framework/app/FrameworkServices.h"
#include "framework/resources/Resource.h"
#include "framework/text/TextMgr.h"
#include "framework/time/TimeMgr.h"
#include "platform/Log.h"

namespace Vesk {

namespace {
// getDlcServerName returns a reference, so a refused id needs a string that outlives the call; a
// local would dangle.
const std::string kNoServer;
}  // namespace

// ---- construction -----------------------------------------------------------

Application::Application() {
  s_instance = this;
  ResourceMemMgrExecuter::s_instance = this;
  // Set only here: applyContentServerSettings writes entries 1 to 3, so this one survives every
  // later change of settings.
  m_dlcServerNames[0] = "local";
  applyContentServerSettings(ContentServerSettings::fromEnvironment());
  // A default manager made before the application still gets its frames.
  if (ResourceMemMgr* defaultMgr = Resource::findDefaultResourceMemMgr()) addResourceMemMgr(defaultMgr);
}

Application::~Application() {
  // Deleted while s_instance still points here, so the state's destructor can still reach the
  // application.
  m_currentState.reset();
  // The pointers may already belong to an application built later; that one must keep them.
  if (ResourceMemMgrExecuter::s_instance == this) ResourceMemMgrExecuter::s_instance = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

Application* Application::getSingleton() {
  VESK_ASSERT_TEXT(s_instance != nullptr, "singleton");
  return s_instance;
}

ApplicationServices& Application::getServices() {
  if (!m_services) m_services = &FrameworkServices::instance();
  return *m_services;
}

// ---- memory managers --------------------------------------------------------

void Application::addResourceMemMgr(ResourceMemMgr* mgr) { m_memoryMgrs.push_back(mgr); }

void Application::removeResourceMemMgr(ResourceMemMgr* mgr) {
  auto it = std::find(m_memoryMgrs.begin(), m_memoryMgrs.end(), mgr);
  if (it != m_memoryMgrs.end()) m_memoryMgrs.erase(it);
}

// ---- game-state factory -----------------------------------------------------

void Application::registerGameState(int16_t stateId, GameStateCreator creator) {
  m_creators[stateId] = std::move(creator);
}

std::unique_ptr<GameState> Application::createGameState(int16_t stateId) {
  auto it = m_creators.find(stateId);
  if (it == m_creators.end() || !it->second) return nullptr;
  return it->second();
}

// ---- start-up and shut-down -------------------------------------------------

void Application::init() {
  TimeMgr* time = TimeMgr::getSingleton();
  time->init();
  getServices().initInput();
  getServices().initFiles();
  TextMgr::getSingleton()->init();
  // a fixed seed, never the clock: a headless run shows the same views every time
  m_viewRandom.seed(ViewRandom::kSeed);
  m_lastResult = -1;
}

void Application::closeCurrentState() {
  m_alertBox.closeAll();
  if (!m_currentState) return;
  m_currentState->leave();
  m_currentState.reset();
}

void Application::terminate() {
  // Left before the managers stop, so leave can still use them; the state is not deleted here.
  if (m_currentState) m_currentState->leave();
  TimeMgr::getSingleton()->terminate();
  getServices().terminateInput();
  getServices().terminateFiles();
}

void Application::run() {
  for (;;) tick();
}

void Application::setGraphic(Graphic* graphic) {
  if (m_graphic) getServices().detachGraphic(*m_graphic);
  m_graphic = graphic;
  if (m_graphic) getServices().attachGraphic(*m_graphic);
}

void Application::pause() {
  if (m_currentState) m_currentState->onPause();
  getServices().pauseAudio();
}

void Application::resume() {
  getServices().resumeAudio();
  if (m_currentState) m_currentState->onResume();
}

void Application::setStepClamp(int32_t minimumMs, int32_t maximumMs) {
  m_minimumStepMs = minimumMs;
  m_maximumStepMs = maximumMs;
}

// ---- the frame loop ---------------------------------------------------------

void Application::startFirstState() {
  m_totalTimeMs = 0;
  // One millisecond back, so the first step is at least 1 unless the clock goes back. Time spent
  // creating and entering the state counts too: if that takes 200 ms, the first tick measures 201
  // and clamps it to 80 by default.
  m_lastTimeMs = TimeMgr::getSingleton()->getTimeMs() - 1;
  if (!m_currentState && m_stateId >= 0) {
    m_currentState = createGameState(m_stateId);
    VESK_ASSERT_TEXT(m_currentState != nullptr, "createGameState knows the first state id");
  }
  if (m_currentState) m_currentState->enter();
  if (m_transitionIn) m_transitionIn->enter();
  m_started = true;
  m_phase = 0;
}

void Application::tick() {
  if (!m_started) startFirstState();
  const int64_t now = TimeMgr::getSingleton()->getTimeMs();
  int64_t step = now - m_lastTimeMs;
  m_rawStepMs = step;
  m_lastTimeMs = now;
  // Maximum first, minimum last: a clock that went back still advances the game.
  if (step > m_maximumStepMs) step = m_maximumStepMs;
  // With the base limits, a measured 250 ms becomes 80 and -5 ms becomes 1.
  if (step < m_minimumStepMs) step = m_minimumStepMs;
  m_stepMs = step;
  m_totalTimeMs += step;
  runFrame(step);
}

// Needs a renderer: m_graphic is dereferenced, so callers test it first.
void Application::paintWith(Painter& painter) {
  if (!m_alertBox.isShowing()) {
    getServices().paint(*m_graphic, painter);
    return;
  }
  // The alert over everything the state drew, in the same frame: a second frame of the
  // renderer would clear the first where it clears on beginFrame.
  struct UnderTheAlert final : Painter {
    UnderTheAlert(Painter& below, AlertBox& box) : below(below), box(box) {}
    void paint(Graphic* graphic) override {
      below.paint(graphic);
      box.paint(graphic);
    }
    Painter& below;
    AlertBox& box;
  };
  UnderTheAlert both(painter, m_alertBox);
  getServices().paint(*m_graphic, both);
}

void Application::runFrame(int64_t stepMs) {
  ApplicationServices& services = getServices();
  const ViewportRect surface = services.getPixelSurface();
  // prepareFrame gets the whole surface as viewport; the letterboxed one set after it applies to
  // what runPhase paints.
  if (m_graphic) services.setViewport(*m_graphic, surface);
  if (m_currentState) m_currentState->prepareFrame(m_graphic);
  const ViewportRect letterboxed = services.getLetterboxedViewport();
  if (m_graphic) services.setViewport(*m_graphic, letterboxed);

  // Before the state: the press that answers an alert is held from the state in this frame.
  m_alertBox.execute(stepMs);
  // runPhase uses the state unchecked. It returns true only after the switch in phase 2, which
  // resets the phase to 0, so the loop makes at most two passes.
  if (m_currentState) {
    // A switch at the end of the leaving phase enters the new state in this same frame.
    while (runPhase(stepMs)) {
    }
  }

  services.updateAudio(stepMs);
  m_profilers.execute(stepMs);
  m_loggers.execute(stepMs);
}

bool Application::runPhase(int64_t stepMs) {
  GameState* state = m_currentState.get();
  switch (m_phase) {
    case 0: {
      if (state->isReady()) {
        if (m_transitionIn) {
          m_lastResult = m_transitionIn->execute(stepMs);
          if (m_transitionIn->isFinished()) m_phase = 1;
        } else {
          // The state is painted in this frame but executes for the first time in the next one.
          m_phase = 1;
        }
      } else {
        state->enter();
        if (state->isReady() && m_transitionIn) {
          m_transitionIn->setTarget(state);
          m_transitionIn->start();
        }
      }
      if (m_graphic) {
        if (m_transitionIn && state->isReady()) {
          m_transitionIn->setTarget(state);
          paintWith(*m_transitionIn);
        } else {
          paintWith(*state);
        }
      }
      return false;
    }
    case 1: {
      m_lastResult = executeAndPaint(stepMs);
      // -1 (or any negative value) keeps the state.
      if (m_lastResult < 0) return false;
      // With a result of 3, the fade starts and m_lastResult holds 3 until phase 2 ends; without a
      // fade the switch to 3 happens now, and state 3 is first painted in the next frame.
      if (m_transitionOut) {
        m_transitionOut->setTarget(m_currentState.get());
        m_transitionOut->start();
        m_phase = 2;
      } else {
        switchState(m_lastResult);
      }
      return false;
    }
    case 2: {
      // Tested before execute, so the fade's last picture gets its own frame. Removing the element
      // in mid-fade also ends the phase.
      if (!m_transitionOut || m_transitionOut->isFinished()) {
        switchState(m_lastResult);
        // This pass has painted nothing, so true asks for another one, in which the new state is
        // painted.
        return true;
      }
      // The old state is not executed while it fades: the element runs alone,
      // then gets the state back as target to paint it.
      m_transitionOut->setTarget(nullptr);
      m_transitionOut->execute(stepMs);
      m_transitionOut->setTarget(state);
      if (m_graphic) paintWith(*m_transitionOut);
      return false;
    }
    default:
      VESK_ASSERT_TEXT(false, "phase is 0, 1 or 2");
      return false;
  }
}

// Deletes the current state, so a state must not call this from its own execute; it returns the id
// instead.
void Application::switchState(int32_t stateId) {
  // Checked before the narrowing below, which would turn 40000 into -25536.
  VESK_ASSERT_TEXT(stateId >= 0 && stateId <= INT16_MAX, "state id in 0..32767");
  if (m_currentState) {
    m_currentState->leave();
    m_currentState.reset();
  }
  m_previousStateId = m_stateId;
  m_stateId = static_cast<int16_t>(stateId);
  // The ids are already the new ones, but the old state is gone and getCurrentState returns null.
  onStateChanged();
  m_currentState = createGameState(m_stateId);
  VESK_ASSERT_TEXT(m_currentState != nullptr, "createGameState knows the state id");
  GameState* state = m_currentState.get();
  if (m_overlay) m_overlay->setTarget(state);
  state->enter();
  if (state->isReady() && m_transitionIn) {
    m_transitionIn->setTarget(state);
    m_transitionIn->start();
  }
  m_phase = 0;
}

int32_t Application::executeAndPaint(int64_t stepMs) {
  ProfilerScope all("Application::ALL");
  GameState* state = m_currentState.get();
  int32_t result = -1;
  {
    ProfilerScope execute("Application::execute");
    // While the overlay plays, the state stands still and the result stays -1, so no switch can
    // happen.
    if (!m_overlay || m_overlay->isFinished()) {
      result = state->execute(stepMs);
    } else {
      m_overlay->execute(stepMs);
    }
  }
  if (m_graphic) {
    ProfilerScope draw("Application::draw");
    if (m_overlay) {
      paintWith(*m_overlay);
    } else {
      paintWith(*state);
    }
  } else {
    // Without a renderer the state still paints, so its paint must accept null.
    state->paint(nullptr);
  }
  getServices().updateInput(stepMs);
  // By index: a manager's deferred unuses may register or remove managers.
  for (size_t i = 0; i < m_memoryMgrs.size(); ++i) m_memoryMgrs[i]->execute(stepMs);
  return result;
}

void Application::onStateChanged() { onStateChangedHook(); }

// ---- content servers ----------------------------------------------------------

const std::string& Application::getDlcServerName(int32_t id) const {
  if (id == -1) id = m_defaultDlcServerId;
  // Bounded by the valid ids, not by the array: id 7 is refused although the array has 10 entries.
  if (id < 0 || id >= kServerDlcIdMax) {
    Platform::logLine("APP", "content server id %d refused (valid: -1..%d)", id, kServerDlcIdMax - 1);
    return kNoServer;
  }
  return m_dlcServerNames[id];
}

bool Application::setDefaultDlcServerId(int32_t id) {
  if (id < 0 || id >= kServerDlcIdMax) {
    Platform::logLine("APP", "default content server id %d refused", id);
    return false;
  }
  m_defaultDlcServerId = id;
  return true;
}

void Application::applyContentServerSettings(const ContentServerSettings& settings) {
  for (int i = 0; i < ContentServerSettings::kCount; ++i) {
    const std::string& address = settings.baseAddresses[i];
    if (!ContentServerSettings::isAcceptableAddress(address)) {
      Platform::logLine("APP", "content server %d: not an https address, entry left as it was", i + 1);
      continue;
    }
    m_dlcServerNames[i + 1] = address;
  }
}

}  // namespace Vesk
