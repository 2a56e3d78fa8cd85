// Which keys the host passes to the view the editor takes: plain and shifted keys act on the
// control under the mouse, keys with Ctrl, Alt or another command modifier stay the host's, and an
// open menu or value entry answers only for the keys it uses. Runs under a private X server.
#include <initializer_list>
#include <string>

#include "EditorSession.h"
#include "Params.h"
#include "VST3Keys.h"

using namespace Steinberg;

namespace {

constexpr int16 kCtrl = VST3Key::kCommandKey;
constexpr int16 kAlt = VST3Key::kAlternateKey;
constexpr int16 kOtherCtrl = VST3Key::kControlKey; // the Mac's Ctrl; some hosts give it Super
constexpr int16 kShift = VST3Key::kShiftKey;

std::string KeyText(char16 key, int16 code, int16 modifiers) {
  return "key " + std::to_string(key) + " code " + std::to_string(code) + " modifiers " +
         std::to_string(modifiers);
}

struct KeyAnswer {
  char16 key;
  int16 code, modifiers;
  tresult result;
};

class EditorKeys : public EditorSession {
protected:
  // A key press and its release, which must get the same answer.
  tresult Press(IPlugView& view, char16 key, int16 code, int16 modifiers) {
    const tresult down = view.onKeyDown(key, code, modifiers);
    EXPECT_EQ(view.onKeyUp(key, code, modifiers), down);
    return down;
  }

  // The view, and Return over the control at (x, y), which opens its menu or value entry.
  ViewPtr OpenWithReturnAt(int x, int y) {
    ViewPtr view = Open();
    if (view) {
      PointAt(x, y);
      EXPECT_EQ(Press(*view, 0, VST3Key::kReturn, 0), kResultTrue);
    }
    return view;
  }

  // Escape is used only by an open menu or value entry.
  bool OverlayOpen(IPlugView& view) { return view.onKeyDown(0, VST3Key::kEscape, 0) == kResultTrue; }

  // Presses the keys in turn; the parameter keeps its value until the last.
  void PressInTurn(IPlugView& view, std::initializer_list<KeyAnswer> keys, Vst::ParamID param, double value) {
    for (const KeyAnswer& k : keys) {
      SCOPED_TRACE(KeyText(k.key, k.code, k.modifiers));
      EXPECT_EQ(instance.Normalized(param), value);
      EXPECT_EQ(Press(view, k.key, k.code, k.modifiers), k.result);
    }
  }
};

TEST_F(EditorKeys, KeysWithCommandModifiersStayTheHosts) {
  ViewPtr view = Open();
  ASSERT_TRUE(view);
  parent.TakeFocus();
  const struct {
    int x, y;
    char16 key;
    int16 code, modifiers;
    Vst::ParamID param;
    double step; // of the parameter's normalised value when the editor takes the key
  } cases[] = {
      {kMixX, kMixY, 0, VST3Key::kDown, 0, kMix, -0.01},
      {kMixX, kMixY, 0, VST3Key::kDown, kShift, kMix, -0.001},
      {kMixX, kMixY, 0, VST3Key::kUp, kCtrl, kMix, 0.0},
      {kMixX, kMixY, 0, VST3Key::kUp, kAlt, kMix, 0.0},
      {kMixX, kMixY, 0, VST3Key::kDown, kOtherCtrl, kMix, 0.0},
      {kMixX, kMixY, 0, VST3Key::kHome, kCtrl, kMix, 0.0},
      {kMixX, kMixY, 0, VST3Key::kReturn, kAlt, kMix, 0.0},
      {kBypassX, kBypassY, ' ', VST3Key::kSpace, kCtrl, kBypass, 0.0},
      {kBypassX, kBypassY, ' ', VST3Key::kSpace, kShift | kAlt, kBypass, 0.0},
      {kBypassX, kBypassY, 0, VST3Key::kReturn, kOtherCtrl, kBypass, 0.0},
      {kBypassX, kBypassY, ' ', VST3Key::kSpace, kShift, kBypass, 1.0},
      {kModeX, kModeY, 0, VST3Key::kReturn, kCtrl, kMode, 0.0},
      {kModeX, kModeY, ' ', VST3Key::kSpace, kAlt, kMode, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + KeyText(c.key, c.code, c.modifiers));
    PointAt(c.x, c.y);
    const double before = instance.Normalized(c.param);
    const int edits = instance.handler.edits;
    const bool command = (c.modifiers & ~kShift) != 0;
    EXPECT_EQ(Press(*view, c.key, c.code, c.modifiers), command ? kResultFalse : kResultTrue);
    EXPECT_NEAR(instance.Normalized(c.param), before + c.step, 1e-9);
    EXPECT_EQ(instance.handler.edits > edits, c.step != 0.0);
    EXPECT_FALSE(OverlayOpen(*view)); // no menu or value entry opened
    EXPECT_EQ(parent.Focus(), parent.window);
  }
  EXPECT_EQ(view->removed(), kResultOk);
}

// The MODE menu, opened from the keyboard, with the pointer moved out of the editor.
TEST_F(EditorKeys, AnOpenMenuAnswersOnlyForTheKeysItUses) {
  ViewPtr view = OpenWithReturnAt(kModeX, kModeY);
  ASSERT_TRUE(view);
  PointAt(kBesideX, kBesideY);
  PressInTurn(*view,
              {
                  {' ', VST3Key::kSpace, 0, kResultFalse}, // no item chosen yet: nothing to choose
                  {0, VST3Key::kReturn, 0, kResultFalse},
                  {'s', 0, kCtrl, kResultFalse},
                  {0, VST3Key::kTab, 0, kResultFalse},
                  {'q', 0, 0, kResultFalse},
                  {0, VST3Key::kDown, kAlt, kResultFalse},
                  {0, VST3Key::kDown, 0, kResultTrue}, // "Solo"
                  {0, VST3Key::kDown, 0, kResultTrue}, // "Mix Reference"
                  {'s', 0, kCtrl, kResultFalse},
                  {' ', VST3Key::kSpace, kCtrl, kResultFalse},
                  {' ', VST3Key::kSpace, 0, kResultTrue}, // chooses it
              },
              kMode, 0.0);
  EXPECT_EQ(instance.Normalized(kMode), 1.0);
  EXPECT_FALSE(OverlayOpen(*view));
  EXPECT_EQ(view->removed(), kResultOk);
}

// The value entry over MIX, opened from the keyboard, pre-filled with "100" and all of it selected.
TEST_F(EditorKeys, AnOpenValueEntryAnswersOnlyForTheKeysItUses) {
  ViewPtr view = OpenWithReturnAt(kMixX, kMixY);
  ASSERT_TRUE(view);
  PressInTurn(*view,
              {
                  {'s', 0, kCtrl, kResultFalse},
                  {0, VST3Key::kTab, 0, kResultFalse},
                  {'7', 0, kAlt, kResultFalse},
                  {'7', 0, kOtherCtrl, kResultFalse},
                  {0, VST3Key::kHome, kAlt, kResultFalse},
                  {'1', 0, 0, kResultTrue},
                  {'a', 0, kCtrl, kResultTrue}, // selects all again
                  {'2', 0, 0, kResultTrue},
                  {'5', 0, 0, kResultTrue},
                  {0, VST3Key::kLeft, kShift, kResultTrue},
                  {0, VST3Key::kLeft, kCtrl, kResultTrue},
                  {0, VST3Key::kEnd, 0, kResultTrue},
                  {'o', 0, kCtrl, kResultFalse},
                  {0, VST3Key::kReturn, 0, kResultTrue},
              },
              kMix, 1.0);
  EXPECT_NEAR(instance.Normalized(kMix), 0.25, 1e-9); // "25" committed, nothing else typed
  EXPECT_FALSE(OverlayOpen(*view));
  EXPECT_EQ(view->removed(), kResultOk);
}

// The same entry while it has the keyboard: what the user types with Ctrl, Alt or Super types
// nothing.
TEST_F(EditorKeys, KeysTypedWithCommandModifiersTypeNothingIntoTheEntry) {
  ViewPtr view = OpenWithReturnAt(kMixX, kMixY);
  ASSERT_TRUE(view);
  ASSERT_EQ(parent.Focus(), EditorWindow());
  parent.Type("1");
  for (const char* modifier : {"Control_L", "Alt_L", "Super_L"})
    parent.TypeWith(modifier, "7");
  parent.Type("Return");
  EXPECT_TRUE(PumpUntil([&] { return instance.Normalized(kMix) != 1.0; }));
  EXPECT_NEAR(instance.Normalized(kMix), 0.01, 1e-9); // "1"
  EXPECT_EQ(view->removed(), kResultOk);
}

} // namespace
