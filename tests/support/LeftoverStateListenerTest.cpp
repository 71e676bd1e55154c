// The listener that fails a test leaving process-wide state installed: each kind
// of leftover is named and removed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactory.h"
#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gles2/GLES2Functions.h"
#include "platform/system/Paths.h"
#include "support/LeftoverStateListener.h"
#include "support/RecordingGraphic.h"

namespace {

using TestSupport::LeftoverStateListener;

// Each case installs one kind of leftover by itself, then checks both the name removeLeftovers
// returns and, through isRemoved, that the global is back to its unset state.
TEST(LeftoverStateListenerTest, eachLeftoverIsNamedAndRemoved) {
  TestSupport::RecordingGraphic graphic;
  ORV::ClassFactoryMap factory;
  // removeLeftovers tells an installed table from the real one by address, so a copy with the same
  // functions still counts as left behind.
  Platform::GL::Functions glTable = Platform::GL::realFunctions();
  Platform::GLES2::Functions gles2Table = Platform::GLES2::realFunctions();
  // The two path cases share a name because either override alone sets off that check.
  const struct {
    const char* name;
    std::function<void()> install;
    std::function<bool()> isRemoved;
  } cases[] = {
      {"a current Graphic", [&] { Vesk::Graphic::setCurrentGraphic(&graphic); },
       [] { return Vesk::Graphic::getCurrentGraphic() == nullptr; }},
      {"actor services", [&] { ORV::actorServices().componentFactory = &factory; },
       [] { return ORV::actorServices().componentFactory == nullptr; }},
      {"a GL ES 1.1 function table", [&] { Platform::GL::installFunctions(&glTable); },
       [] { return &Platform::GL::gl() == &Platform::GL::realFunctions(); }},
      {"a GL ES 2.0 function table", [&] { Platform::GLES2::installFunctions(&gles2Table); },
       [] { return &Platform::GLES2::gl() == &Platform::GLES2::realFunctions(); }},
      {"a log sink", [] { Platform::setLogSink([](const char*, void*) {}, nullptr); },
       [] { return Platform::getLogSink() == nullptr; }},
      {"data or user paths", [] { Platform::Paths::setDataRoot("/nowhere/data"); },
       [] { return Platform::Paths::dataRootOverride().empty(); }},
      {"data or user paths", [] { Platform::Paths::setUserDir("/nowhere/user"); },
       [] { return Platform::Paths::userDirOverride().empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.install();
    // Comparing the whole list also catches a check that fires for another kind of state.
    EXPECT_EQ(LeftoverStateListener::removeLeftovers(), std::vector<std::string>{c.name});
    EXPECT_TRUE(c.isRemoved());
  }
  // A further look right after the removals must come back empty, which a check that fires without
  // a leftover would break.
  EXPECT_TRUE(LeftoverStateListener::removeLeftovers().empty()) << "nothing is named when nothing is left";
}

TEST(LeftoverStateListenerTest, severalLeftoversAreNamedTogether) {
  TestSupport::RecordingGraphic graphic;
  Vesk::Graphic::setCurrentGraphic(&graphic);
  Platform::setLogSink([](const char*, void*) {}, nullptr);
  // The order follows the checks in removeLeftovers, not the order of installing: the graphic is
  // looked at before the log sink, so swapping the two installs would change nothing here.
  EXPECT_EQ(LeftoverStateListener::removeLeftovers(),
            (std::vector<std::string>{"a current Graphic", "a log sink"}));
}

}  // namespace
