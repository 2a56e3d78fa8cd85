/*
 * Implements the editor's graphics object as a front over Impl: each public method shown forwards
 * to Impl or reads its state. Controls are owned in attachment order in impl->controls, with a
 * parallel drawnVisible flag per control; attaching appends to both, and removing clears both
 * after forgetting every pointer that still refers to a control. Text entry and popup menu are
 * exclusive overlays: opening one closes the others, and closing moves the overlay out before
 * calling back its control. Resize, SetScreenScale and ShrinkTo all end in ApplySize; the first
 * two may first ask the platform hook and compare a size-change counter to notice a size the
 * platform applied during the call.
 */
#include "IGraphics.h"

#include <cmath>

#include "GraphicsImpl.h"
#include "GraphicsResources.h"
#include "IEditorDelegate.h"
#include "IParam.h"
#include "OpenURL.h"

IGraphics::IGraphics(IEditorDelegate& delegate, int width, int height, int fps, float scale)
    : impl(std::make_unique<Impl>(*this, delegate, width, height, fps, scale)) {}

IGraphics::~IGraphics() {
  // The window is closed first, then the controls and every pointer into them are dropped, and
  // only then the offscreen resources are released.
  CloseWindow();
  RemoveAllControls();
  impl->ReleaseOffscreen();
}

IEditorDelegate* IGraphics::GetDelegate() const {
  return &impl->delegate;
}

// ---- Controls --------------------------------------------------------------------------------

IControl* IGraphics::AttachControl(IControl* control, int ctrlTag, const char* group) {
  // A null control returns nullptr and nothing is taken over.
  if (!control)
    return nullptr;
  control->SetGraphics(this);
  control->SetTag(ctrlTag);
  control->SetGroup(group);
  // A control bound to a parameter starts out showing that parameter's normalised value.
  if (const IParam* param = control->GetParam())
    control->SetValue(param->GetNormalized());
  impl->controls.emplace_back(control);
  // Kept at the same length as controls so both are indexed alike.
  impl->drawnVisible.push_back(false);
  control->OnAttached();
  return control;
}

int IGraphics::NControls() const {
  return static_cast<int>(impl->controls.size());
}

IControl* IGraphics::GetControl(int index) const {
  return index >= 0 && index < NControls() ? impl->controls[static_cast<std::size_t>(index)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const {
  // kNoTag never matches, even if a control carries it; with duplicate tags the first attached
  // control wins.
  if (ctrlTag == kNoTag)
    return nullptr;
  for (const auto& c : impl->controls)
    if (c->GetTag() == ctrlTag)
      return c.get();
  return nullptr;
}

void IGraphics::Impl::ForgetControls() {
  // Every pointer into the controls is cleared so none dangles after the controls are destroyed;
  // an open entry or popup is dropped without calling its control back.
  entry.reset();
  entryDragging = false;
  popup.reset();
  captured = nullptr;
  mouseOver = nullptr;
  tooltipControl = nullptr;
  tooltipShown = false;
  restFrames = 0;
}

void IGraphics::RemoveAllControls() {
  impl->ForgetControls();
  impl->controls.clear();
  impl->drawnVisible.clear();
  // Forces the next frame to draw everything, since the area of the removed controls must be
  // painted over.
  impl->fullRedraw = true;
}

void IGraphics::SetAllControlsDirty() {
  for (const auto& c : impl->controls)
    c->SetDirty(false);
}

void IGraphics::SetControlValueFromDelegate(int paramIdx, double normalized) {
  // kNoParameter matches nothing; every control bound to the index takes the value, not only the
  // first.
  if (paramIdx == kNoParameter)
    return;
  for (const auto& c : impl->controls)
    if (c->GetParamIdx() == paramIdx)
      c->SetValueFromDelegate(normalized);
}

void IGraphics::EnableMouseOver(bool enable) {
  // The control under the mouse gets OnMouseOut before mouse-over is disabled, so it does not stay
  // in its mouse-over state.
  if (!enable && impl->mouseOver) {
    impl->mouseOver->OnMouseOut();
    impl->mouseOver = nullptr;
  }
  impl->mouseOverEnabled = enable;
}

bool IGraphics::MouseOverEnabled() const {
  return impl->mouseOverEnabled;
}

void IGraphics::EnableTooltips(bool enable) {
  impl->tooltipsEnabled = enable;
  if (!enable)
    impl->HideTooltip();
}

bool IGraphics::TooltipsEnabled() const {
  return impl->tooltipsEnabled;
}

const char* IGraphics::GetShownTooltip() const {
  return impl->tooltipShown && impl->tooltipControl ? impl->tooltipControl->GetTooltip() : nullptr;
}

IControl* IGraphics::GetMouseControl(float x, float y) const {
  // Walks backwards because later controls are drawn on top, so the topmost one under the point is
  // found first.
  for (auto it = impl->controls.rbegin(); it != impl->controls.rend(); ++it) {
    IControl* c = it->get();
    if (c->IsHidden() || c->GetIgnoreMouse() || (c->IsDisabled() && !c->GetMouseEventsWhenDisabled()))
      continue;
    if (c->IsHit(x, y))
      return c;
  }
  return nullptr;
}

IControl* IGraphics::GetMouseOverControl() const {
  return impl->mouseOver;
}

// ---- Overlays --------------------------------------------------------------------------------

void IGraphics::AttachTextEntryControl() {
  // The layer's text entry is always available; attaching it is kept for callers that ask.
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                                int valIdx) {
  Impl& m = *impl;
  // An open entry closes without commit and an open popup reports nullptr before the new entry
  // opens.
  m.CloseOverlays();
  m.entry = std::make_unique<TextEntry>(
      control, text, bounds, str, valIdx, [&m, text](const std::u32string& s, int count) {
        const std::string prefix = EncodeUtf8(s.substr(0, static_cast<std::size_t>(count)));
        return m.TextWidth(text, prefix.c_str());
      });
  m.Invalidate(bounds);
  m.TakeKeyboard();
}

IControl* IGraphics::GetControlInTextEntry() const {
  return impl->entry ? &impl->entry->Control() : nullptr;
}

void IGraphics::CancelTextEntry() {
  impl->CloseTextEntry(false);
}

const char* IGraphics::GetTextEntryText() const {
  // The pointer refers to the entry's own string and is valid only while that entry is open and
  // its text unchanged.
  return impl->entry ? impl->entry->Text().c_str() : "";
}

void IGraphics::Impl::CloseOverlays() {
  CloseTextEntry(false);
  ClosePopup(-1);
  HideTooltip();
}

void IGraphics::Impl::CloseTextEntry(bool commit) {
  if (!entry)
    return;
  // Closed before the completion runs, so that the completion may open another entry.
  std::unique_ptr<TextEntry> closed = std::move(entry);
  entryDragging = false;
  ReturnKeyboard();
  // The area the entry covered is redrawn, and the control drawn again, whether or not it commits.
  Invalidate(closed->Bounds());
  closed->Control().SetDirty(false);
  if (commit)
    closed->Control().OnTextEntryCompletion(closed->Text().c_str(), closed->ValIdx());
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx) {
  Impl& m = *impl;
  m.CloseOverlays();
  // Resetting the chosen index first means a cancelled popup leaves -1 and no earlier choice.
  menu.SetChosenItemIdx(-1);
  m.popup = std::make_unique<PopupMenuView>(
      control, menu, bounds, valIdx, static_cast<float>(m.width), static_cast<float>(m.height),
      [&m, &control](const char* s) { return m.TextWidth(control.GetText().WithSize(14.f), s); });
  m.Invalidate(m.popup->box);
}

bool IGraphics::IsPopupMenuOpen() const {
  return impl->popup != nullptr;
}

void IGraphics::Impl::ClosePopup(int chosen) {
  if (!popup)
    return;
  // Moved out before the callback, as for the text entry, so the selection handler may open
  // another popup.
  std::unique_ptr<PopupMenuView> closed = std::move(popup);
  Invalidate(closed->box);
  closed->control->SetDirty(false);
  if (chosen >= 0) {
    closed->menu->SetChosenItemIdx(chosen);
    closed->control->OnPopupMenuSelection(closed->menu, closed->valIdx);
  } else {
    closed->control->OnPopupMenuSelection(nullptr, closed->valIdx);
  }
}

void IGraphics::AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size) {
  Impl::Resizer& r = impl->resizer;
  r.attached = true;
  r.mode = mode;
  r.layoutOnResize = layoutOnResize;
  r.color = color;
  r.overColor = mouseOverColor;
  r.dragColor = dragColor;
  r.size = size;
  impl->Invalidate(impl->ResizerRect());
}

IRECT IGraphics::Impl::ResizerRect() const {
  if (!resizer.attached)
    return {};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Example: a 400 by 300 design with size 20 gives the corner {380, 280, 400, 300} in design
  // points.
  return {w - resizer.size, h - resizer.size, w, h};
}

void IGraphics::Impl::ResizeFromDrag(float x, float y) {
  // The design point pressed stays under the pointer: the new scale is the pointer's distance
  // from the origin in pixels over the pressed point's distance in points.
  const float px = x * drawScale, py = y * drawScale;
  // Example: draw scale 1, pressed at (200, 200), pointer at (300, 250) give sx 1.5 and sy 1.25;
  // the smaller, 1.25, keeps the aspect. A zero pressed coordinate keeps the current scale on that
  // axis.
  const float sx = resizer.downX > 0.f ? px / resizer.downX : drawScale;
  const float sy = resizer.downY > 0.f ? py / resizer.downY : drawScale;
  // Resize still clamps to the constraints and asks the platform hook.
  self.Resize(width, height, std::min(sx, sy), true);
}

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char*) {
  return ::OpenURL(url);
}

void IGraphics::SetOpenURLHook(std::function<bool(const char* url)> hook) {
  ::SetOpenURLHook(std::move(hook));
}

// ---- Size and scale --------------------------------------------------------------------------

int IGraphics::Width() const {
  return impl->width;
}

int IGraphics::Height() const {
  return impl->height;
}

int IGraphics::FPS() const {
  return impl->fps;
}

float IGraphics::GetDrawScale() const {
  return impl->drawScale;
}

float IGraphics::GetScreenScale() const {
  return impl->screenScale;
}

// Asks the platform for a new pixel size while the old one is still reported. True when the
// caller should apply its size now: no need to ask, no hook, or an accepting platform that did not
// apply a size of its own during the call.
bool IGraphics::Impl::AskPlatform(int widthPx, int heightPx, bool& appliedMeanwhile) {
  appliedMeanwhile = false;
  // The request is compared with the pixel size reported now, so asking for the current size never
  // calls the hook.
  if (!platformResizeHook || (widthPx == self.WindowWidth() && heightPx == self.WindowHeight()))
    return true;
  // ApplySize increments sizeChanges, so a hook that applies a size during the call, for example
  // through Resize, shows up as a changed count.
  const std::uint64_t before = sizeChanges;
  if (!platformResizeHook(widthPx, heightPx))
    return false;
  appliedMeanwhile = sizeChanges != before;
  return true;
}

void IGraphics::Impl::ApplySize(int w, int h, float scale, float screen) {
  // The pixel size is read before the fields change; draw scale 2 to 1 with screen scale 1 to 2
  // keeps the pixels, skips ResizeWindow, yet still redraws everything.
  const int oldW = self.WindowWidth(), oldH = self.WindowHeight();
  width = w;
  height = h;
  drawScale = scale;
  screenScale = screen;
  ++sizeChanges;
  if (self.WindowWidth() != oldW || self.WindowHeight() != oldH)
    ResizeWindow();
  fullRedraw = true;
  self.SetAllControlsDirty();
}

bool IGraphics::SetScreenScale(float scale, bool needsPlatformResize) {
  Impl& m = *impl;
  // The negated comparison also rejects NaN, along with zero, negative and infinite scales.
  if (!std::isfinite(scale) || !(scale > 0.f))
    return false;
  if (scale == m.screenScale)
    return true;
  if (needsPlatformResize) {
    bool appliedMeanwhile = false;
    if (!m.AskPlatform(PixelsOf(m.width, m.drawScale, scale), PixelsOf(m.height, m.drawScale, scale),
                       appliedMeanwhile))
      return false;
    // When the platform applied a size during the call, the answer is whether that size carried
    // the requested screen scale.
    if (appliedMeanwhile)
      return m.screenScale == scale;
  }
  m.ApplySize(m.width, m.height, m.drawScale, scale);
  return true;
}

void IGraphics::SetScaleConstraints(float lo, float hi) {
  // Bounds that are not positive or are reversed are ignored; the current draw scale is not
  // clamped to new constraints.
  if (lo > 0.f && hi >= lo) {
    impl->minScale = lo;
    impl->maxScale = hi;
  }
}

float IGraphics::GetMinScale() const {
  return impl->minScale;
}

float IGraphics::GetMaxScale() const {
  return impl->maxScale;
}

void IGraphics::SetPlatformResizeHook(std::function<bool(int widthPx, int heightPx)> hook) {
  impl->platformResizeHook = std::move(hook);
}

void IGraphics::Resize(int width, int height, float scale, bool needsPlatformResize) {
  Impl& m = *impl;
  // Invalid sizes and non-finite scales are ignored before clamping, so std::clamp never sees NaN.
  if (width <= 0 || height <= 0 || !std::isfinite(scale))
    return;
  // Example: constraints 0.5 to 2 turn a requested 3 into 2.
  scale = std::clamp(scale, m.minScale, m.maxScale);
  // An unchanged size skips the hook but ApplySize still runs, so controls are redrawn.
  const bool changed = m.width != width || m.height != height || m.drawScale != scale;
  if (changed && needsPlatformResize) {
    bool appliedMeanwhile = false;
    // A refusal and a size the platform applied itself both end here without ApplySize.
    if (!m.AskPlatform(PixelsOf(width, scale, m.screenScale), PixelsOf(height, scale, m.screenScale),
                       appliedMeanwhile) ||
        appliedMeanwhile)
      return;
  }
  m.ApplySize(width, height, scale, m.screenScale);
}

void IGraphics::ShrinkTo(float scale) {
  Impl& m = *impl;
  // Only a smaller scale is taken; a 400-point width at scale 0.001 gives 0.4 pixels, which rounds
  // to 0 and is rejected.
  if (!std::isfinite(scale) || !(scale < m.drawScale) || PixelsOf(m.width, scale, m.screenScale) < 1 ||
      PixelsOf(m.height, scale, m.screenScale) < 1)
    return;
  m.ApplySize(m.width, m.height, scale, m.screenScale);
}

int IGraphics::PixelsOf(int points, float drawScale, float screenScale) {
  // std::lround rounds halves away from zero: 101 points at draw scale 1.5 and screen scale 1 give
  // 151.5, so 152 pixels.
  return static_cast<int>(std::lround(static_cast<float>(points) * drawScale * screenScale));
}

int IGraphics::WindowWidth() const {
  return PixelsOf(impl->width, impl->drawScale, impl->screenScale);
}

int IGraphics::WindowHeight() const {
  return PixelsOf(impl->height, impl->drawScale, impl->screenScale);
}

std::uint64_t IGraphics::FrameCount() const {
  return impl->frames;
}

IGraphics* MakeGraphics(IEditorDelegate& delegate, int width, int height, int fps, float scale) {
  // Allocated with new; the caller owns the object and must delete it.
  return new IGraphics(delegate, width, height, fps, scale);
}
