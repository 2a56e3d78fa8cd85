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

  // Whether a request made so far in the trap failed; a round trip unless the server has answered
  // the last request already.
  bool Failed();

private:
  void Settle();
  static int Note(Display* display, XErrorEvent* error);

  Display* display;
  XErrorHandler previous;
  XErrorTrap* outer;
  bool failed = false;
};
