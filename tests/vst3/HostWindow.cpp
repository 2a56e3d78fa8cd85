/*
 * Stands in for a plug-in host in tests. ParentWindow owns an X display connection and the
 * top-level window the editor is placed in, answers queries about its child windows, and fakes
 * pointer and key input through the XTest extension; most calls sync with the server so earlier
 * requests have taken effect. HostRunLoop serves the plug-in as its IPlugFrame and Linux IRunLoop.
 * It holds a reference to each timer and descriptor handler the plug-in registers, and Pump polls
 * the descriptors and fires due timers until enough timer ticks have run. resizeView records each
 * request, caps it at the optional maxima and resizes the parent window.
 */
#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

// A failed Open leaves display null, so there is nothing to free; a window already zeroed by
// Destroy is not destroyed twice.
ParentWindow::~ParentWindow() {
  if (!display)
    return;
  if (window)
    XDestroyWindow(display, window);
  XCloseDisplay(display);
}

// A null name connects to the display named by the DISPLAY environment variable. The key masks are
// what let KeyPresses find key events queued for this window.
bool ParentWindow::Open(int width, int height) {
  display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const int screen = DefaultScreen(display);
  window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                               BlackPixel(display, screen));
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  XMapWindow(display, window);
  XSync(display, False);
  return window != 0;
}

void ParentWindow::Destroy() {
  XDestroyWindow(display, window);
  XSync(display, False);
  window = 0;
}

void ParentWindow::Resize(int width, int height) {
  XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display, False);
}

// XTest moves the pointer in root coordinates, so the window's origin is added. With the window at
// root (100, 50), a drag from (10, 10) to (40, 10) presses button 1 at (110, 60) and releases it
// at (140, 60).
void ParentWindow::Drag(int fromX, int fromY, int toX, int toY) {
  const int screen = DefaultScreen(display);
  Window child = 0;
  int rootX = 0, rootY = 0;
  XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display, screen, rootX + fromX, rootY + fromY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, screen, rootX + toX, rootY + toY, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

// Lists only direct children, such as the editor's own window, after a sync so that windows the
// plug-in just created are included; a failed query gives an empty list.
std::vector<XWindowId> ParentWindow::Children() const {
  XSync(display, False);
  Window root = 0;
  Window parentOfWindow = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<XWindowId> result;
  if (XQueryTree(display, window, &root, &parentOfWindow, &children, &count)) {
    result.assign(children, children + count);
    if (children)
      XFree(children);
  }
  return result;
}

namespace {
// Returning instead of exiting, as Xlib's default handler does, lets a request on a missing window
// simply fail.
int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}
} // namespace

ViewRect ParentWindow::SizeOf(XWindowId child) const {
  XSync(display, False);
  // A window that is already gone must not end the test through the default error handler.
  auto* previous = XSetErrorHandler(ignoreErrors);
  XWindowAttributes attributes{};
  const Status ok = XGetWindowAttributes(display, child, &attributes);
  // This second sync makes any error from the request arrive while ignoreErrors is still
  // installed, before the previous handler comes back; a missing window yields an empty ViewRect.
  XSync(display, False);
  XSetErrorHandler(previous);
  return ok ? ViewRect(0, 0, attributes.width, attributes.height) : ViewRect();
}

namespace {
// One channel of a TrueColor pixel, scaled to 0..255.
int Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask gives -1. With a red mask of 0xF800, shift is 11 and max is 31, so red bits of 16
  // give 16 * 255 / 31 = 131.
  if (mask == 0)
    return -1;
  int shift = 0;
  while (!((mask >> shift) & 1ul))
    ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255ul / max);
}
} // namespace

std::array<int, 3> ParentWindow::PixelOf(XWindowId child, int x, int y) const {
  XSync(display, False);
  auto* previous = XSetErrorHandler(ignoreErrors);
  // Reads the single pixel at (x, y) of the child window; if the image cannot be read, the result
  // is -1 for every channel.
  XImage* image = XGetImage(display, child, x, y, 1, 1, AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!image)
    return {-1, -1, -1};
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const std::array<int, 3> rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                               Channel(pixel, image->blue_mask)};
  XDestroyImage(image);
  return rgb;
}

void ParentWindow::MovePointer(int x, int y) {
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSync(display, False);
}

// The coordinates are root coordinates, unlike the window-relative ones Drag takes.
void ParentWindow::Click(int x, int y) {
  MovePointer(x, y);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

void ParentWindow::Type(const char* keysymName) {
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

// The modifier stays pressed around the key's press and release, so TypeWith("Control_L", "a")
// types Control+a.
void ParentWindow::TypeWith(const char* modifierName, const char* keysymName) {
  const KeyCode modifier = XKeysymToKeycode(display, XStringToKeysym(modifierName));
  XTestFakeKeyEvent(display, modifier, True, CurrentTime);
  Type(keysymName);
  XTestFakeKeyEvent(display, modifier, False, CurrentTime);
  XSync(display, False);
}

XWindowId ParentWindow::Focus() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

void ParentWindow::TakeFocus() {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
}

// Removes the KeyPress events queued for the host window while counting them, so each call counts
// only the presses since the previous call.
int ParentWindow::KeyPresses() {
  XSync(display, False);
  int count = 0;
  XEvent event;
  while (XCheckTypedWindowEvent(display, window, KeyPress, &event))
    ++count;
  return count;
}

// Releases one reference for each handler still registered and each one kept after unregistering,
// which balances the addRef made when it was registered.
HostRunLoop::~HostRunLoop() {
  for (auto& timer : timers)
    timer.handler->release();
  for (auto& entry : fdHandlers)
    entry.handler->release();
  for (auto* handler : oldTimers)
    handler->release();
  for (auto* handler : oldFdHandlers)
    handler->release();
}

tresult PLUGIN_API HostRunLoop::queryInterface(const TUID queried, void** obj) {
  QUERY_INTERFACE(queried, obj, FUnknown::iid, IPlugFrame)
  QUERY_INTERFACE(queried, obj, IPlugFrame::iid, IPlugFrame)
  QUERY_INTERFACE(queried, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
  *obj = nullptr;
  return kNoInterface;
}

// A request is recorded even when refused. With maxWidth 400, a request for 600x300 becomes
// 400x300 and the parent window is resized to that. onSize runs only if the view does not already
// report that size.
tresult PLUGIN_API HostRunLoop::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize)
    return kInvalidArgument;
  resizeRequests.push_back(*newSize);
  if (refuseResize)
    return kResultFalse;
  ViewRect given = *newSize;
  if (maxWidth > 0)
    given.right = given.left + std::min(given.getWidth(), maxWidth);
  if (maxHeight > 0)
    given.bottom = given.top + std::min(given.getHeight(), maxHeight);
  if (parent)
    parent->Resize(given.getWidth(), given.getHeight());
  ViewRect now;
  view->getSize(&now);
  sizesDuringResize.push_back(now);
  if (now.getWidth() != given.getWidth() || now.getHeight() != given.getHeight()) {
    ++onSizeCalls;
    view->onSize(&given);
  }
  return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd) {
  if (!handler || fd < 0)
    return kInvalidArgument;
  handler->addRef();
  fdHandlers.push_back({handler, fd});
  return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  const auto found = std::find_if(fdHandlers.begin(), fdHandlers.end(),
                                  [handler](const FdHandler& entry) { return entry.handler == handler; });
  if (found == fdHandlers.end())
    return kInvalidArgument;
  if (keepUnregistered)
    oldFdHandlers.push_back(handler);
  else
    handler->release();
  fdHandlers.erase(found);
  return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval milliseconds) {
  // A zero interval would make the timer due on every pass of Pump, so it is refused.
  if (!handler || milliseconds == 0)
    return kInvalidArgument;
  handler->addRef();
  timers.push_back({handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
  return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto found = std::find_if(timers.begin(), timers.end(),
                                  [handler](const Timer& timer) { return timer.handler == handler; });
  if (found == timers.end())
    return kInvalidArgument;
  if (keepUnregistered)
    oldTimers.push_back(handler);
  else
    handler->release();
  timers.erase(found);
  return kResultTrue;
}

void HostRunLoop::Pump(int ticks) {
  // Ticks from all timers count toward target, and one pass can fire several timers, so Pump may
  // run past target.
  const int target = timerTicks + ticks;
  // Only a hang reaches it: on a busy machine a software-rendered frame can take seconds.
  const auto giveUp = Clock::now() + std::chrono::seconds(60);
  // Pumping also stops once no timer is registered, since nothing would then wake the loop.
  while (timerTicks < target && Clock::now() < giveUp && !timers.empty()) {
    auto next = timers.front().due;
    for (const auto& timer : timers)
      next = std::min(next, timer.due);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    std::vector<pollfd> fds;
    for (const auto& entry : fdHandlers)
      fds.push_back({entry.fd, POLLIN, 0});
    // Waits for descriptor input or the earliest due timer, whichever comes first; an overdue
    // timer gives a zero timeout.
    poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait.count())));
    // A callback may unregister handlers: each is looked up again before it is called.
    for (const auto& ready : fds) {
      if (!(ready.revents & POLLIN))
        continue;
      // The loop walks a copy because onFDIsSet may register or unregister handlers.
      for (const auto& entry : std::vector<FdHandler>(fdHandlers))
        if (entry.fd == ready.fd &&
            std::any_of(fdHandlers.begin(), fdHandlers.end(),
                        [&entry](const FdHandler& e) { return e.handler == entry.handler; })) {
          ++fdCalls;
          entry.handler->onFDIsSet(entry.fd);
        }
    }
    const auto now = Clock::now();
    for (const auto& timer : std::vector<Timer>(timers)) {
      auto still = std::find_if(timers.begin(), timers.end(),
                                [&timer](const Timer& t) { return t.handler == timer.handler; });
      if (still == timers.end() || still->due > now)
        continue;
      // The next due time is set from now rather than from the old due time, so a late pass fires
      // once instead of catching up. It is set before onTimer because the handler may unregister
      // itself, which would leave still pointing into a changed vector.
      still->due = now + std::chrono::milliseconds(still->interval);
      ++timerTicks;
      timer.handler->onTimer();
    }
  }
}
