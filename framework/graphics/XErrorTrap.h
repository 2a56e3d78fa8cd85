// Xlib reports a failed request to one error handler for the whole process, and its default one
// ends the process. A host may destroy the window around the editor before it lets the editor go,
// so the editor's requests on its own window can fail: while a trap lives, the errors of its
// connection are noted instead, and those of other connections (the host's) still go to the
// handler that was there before. It syncs and puts that handler back when it ends. Traps may nest.
// UI thread only.
#pragma once

#include <X11/Xlib.h>

class XErrorTrap {
public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether a request made so far in the trap failed: a round trip, which also brings in the
  // errors of the requests that the GL library sends on the connection without Xlib counting them.
  bool Failed();
  // The connection was closed inside the trap (its window went with it): it is not asked again.
  void Dismiss() { display = nullptr; }

private:
  void Settle();
  static int Note(Display* display, XErrorEvent* error);

  Display* display;
  XErrorHandler previous;
  XErrorTrap* outer;
  bool failed = false;
};
