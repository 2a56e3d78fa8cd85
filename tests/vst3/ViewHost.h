// The test host showing the editor: the plug-in from the built module, the host's X11 window and its
// run loop, and views of the editor attached to them. Needs an X display.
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

class ViewHost : public ::testing::Test {
protected:
  static constexpr int kDesignWidth = 1180;
  static constexpr int kDesignHeight = 800;

  void SetUp() override { ASSERT_TRUE(parent.Open(kDesignWidth, kDesignHeight)) << "no X display"; }

  ViewPtr Create() {
    Steinberg::IPlugView* view = instance.controller->createView(Steinberg::Vst::ViewType::kEditor);
    EXPECT_NE(view, nullptr);
    return ViewPtr(view);
  }

  // A view attached to the parent window through the test host's run loop.
  ViewPtr Open() {
    ViewPtr view = Create();
    if (!view)
      return view;
    EXPECT_EQ(view->setFrame(&loop), Steinberg::kResultOk);
    EXPECT_EQ(view->attached(parent.Handle(), Steinberg::kPlatformTypeX11EmbedWindowID),
              Steinberg::kResultOk);
    return view;
  }

  // The one window the editor made inside the parent.
  XWindowId EditorWindow() {
    const auto children = parent.Children();
    EXPECT_EQ(children.size(), 1u);
    return children.empty() ? 0 : children.front();
  }

  LoadedModule module;
  PluginInstance instance{module};
  ParentWindow parent;
  HostRunLoop loop{&parent};
};
