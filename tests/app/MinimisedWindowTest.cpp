// The main window minimised: the editor inside it draws no frame at the frame timer's ticks until
// the window is restored. The window manager's part, unmapping the window that asks to be
// minimised as window managers do, is played here on a connection of the test's own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>

#include "HostRig.h"
#include "IGraphics.h"
#include "MainWindow.h"
#include "ProgramRun.h"
#include "Waits.h"

namespace {

// Ticks of the frame timer the window stays minimised: two seconds of frames at 30 per second.
constexpr int kMinimisedTicks = 60;

// Minimises the windows that ask for it (the WM_CHANGE_STATE message to the root window) by
// unmapping them.
class WindowManager {
public:
  WindowManager() : display(XOpenDisplay(nullptr)) {
    if (!display)
      return;
    changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
  }
  ~WindowManager() {
    if (display)
      XCloseDisplay(display);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Answers the requests that have arrived.
  void Serve() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == changeState &&
          event.xclient.data.l[0] == IconicState)
        XUnmapWindow(display, event.xclient.window);
    }
    XSync(display, False);
  }

  Display* display;

private:
  Atom changeState = 0;
};

class MinimisedWindow : public testing::Test {
protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "no display";
    ASSERT_NE(manager.display, nullptr);
    setenv("TMPDIR", runtime.Path().c_str(), 1);
    AppHost* host = CreateHost();
    host->noIO = true;
    ASSERT_TRUE(host->InitHost());
    ASSERT_TRUE(window.Create());
  }
  void TearDown() override {
    window.Destroy();
    hostInstance.reset();
    unsetenv("TMPDIR");
  }

  // Runs the window's loop and the window manager until done() holds; false only at a limit that
  // a hang reaches.
  template <typename Done> bool RunUntil(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= giveUp)
        return false;
      manager.Serve();
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(2000);
    }
    return true;
  }
  bool Minimised() const {
    return (gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window.Window()))) &
            GDK_WINDOW_STATE_ICONIFIED) != 0;
  }

  WindowManager manager;
  RuntimeFolder runtime;
  ConfigFolder config;
  MainWindow window;
};

TEST_F(MinimisedWindow, TheEditorDrawsNothingUntilTheWindowIsRestored) {
  IGraphics* editor = window.Editor();
  ASSERT_NE(editor, nullptr);
  std::uint64_t frames = editor->FrameCount();
  ASSERT_TRUE(RunUntil([&] { return editor->FrameCount() > frames; })); // the shown editor draws

  gtk_window_iconify(window.Window());
  ASSERT_TRUE(RunUntil([&] { return Minimised(); }));
  frames = editor->FrameCount();
  for (int tick = 0; tick < kMinimisedTicks; ++tick) {
    editor->OnTimer();
    g_main_context_iteration(nullptr, FALSE); // the window's own timer may tick too
  }
  EXPECT_EQ(editor->FrameCount(), frames);

  gtk_window_deiconify(window.Window());
  ASSERT_TRUE(RunUntil([&] { return !Minimised(); }));
  frames = editor->FrameCount();
  editor->OnTimer();
  EXPECT_GT(editor->FrameCount(), frames) << "no frame at the first tick once restored";
}

} // namespace
