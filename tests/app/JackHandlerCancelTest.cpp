// The JACK library cancels a client's threads when the client closes. After the server went, a
// handler of that client may still be running on one of them: the shutdown handler on the
// notification thread (the audio library starts the close from there and goes on), or the process
// handler on the process thread, caught mid-cycle. A handler registered through the process's
// dynamic symbols, as a library registers it, runs to its end; the cancel acts after it returns.
// After the shutdown notice the notification thread goes on with the stopping server's last
// messages (other clients leaving); a close meanwhile lets the message in hand end too.
// A program of its own: it stands in front of pthread_cancel to see which thread the JACK library
// cancels.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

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

enum class Kind { kProcess, kShutdown, kMessageAfterShutdown };

std::string KindName(Kind kind) {
  constexpr const char* kNames[] = {"Process", "Shutdown", "MessageAfterShutdown"};
  return kNames[static_cast<int>(kind)];
}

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
  static Handler handlers[3]; // outlive the client whatever the test's end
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
  } else if (GetParam() == Kind::kShutdown) {
    const auto onShutdown = Registration<void (*)(jack_client_t*, JackShutdownCallback, void*)>("jack_on_shutdown");
    onShutdown(client, [](void* arg) { static_cast<Handler*>(arg)->Run(); }, &handler);
  } else {
    // The message stands for the JACK library's own handling of a client that leaves, which holds a
    // lock of the library; it is not a handler of ours.
    static std::atomic<bool> shutDown{false};
    const auto onShutdown = Registration<void (*)(jack_client_t*, JackShutdownCallback, void*)>("jack_on_shutdown");
    onShutdown(client, [](void*) { shutDown.store(true); }, nullptr);
    jack_set_client_registration_callback(
        client,
        [](const char*, int registered, void* arg) {
          if (!registered && shutDown.load())
            static_cast<Handler*>(arg)->Run();
        },
        &handler);
  }
  ASSERT_EQ(jack_activate(client), 0);

  const auto entered = [&] { return handler.entered.load(); };
  std::thread stopping;
  if (GetParam() == Kind::kProcess) {
    ASSERT_TRUE(WaitUntil(entered));
    server->Stop();
  } else if (GetParam() == Kind::kShutdown) {
    server->Stop();
    ASSERT_TRUE(WaitUntil(entered));
  } else {
    // The stopping server waits for the client's answer to each leaving client.
    stopping = std::thread([&] { server->Stop(); });
    EXPECT_TRUE(WaitUntil(entered));
  }
  jack_client_close(client);
  if (stopping.joinable())
    stopping.join();
  EXPECT_TRUE(handler.ended.load());
}

INSTANTIATE_TEST_SUITE_P(Handlers, JackHandlerCancel,
                         ::testing::Values(Kind::kProcess, Kind::kShutdown, Kind::kMessageAfterShutdown),
                         [](const ::testing::TestParamInfo<Kind>& kind) { return KindName(kind.param); });
