// How often the host asks a real JACK server, counted where the JACK library opens a client: the
// audio library opens one for each device question and for each stream it opens. A program of its
// own: its jack_client_open comes before the JACK library's for the whole process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

#include "HostRig.h"
#include "JackLibraryOpen.h"
#include "JackServer.h"
#include "PreferencesModel.h"
#include "Waits.h"

extern char** environ;

namespace {

std::atomic<bool> counting{false};
std::atomic<int> opens{0};
std::atomic<int> streamOpens{0}; // of the stream's client, named after the program

// Other JACK clients, each a process of its own with one audio port: a device of the server.
// The host's process holds no client but its own, as the program's does.
class Clients {
public:
  explicit Clients(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "other" + std::to_string(i);
      const char* argv[] = {"jack_metro", "-n", name.c_str(), "-b", "60", nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      pid_t pid = -1;
      if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) == 0)
        pids.push_back(pid);
      posix_spawn_file_actions_destroy(&actions);
    }
  }
  ~Clients() {
    for (pid_t pid : pids)
      kill(pid, SIGKILL);
    for (pid_t pid : pids)
      waitpid(pid, nullptr, 0);
  }
  Clients(const Clients&) = delete;
  Clients& operator=(const Clients&) = delete;
  int Started() const { return static_cast<int>(pids.size()); }

private:
  std::vector<pid_t> pids;
};

} // namespace

extern "C" __attribute__((visibility("default"))) jack_client_t*
jack_client_open(const char* name, jack_options_t options, jack_status_t* status, ...) {
  if (counting.load()) {
    opens.fetch_add(1);
    if (std::string(name) == "TAMSEL")
      streamOpens.fetch_add(1);
  }
  va_list rest;
  va_start(rest, status);
  jack_client_t* client = LibraryClientOpen(name, options, status, rest);
  va_end(rest);
  return client;
}

namespace {

using namespace PreferencesControl;

class JackQuestions : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    if (DriverIndex("JACK") < 0)
      GTEST_SKIP() << "the audio library has no JACK driver";
    server = std::make_unique<JackServer>(1024, 48000);
    ASSERT_TRUE(server->Ready());
    config.Write(JackSettings("system", "system"));
  }
  void TearDown() override { hostInstance.reset(); }

  ConfigFolder config;
  std::unique_ptr<JackServer> server;
};

} // namespace

// The server stops while the program runs on it with other clients. The preferences dialog, a
// device picked in it and Apply then ask no question of a server known to be gone, however many
// devices it listed; and the host, whose JACK clients the JACK library freed at the first open
// after the server went, ends without touching them.
TEST_P(JackQuestions, AServerThatIsGoneIsNotAskedAgain) {
  const int others = GetParam();
  Clients clients(others);
  ASSERT_EQ(clients.Started(), others) << "jack_metro did not start";
  AppHost* host = CreateHost();
  ASSERT_TRUE(host->InitHost());
  ASSERT_TRUE(WaitUntil([&] {
    host->ProbeAudioDevices();
    return host->audioInputIds.size() == static_cast<std::size_t>(1 + others);
  }));
  ASSERT_TRUE(host->ApplyAudioSettings());
  ASSERT_NE(host->midiIn, nullptr);
  ASSERT_EQ(host->midiIn->getCurrentApi(), RtMidi::UNIX_JACK);

  server->Stop();
  ASSERT_TRUE(WaitUntil([&] { return !host->audioIO->isStreamOpen(); })); // the library closed it
  testing::internal::CaptureStderr();
  counting.store(true);
  opens.store(0);
  {
    PreferencesModel dialog(*host);
    PreferencesDialogProc(dialog, DialogMessage::kInitDialog);
    dialog.Choose(kInputDeviceList, dialog.List(kInputDeviceList).Count() - 1);
    dialog.Command(kApplyButton, Notification::kSelectionChange);
    EXPECT_FALSE(dialog.lastApplyResult);
  }
  counting.store(false);
  // The first question finds no server: it is asked once, then the count until its tries run out.
  // Apply then looks up its two devices: a count each, with its tries.
  constexpr int kTries = 4;
  EXPECT_LE(opens.load(), 1 + kTries + 2 * kTries);
  hostInstance.reset();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("the JACK server went away; lost until the next start: MIDI input, MIDI output"),
            std::string::npos)
      << errors;
}

INSTANTIATE_TEST_SUITE_P(OtherClients, JackQuestions, ::testing::Values(0, 10));

// The server stops while the preferences are open, the user picks another driver, starts a server
// again and picks JACK: the driver change closed what the library had closed already, and the
// host still knew which of its JACK clients went with the first server, and ends without touching
// them, though the JACK library freed them at the first client of the new one.
TEST_F(JackQuestions, ADriverChangeAfterTheServerWentKeepsItsClients) {
  if (DriverIndex("ALSA") < 0)
    GTEST_SKIP() << "the audio library has no ALSA driver";
  AppHost* host = CreateHost();
  ASSERT_TRUE(host->InitHost());
  ASSERT_TRUE(host->ApplyAudioSettings());
  ASSERT_NE(host->midiIn, nullptr);
  ASSERT_EQ(host->midiIn->getCurrentApi(), RtMidi::UNIX_JACK);
  testing::internal::CaptureStderr();
  {
    PreferencesModel dialog(*host);
    PreferencesDialogProc(dialog, DialogMessage::kInitDialog);
    server->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !host->audioIO->isStreamOpen(); })); // the library closed it
    dialog.Choose(kDriverList, DriverIndex("ALSA"));
    server.reset();
    server = std::make_unique<JackServer>(1024, 48000);
    ASSERT_TRUE(server->Ready());
    dialog.Choose(kDriverList, DriverIndex("JACK"));
    EXPECT_FALSE(host->audioInputIds.empty()); // the new server answers
    dialog.Command(kCancel, Notification::kSelectionChange);
  }
  hostInstance.reset();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("the JACK server went away; lost until the next start: MIDI input, MIDI output"),
            std::string::npos)
      << errors;
}

// The server runs at 48000 Hz: a stream asked for at 44100 Hz is refused for good, not opened again.
TEST_F(JackQuestions, AnOpenRefusedForItsRateIsNotTriedAgain) {
  AppHost* host = CreateHost();
  ASSERT_TRUE(host->InitHost());
  const std::optional<std::uint32_t> system = host->FindAudioDeviceIndex("system");
  ASSERT_TRUE(system);
  counting.store(true);
  streamOpens.store(0);
  EXPECT_FALSE(host->OpenAudioStream(*system, *system, 44100, 1024));
  counting.store(false);
  EXPECT_EQ(streamOpens.load(), 1);
}
