// For a test program whose own jack_client_open stands in front of the JACK library's: the
// library's, with the server name that the variable arguments carry passed on.
#pragma once

#include <dlfcn.h>
#include <jack/jack.h>

#include <cstdarg>

inline jack_client_t* LibraryClientOpen(const char* name, jack_options_t options, jack_status_t* status,
                                        va_list rest) {
  using Open = jack_client_t* (*)(const char*, jack_options_t, jack_status_t*, ...);
  static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "jack_client_open"));
  if (!(options & JackServerName))
    return open(name, options, status);
  return open(name, options, status, va_arg(rest, const char*));
}
