// The JACK library cancels a client's threads, asynchronously, when the client closes. After the
// server went, a handler may still be running on one of them: the audio library's shutdown handler
// starts that close on a thread of its own and goes on writing to stderr, and the process thread
// may be inside the stream's callback. A cancel landing there ends the process in std::terminate
// (in a noexcept frame) or leaves a lock taken for good (in malloc). So every shutdown and process
// handler registered in this process runs with cancellation held off.
//
// Defined in the program itself, these registrations stand in front of the JACK library's own.
#include <dlfcn.h>
#include <jack/jack.h>
#include <pthread.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

template <class Function> struct Handler {
  Function function;
  void* arg;
};

// Kept for the whole process, one per function and argument: the JACK library holds a pointer to
// it for as long as the client lives, and a stream opened again adds none.
template <class Function> Handler<Function>* Kept(Function function, void* arg) {
  static std::mutex mutex;
  static auto* handlers = new std::deque<Handler<Function>>;
  const std::lock_guard lock(mutex);
  const auto found = std::find_if(handlers->begin(), handlers->end(), [&](const Handler<Function>& handler) {
    return handler.function == function && handler.arg == arg;
  });
  if (found != handlers->end())
    return &*found;
  return &handlers->emplace_back(Handler<Function>{function, arg});
}

template <class Function> Function LibraryRegistration(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A server sends the shutdown notice only as it stops. Its last messages follow on the same thread
// (the other clients leaving, each handled under a lock of the JACK library), and the thread ends
// by itself once the server has closed its socket. A close that cancels the thread inside one of
// those messages would leave that lock taken for good, so its cancellation stays off to its end.
void RunShutdown(void* arg) {
  const auto* handler = static_cast<const Handler<JackShutdownCallback>*>(arg);
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  handler->function(handler->arg);
}

// On the audio thread: the two calls only change the thread's own flags. The state is put back by
// a plain call, not a destructor: a pending cancel acts inside that call, and destructors are
// noexcept.
int RunProcess(jack_nframes_t frames, void* arg) {
  const auto* handler = static_cast<const Handler<JackProcessCallback>*>(arg);
  int state = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  const int result = handler->function(frames, handler->arg);
  pthread_setcancelstate(state, nullptr);
  return result;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void jack_on_shutdown(jack_client_t* client,
                                                                          JackShutdownCallback function, void* arg) {
  static const auto next =
      LibraryRegistration<void (*)(jack_client_t*, JackShutdownCallback, void*)>("jack_on_shutdown");
  if (!function)
    return next(client, function, arg);
  next(client, &RunShutdown, Kept(function, arg));
}

extern "C" __attribute__((visibility("default"))) int jack_set_process_callback(jack_client_t* client,
                                                                                  JackProcessCallback function,
                                                                                  void* arg) {
  static const auto next =
      LibraryRegistration<int (*)(jack_client_t*, JackProcessCallback, void*)>("jack_set_process_callback");
  if (!function)
    return next(client, function, arg);
  return next(client, &RunProcess, Kept(function, arg));
}
