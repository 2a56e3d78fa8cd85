// A hidden editor draws nothing: while the host's window, or a window around it, is unmapped (a host
// hides a plug-in window it "closes", a window manager unmaps a minimised one), the host's timer
// ticks on and the editor shows no frame and makes no GL context current; once the window is
// mapped again, frames come at the next tick. Runs under a private X server. A program of its own:
// its glXSwapBuffers and glXMakeCurrent, which count and pass each call on, come before the GL
// library's for the whole process, the loaded module's calls included.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

#include "EditorSession.h"

// After the plug-in SDK's headers, which Xlib's macros would break.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

std::atomic<int> swaps{0};    // frames shown in a window
std::atomic<int> contexts{0}; // GL contexts made current on a window

// The GL library's own function, found from the loaded module, whose dependency the library is.
template <class Function> Function Next(const char* name) {
  void* loaded = dlopen(TAMSEL_MODULE_PATH, RTLD_LAZY | RTLD_NOLOAD);
  return reinterpret_cast<Function>(loaded ? dlsym(loaded, name) : nullptr);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display,
                                                                      GLXDrawable drawable) {
  static const auto next = Next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
  swaps.fetch_add(1);
  next(display, drawable);
}

extern "C" __attribute__((visibility("default"))) Bool glXMakeCurrent(Display* display, GLXDrawable drawable,
                                                                      GLXContext context) {
  static const auto next = Next<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
  if (drawable != None)
    contexts.fetch_add(1);
  return next(display, drawable, context);
}

namespace {

using namespace Steinberg;

// Ticks of the host's timer the window stays hidden: at the editor's 30 frames per second, two
// seconds' worth of frames it would otherwise draw.
constexpr int kHiddenTicks = 60;

class EditorVisibility : public EditorSession {
protected:
  EditorVisibility() : EditorSession(kDesignWidth, kDesignHeight) {}

  // A window around the host's window, as a host's own container or a window manager's frame.
  XWindowId Frame() {
    Display* display = parent.display;
    const XWindowId frame =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kDesignWidth, kDesignHeight, 0, 0, 0);
    XReparentWindow(display, parent.window, frame, 0, 0);
    XMapWindow(display, frame);
    XSync(display, False);
    return frame;
  }
  void Map(XWindowId window, bool mapped) {
    if (mapped)
      XMapWindow(parent.display, window);
    else
      XUnmapWindow(parent.display, window);
    XSync(parent.display, False);
  }
};

TEST_F(EditorVisibility, AnUnmappedWindowGetsNoFramesUntilItIsMappedAgain) {
  const XWindowId frame = Frame();
  ViewPtr view = Open();
  ASSERT_TRUE(view);
  const struct {
    const char* what;
    XWindowId window;
  } cases[] = {{"the host's window", parent.window}, {"the window around it", frame}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int shown = swaps.load();
    loop.Pump(2);
    ASSERT_GT(swaps.load(), shown) << "the shown editor draws";

    Map(c.window, false);
    shown = swaps.load();
    const int made = contexts.load();
    const int ticks = loop.timerTicks;
    loop.Pump(kHiddenTicks);
    ASSERT_GE(loop.timerTicks - ticks, kHiddenTicks);
    EXPECT_EQ(swaps.load(), shown);
    EXPECT_EQ(contexts.load(), made);

    Map(c.window, true);
    loop.Pump(1);
    EXPECT_GT(swaps.load(), shown) << "no frame at the first tick once mapped";
    // Its exposure draws once; the ticks draw from then on.
    shown = swaps.load();
    loop.Pump(3);
    EXPECT_GE(swaps.load(), shown + 3) << "the ticks draw again once it is mapped";
  }
  EXPECT_EQ(view->removed(), kResultOk);
}

} // namespace
