#include "support/LeftoverStateListener.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actors/ActorServices.h"
#include "engine/core/DirectoryPool.h"
#include "framework/app/ViewRandom.h"
#include "framework/audio/SoundFactory.h"
#include "framework/device/LogicalScreen.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/views/ViewFactory.h"
#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gles2/GLES2Functions.h"
#include "platform/system/Paths.h"
#include "support/TestClock.h"

namespace TestSupport {

std::vector<std::string> LeftoverStateListener::removeLeftovers() {
  std::vector<std::string> found;
  if (Vesk::Graphic::getCurrentGraphic() != nullptr) {
    found.push_back("a current Graphic");
    Vesk::Graphic::setCurrentGraphic(nullptr);
  }
  ORV::ActorServices& services = ORV::actorServices();
  if (services.host || services.registry || services.templates || services.resources ||
      services.componentFactory || services.eventFactory || services.animTreeNodeTemplateFactory) {
    found.push_back("actor services");
    services = ORV::ActorServices{};
  }
  if (&Platform::GL::gl() != &Platform::GL::realFunctions()) {
    found.push_back("a GL ES 1.1 function table");
    Platform::GL::installFunctions(nullptr);
  }
  if (&Platform::GLES2::gl() != &Platform::GLES2::realFunctions()) {
    found.push_back("a GL ES 2.0 function table");
    Platform::GLES2::installFunctions(nullptr);
  }
  if (Platform::getLogSink() != nullptr) {
    found.push_back("a log sink");
    Platform::setLogSink(nullptr, nullptr);
  }
  if (!Platform::Paths::dataRootOverride().empty() || !Platform::Paths::userDirOverride().empty()) {
    found.push_back("data or user paths");
    Platform::Paths::reset();
  }
  return found;
}

namespace {

/// The statics made once go back to their first state.
void resetProcessStatics() {
  Vesk::OGLGraphic::resetLoggedWarnings();
  Vesk::resetViewFactory();
  // the shell's tests set the logical screen; touch conversion in the next test reads it
  Vesk::resetLogicalScreenSize();
  // a sound still in use is the test's own leak: its factory stays
  Vesk::SimpleSoundFactory::resetInstance();
  Vesk::SimpleStreamedSoundFactory::resetInstance();
  ORV::DirectoryPool::instance().removeUnused();
  // a test's pictures must not hang on the tests before it: the tests' clock goes back to
  // zero, and the views' stand-in generator (drawn from outside an application) to its seed
  TestClock::nowUs = 0;
  Vesk::viewRandom().seed(Vesk::ViewRandom::kSeed);
}

}  // namespace

void LeftoverStateListener::OnTestEnd(const ::testing::TestInfo& test) {
  const std::vector<std::string> found = removeLeftovers();
  if (!found.empty()) {
    std::string list;
    for (const std::string& what : found) list += (list.empty() ? "" : ", ") + what;
    ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left installed: " << list;
  }
  resetProcessStatics();
}

}  // namespace TestSupport
