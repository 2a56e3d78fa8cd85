#include "XErrorTrap.h"

namespace {
XErrorTrap* innermost = nullptr;
} // namespace

XErrorTrap::XErrorTrap(Display* trapped)
    : display(trapped), previous(XSetErrorHandler(Note)), outer(innermost) {
  innermost = this;
}

XErrorTrap::~XErrorTrap() {
  Settle();
  innermost = outer;
  XSetErrorHandler(previous);
}

bool XErrorTrap::Failed() {
  Settle();
  return failed;
}

// The errors of every request made so far are in once the server has answered a later one.
void XErrorTrap::Settle() {
  if (display)
    XSync(display, False);
}

int XErrorTrap::Note(Display* d, XErrorEvent* error) {
  XErrorTrap* trap = innermost;
  for (; trap; trap = trap->outer)
    if (trap->display == d) {
      trap->failed = true;
      return 0;
    }
  // Not ours: the handler from before the outermost trap decides.
  for (trap = innermost; trap && trap->outer; trap = trap->outer) {
  }
  return trap && trap->previous ? trap->previous(d, error) : 0;
}
