// A fixture for tests of the editor as the user meets it in a host: one plug-in instance whose
// view is embedded into the test host's window and driven by its run loop, with the mouse and the
// keyboard through the X server. By default the host's window is larger than the editor, which
// sits in its top-left corner at scale 1, so that a click can land in the host's window beside it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "HostWindow.h"
#include "ModuleHost.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

struct ViewRelease {
  void operator()(Steinberg::IPlugView* view) const { view->release(); }
};
using ViewPtr = std::unique_ptr<Steinberg::IPlugView, ViewRelease>;

inline Steinberg::ViewRect SizeOf(Steinberg::IPlugView& view) {
  Steinberg::ViewRect size;
  EXPECT_EQ(view.getSize(&size), Steinberg::kResultOk);
  return size;
}

inline Steinberg::tresult SetContentScale(Steinberg::IPlugView& view, float factor) {
  void* obj = nullptr;
  if (view.queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, &obj) != Steinberg::kResultOk || !obj)
    return Steinberg::kNoInterface;
  auto* scaling = static_cast<Steinberg::IPlugViewContentScaleSupport*>(obj);
  const Steinberg::tresult result = scaling->setContentScaleFactor(factor);
  scaling->release();
  return result;
}

class EditorSession : public ::testing::Test {
protected:
  static constexpr int kDesignWidth = 1180, kDesignHeight = 800;
  static constexpr int kHostWidth = 1400, kHostHeight = 1000;
  static constexpr int kFrames = 5;

  // Places in the editor at scale 1, in design points and screen pixels (the host's window sits at
  // the screen's origin): the MIX knob's body and value box, the BYPASS button, the MODE menu, and
  // a place in the host's window beside the editor.
  static constexpr int kMixX = 1072, kMixY = 470, kMixBoxY = 517;
  static constexpr int kBypassX = 100, kBypassY = 779;
  static constexpr int kModeX = 150, kModeY = 128;
  static constexpr int kBesideX = 1300, kBesideY = 900;

  explicit EditorSession(int width = kHostWidth, int height = kHostHeight)
      : hostWidth(width), hostHeight(height) {}

  void SetUp() override { ASSERT_TRUE(parent.Open(hostWidth, hostHeight)) << "no X display"; }

  ViewPtr Create() {
    ViewPtr view(instance.controller->createView(Steinberg::Vst::ViewType::kEditor));
    EXPECT_NE(view, nullptr);
    return view;
  }

  // A view attached to the host's window through the test host's run loop.
  ViewPtr Open() {
    ViewPtr view = Create();
    if (!view)
      return view;
    EXPECT_EQ(view->setFrame(&loop), Steinberg::kResultOk);
    EXPECT_EQ(view->attached(parent.Handle(), Steinberg::kPlatformTypeX11EmbedWindowID),
              Steinberg::kResultOk);
    return view;
  }

  // Runs the host's loop until done() holds; false only when the editor hangs.
  template <class Done> bool PumpUntil(Done done) { return loop.PumpUntil(done); }

  // The user moves the mouse; the editor has seen it once its window has handled the events.
  void PointAt(int x, int y) {
    parent.MovePointer(x, y);
    loop.Pump(kFrames);
  }

  // The size the X server shows for the editor's window, asked again while the loop runs until it
  // is the expected one: the editor resizes it on its own connection.
  void ExpectWindowSize(int width, int height) {
    const XWindowId editor = EditorWindow();
    Steinberg::ViewRect size;
    PumpUntil([&] {
      size = parent.SizeOf(editor);
      return size.getWidth() == width && size.getHeight() == height;
    });
    EXPECT_EQ(size.getWidth(), width);
    EXPECT_EQ(size.getHeight(), height);
  }

  // The one window the editor made inside the host's.
  XWindowId EditorWindow() {
    const auto children = parent.Children();
    EXPECT_EQ(children.size(), 1u);
    return children.empty() ? 0 : children.front();
  }

  int hostWidth, hostHeight;
  LoadedModule module;
  PluginInstance instance{module};
  ParentWindow parent;
  HostRunLoop loop{&parent};
};
