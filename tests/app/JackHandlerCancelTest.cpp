// The JACK library cancels a client's threads when the client closes. After the server went, a
// handler of that client may still be running on one of them: the shutdown handler on the
// notification thread (the audio library starts the close from there and goes on), or the process
// handler on the process thread, caught mid-cycle. A handler registered through the process's
// dynamic symbols, as a library registers it, runs to its end; the cancel acts after it returns.
// A program of its own: it stands in front of pthread_cancel to see which thread the JACK library
// cancels.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <pthread.h>

#include <atomic>
#include <memory>

#include "JackServer.h"
#include "Waits.h"

namespace {
std::atomic<pthread_t> lastCancelled{};
} // namespace

extern "C" __attribute__((visibility("default"))) int pthread_cancel(pthread_t thread) {
  using Cancel = int (*)(pthread_t);
  static const auto next = reinterpret_cast<Cancel>(dlsym(RTLD_NEXT, "pthread_cancel"));
  const int result = next(thread);
  lastCancelled.store(thread); // once the cancel is sent
  return result;
}

namespace {

// Stays in its first call until the JACK library has asked to cancel its thread, then notes that it
// got to its end.
struct Handler {
  std::atomic<bool> entered{false};
  std::atomic<bool> ended{false};

  void Run() {
    if (entered.exchange(true))
      return;
    const pthread_t self = pthread_self();
    if (!WaitUntil([&] { return pthread_equal(lastCancelled.load(), self) != 0; }))
      return;
    pthread_testcancel(); // a cancel that may act acts here at the latest
    ended.store(true);
  }
};

enum class Kind { kProcess, kShutdown };

// As a shared library calls it: whatever the process's symbols hold under that name.
template <class Function> Function Registration(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

class JackHandlerCancel : public ::testing::TestWithParam<Kind> {
protected:
  void SetUp() override {
    server = std::make_unique<JackServer>(1024, 48000);
    ASSERT_TRUE(server->Ready());
  }

  std::unique_ptr<JackServer> server;
};

} // namespace

TEST_P(JackHandlerCancel, AHandlerRunningWhenItsClientClosesRunsToItsEnd) {
  static Handler handlers[2]; // outlive the client whatever the test's end
  Handler& handler = handlers[static_cast<int>(GetParam())];
  lastCancelled.store({}); // a thread's id is used again once the thread is gone
  jack_status_t status{};
  jack_client_t* client = jack_client_open("handler-probe", JackNoStartServer, &status);
  ASSERT_NE(client, nullptr);
  if (GetParam() == Kind::kProcess) {
    const auto setProcess = Registration<int (*)(jack_client_t*, JackProcessCallback, void*)>(
        "jack_set_process_callback");
    ASSERT_EQ(setProcess(
                  client,
                  [](jack_nframes_t, void* arg) {
                    static_cast<Handler*>(arg)->Run();
                    return 0;
                  },
                  &handler),
              0);
  } else {
    const auto onShutdown = Registration<void (*)(jack_client_t*, JackShutdownCallback, void*)>("jack_on_shutdown");
    onShutdown(client, [](void* arg) { static_cast<Handler*>(arg)->Run(); }, &handler);
  }
  ASSERT_EQ(jack_activate(client), 0);

  if (GetParam() == Kind::kProcess) {
    ASSERT_TRUE(WaitUntil([&] { return handler.entered.load(); }));
    server->Stop();
  } else {
    server->Stop();
    ASSERT_TRUE(WaitUntil([&] { return handler.entered.load(); }));
  }
  jack_client_close(client);
  EXPECT_TRUE(handler.ended.load());
}

INSTANTIATE_TEST_SUITE_P(Handlers, JackHandlerCancel, ::testing::Values(Kind::kProcess, Kind::kShutdown),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                           return kind.param == Kind::kProcess ? "Process" : "Shutdown";
                         });
