// The value entry and the keyboard focus, as in a host's own text fields: the entry ends, keeping
// what was typed, when the user gives the keyboard to another window, and an entry opened again
// takes it back. Real input through the X server, which decides where the keys go. Runs under a
// private X server.
#include <cmath>

#include "EditorSession.h"
#include "Params.h"
#include "VST3Keys.h"

using namespace Steinberg;

namespace {

class EditorFocus : public EditorSession {
protected:
  bool MixIs(double normalized) const { return std::abs(instance.Normalized(kMix) - normalized) < 1e-9; }
};

// A click in the host's window beside the editor, or in another window of the host: like a window
// manager or the host's toolkit, the window clicked takes the keyboard.
TEST_F(EditorFocus, TheEntryEndsWhenTheKeyboardGoesElsewhere) {
  ParentWindow other; // the host's main window, a small one at the screen's origin
  ASSERT_TRUE(other.Open(100, 100));
  const struct {
    const char* name;
    ParentWindow* window;
    int x, y; // screen
  } cases[] = {{"the host's window beside the editor", &parent, kBesideX, kBesideY},
               {"another window of the host", &other, 50, 50}};
  ViewPtr view = Open();
  ASSERT_TRUE(view);
  const XWindowId editor = EditorWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    parent.TakeFocus();
    PointAt(kMixX, kMixY);
    ASSERT_EQ(view->onKeyDown(0, VST3Key::kReturn, 0), kResultTrue); // opens the entry over MIX
    view->onKeyUp(0, VST3Key::kReturn, 0);
    ASSERT_EQ(parent.Focus(), editor);
    for (const char* key : {"2", "5"})
      parent.Type(key);
    c.window->Click(c.x, c.y);
    c.window->TakeFocus();
    EXPECT_TRUE(PumpUntil([&] { return MixIs(0.25); })) << "what was typed is kept";
    EXPECT_EQ(parent.Focus(), c.window->window);

    // The entry is closed: what the user types now is the other window's.
    c.window->KeyPresses();
    for (const char* key : {"3", "Return"})
      parent.Type(key);
    loop.Pump(kFrames);
    EXPECT_EQ(c.window->KeyPresses(), 2);
    EXPECT_TRUE(MixIs(0.25));
    EXPECT_EQ(parent.Focus(), c.window->window);

    // A click on the value box opens the entry again, and it takes the keyboard.
    parent.Click(kMixX, kMixBoxY);
    EXPECT_TRUE(PumpUntil([&] { return parent.Focus() == editor; }));
    for (const char* key : {"4", "0", "Return"})
      parent.Type(key);
    EXPECT_TRUE(PumpUntil([&] { return MixIs(0.4); }));
    EXPECT_EQ(parent.Focus(), c.window->window); // given back to the window that had it
    instance.controller->setParamNormalized(kMix, 1.0);
  }
  EXPECT_EQ(view->removed(), kResultOk);
}

} // namespace
