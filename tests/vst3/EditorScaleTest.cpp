// The host's content scale at its edges: a host window that can't grow to the size the editor asks
// for still holds the whole editor, and a factor at which the editor's window would have no pixels
// or more than X's 16-bit sizes is refused. Runs under a private X server.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EditorSession.h"

using namespace Steinberg;

namespace {

constexpr int kMaxWindowPixels = 32767;

void ExpectSize(const ViewRect& actual, int width, int height) {
  EXPECT_EQ(actual.getWidth(), width);
  EXPECT_EQ(actual.getHeight(), height);
}

// The parent window is the editor's size.
class EditorScale : public EditorSession {
protected:
  EditorScale() : EditorSession(kDesignWidth, kDesignHeight) {}
};

// The host answers the editor's request inside resizeView with the largest window it can give: the
// editor takes the largest scale that fits it, below its smallest scale for the factor if need be.
TEST_F(EditorScale, AHostWindowSmallerThanAskedForHoldsTheEditor) {
  const struct {
    float factor;
    int maxWidth, maxHeight;
    int width, height; // the editor's window
  } cases[] = {
      {2.f, 1920, 1200, 1770, 1200},  // draw scale 0.75, below the smallest, 0.85
      {2.f, 1600, 1200, 1600, 1085},  // the width decides
      {1.5f, 1920, 1200, 1770, 1200}, // the whole editor fits at draw scale 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor) + " in " + std::to_string(c.maxWidth) + "x" +
                 std::to_string(c.maxHeight));
    loop.maxWidth = loop.maxHeight = 0;
    ViewPtr view = Open();
    ASSERT_TRUE(view);
    // From draw scale 1, whatever the last case left.
    ViewRect design(0, 0, kDesignWidth, kDesignHeight);
    parent.Resize(kDesignWidth, kDesignHeight);
    ASSERT_EQ(view->onSize(&design), kResultOk);
    ExpectSize(SizeOf(*view), kDesignWidth, kDesignHeight);
    loop.maxWidth = c.maxWidth;
    loop.maxHeight = c.maxHeight;
    EXPECT_EQ(SetContentScale(*view, c.factor), kResultTrue);
    loop.Pump(2);
    ExpectSize(SizeOf(*view), c.width, c.height);
    ExpectWindowSize(c.width, c.height);
    EXPECT_EQ(view->removed(), kResultOk);
  }
}

// Before the editor opens and while it is open. The largest and smallest factors taken keep every
// size the view gives, down to the smallest the editor allows, within X's sizes.
TEST_F(EditorScale, FactorsBeyondTheWindowSizesOfXAreRefused) {
  const float refused[] = {1e-4f, 9.3f, 60.f, 1e30f};
  ViewPtr view = Create();
  ASSERT_TRUE(view);
  for (const float factor : refused) {
    SCOPED_TRACE(factor);
    EXPECT_EQ(SetContentScale(*view, factor), kResultFalse);
    ExpectSize(SizeOf(*view), kDesignWidth, kDesignHeight);
  }
  for (const float factor : {2e-3f, 9.2f}) {
    SCOPED_TRACE(factor);
    ASSERT_EQ(SetContentScale(*view, factor), kResultTrue);
    ViewRect sizes[] = {SizeOf(*view), ViewRect(0, 0, 1 << 30, 1 << 30), ViewRect(0, 0, 0, 0)};
    for (ViewRect& proposal : sizes)
      EXPECT_EQ(view->checkSizeConstraint(&proposal), kResultTrue);
    for (const ViewRect& rect : sizes) {
      EXPECT_GE(rect.getWidth(), 1);
      EXPECT_GE(rect.getHeight(), 1);
      EXPECT_LE(rect.getWidth(), kMaxWindowPixels);
      EXPECT_LE(rect.getHeight(), kMaxWindowPixels);
    }
  }

  ASSERT_EQ(SetContentScale(*view, 1.f), kResultTrue);
  view->setFrame(&loop);
  ASSERT_EQ(view->attached(parent.Handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
  for (const float factor : refused) {
    SCOPED_TRACE(factor);
    EXPECT_EQ(SetContentScale(*view, factor), kResultFalse);
    ExpectSize(SizeOf(*view), kDesignWidth, kDesignHeight);
  }
  EXPECT_TRUE(loop.resizeRequests.empty());
  loop.Pump(2);
  ExpectWindowSize(kDesignWidth, kDesignHeight);
  EXPECT_EQ(view->removed(), kResultOk);
}

} // namespace
