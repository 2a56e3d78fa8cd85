// A host that destroys its window before it removes the view: the editor's window went with it,
// and the editor's X calls on it must fail quietly instead of reaching the host's X error handler
// (Xlib's default one ends the process). Runs under a private X server.
#include <cstdlib>
#include <ostream>
#include <string>

#include "EditorSession.h"
#include "Params.h"
#include "VST3Keys.h"

#include <X11/Xlib.h>

using namespace Steinberg;

namespace {

int hostErrors = 0;

// The host's own handler counts what reaches it: with Xlib's default one in its place, every one of
// them would end the host.
int HostErrorHandler(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}

struct Case {
  const char* name;
  bool entryOpen;
  bool shown; // the editor handled its first events before the host's window went
  int ticks;  // of the host's loop between the window's end and removed()
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class EditorParentGone : public EditorSession, public ::testing::WithParamInterface<Case> {
protected:
  void SetUp() override {
    EditorSession::SetUp();
    hostErrors = 0;
    before = XSetErrorHandler(HostErrorHandler);
  }
  void TearDown() override { XSetErrorHandler(before); }

  XErrorHandler before = nullptr;
};

TEST_P(EditorParentGone, RemovedAfterTheHostWindowIsGone) {
  ViewPtr view = Open();
  ASSERT_TRUE(view);
  if (GetParam().shown)
    loop.Pump(kFrames);
  if (GetParam().entryOpen) {
    PointAt(kMixX, kMixY);
    ASSERT_EQ(view->onKeyDown(0, VST3Key::kReturn, 0), kResultTrue);
    ASSERT_EQ(parent.Focus(), EditorWindow());
  }
  parent.Destroy();
  loop.Pump(GetParam().ticks);
  EXPECT_EQ(view->removed(), kResultOk);
  view.reset();
  EXPECT_EQ(hostErrors, 0);
  EXPECT_EQ(XSetErrorHandler(HostErrorHandler), HostErrorHandler) << "the host's handler is in place";
  EXPECT_TRUE(loop.timers.empty());
  EXPECT_TRUE(loop.fdHandlers.empty());

  // The editor opens again in a new window of the host and draws there.
  ParentWindow again;
  ASSERT_TRUE(again.Open(kHostWidth, kHostHeight));
  view = Create();
  ASSERT_TRUE(view);
  view->setFrame(&loop);
  ASSERT_EQ(view->attached(again.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
  const auto children = again.Children();
  ASSERT_EQ(children.size(), 1u);
  // The top row of the backdrop's gradient.
  EXPECT_TRUE(PumpUntil([&] {
    const auto rgb = again.PixelOf(children.front(), 2, 1);
    return std::abs(rgb[0] - 32) <= 3 && std::abs(rgb[1] - 37) <= 3 && std::abs(rgb[2] - 50) <= 3;
  }));
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(hostErrors, 0);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Hosts, EditorParentGone,
                         ::testing::Values(Case{"AtOnce", false, true, 0},
                                           Case{"EntryOpenAtOnce", true, true, 0},
                                           Case{"AfterTicks", false, true, 5},
                                           Case{"EntryOpenAfterTicks", true, true, 5},
                                           Case{"BeforeItsEventsAfterTicks", false, false, 5}),
                         CaseName);

} // namespace
