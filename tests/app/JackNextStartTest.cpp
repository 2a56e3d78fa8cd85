// What the host stores on a real JACK server and finds again at the next start: the rate the
// stream really runs at, and the devices by their names.
#include <gtest/gtest.h>

#include "HostRig.h"
#include "JackFeeder.h"
#include "JackServer.h"
#include "PreferencesModel.h"
#include "Waits.h"

namespace {

using namespace PreferencesControl;

constexpr unsigned kServerRate = 48000;

std::string Selected(const PreferencesModel& dialog, int id) {
  std::string text;
  ComboText(dialog, text, id, dialog.List(id).selected);
  return text;
}

// The dialog as the user runs it: the feeder chosen on the JACK driver, then OK, after which the
// main window saves the settings.
void ChooseTheFeederOnJack(AppHost& host, const std::string& feeder) {
  PreferencesModel dialog(host);
  PreferencesDialogProc(dialog, DialogMessage::kInitDialog);
  dialog.Choose(kDriverList, DriverIndex("JACK"));
  for (int id : {kInputDeviceList, kOutputDeviceList})
    dialog.Choose(id, dialog.List(id).FindExact(feeder));
  dialog.Command(kOk, Notification::kSelectionChange);
  ASSERT_EQ(dialog.endResult, kOk);
  EXPECT_TRUE(dialog.lastApplyResult);
  host.SaveSettings();
}

// The next start: the stored devices open, and the stream runs.
void StartAgain(const std::string& device) {
  hostInstance.reset();
  RecordingTamsel* plugin = nullptr;
  AppHost* host = CreateRecordingHost(&plugin);
  ASSERT_TRUE(host->InitHost());
  EXPECT_EQ(host->state.audioInputDevice, device);
  EXPECT_EQ(host->state.audioOutputDevice, device);
  ASSERT_TRUE(host->ApplyAudioSettings());
  EXPECT_EQ(host->streamInputs, 2); // the feeder's ports, not another device's
  EXPECT_TRUE(WaitUntil([&] { return plugin->blocks.load() > 0; }));
}

class JackNextStart : public ::testing::Test {
protected:
  void SetUp() override {
    if (DriverIndex("JACK") < 0)
      GTEST_SKIP() << "the audio library has no JACK driver";
    server = std::make_unique<JackServer>(1024, kServerRate);
    ASSERT_TRUE(server->Ready());
  }
  void TearDown() override { hostInstance.reset(); }

  std::unique_ptr<JackServer> server;
};

} // namespace

// A first start keeps 44100 Hz, which no JACK server at another rate opens: under JACK the stream
// runs at the server's rate, which the settings then hold, the dialog shows and the file keeps.
TEST_F(JackNextStart, TheStreamRunsAtTheServersRateWhateverRateWasStored) {
  JackFeeder feeder(JackFeeder::Options{});
  ASSERT_TRUE(feeder.Active());
  const struct {
    const char* name;
    std::string file; // empty: no settings file, the defaults of a first start
  } cases[] = {
      {"JACK chosen in the preferences after a first start", ""},
      {"settings that name JACK at another rate", JackSettings("feeder", "feeder", 44100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFolder config;
    if (!c.file.empty())
      config.Write(c.file);
    AppHost* host = CreateRecordingHost();
    ASSERT_TRUE(host->InitHost());
    ASSERT_EQ(host->state.sampleRate, 44100u);
    const bool opened = host->ApplyAudioSettings();
    if (c.file.empty())
      ChooseTheFeederOnJack(*host, "feeder");
    else
      EXPECT_TRUE(opened);
    EXPECT_EQ(host->streamSampleRate, static_cast<double>(kServerRate));
    EXPECT_EQ(host->state.sampleRate, kServerRate);
    EXPECT_EQ(host->activeState, host->state);
    if (c.file.empty()) { // saved on OK; the program's start saves the other (ProgramOnJack)
      EXPECT_NE(config.Read().find("sr=48000\n"), std::string::npos) << config.Read();
    }

    PreferencesModel dialog(*host);
    PreferencesDialogProc(dialog, DialogMessage::kInitDialog);
    EXPECT_EQ(Selected(dialog, kSampleRateList), "48000");
    StartAgain("feeder");
  }
}

// Apply runs the stream at the server's rate, but only OK writes the file: after a Cancel the next
// start finds the settings the dialog opened with.
TEST_F(JackNextStart, ApplyAtTheServersRateThenCancelLeavesTheFileAsItWas) {
  JackFeeder feeder(JackFeeder::Options{});
  ASSERT_TRUE(feeder.Active());
  ConfigFolder config;
  AppHost* host = CreateRecordingHost();
  ASSERT_TRUE(host->InitHost());
  host->ApplyAudioSettings();
  const std::string atOpening = config.Read();
  PreferencesModel dialog(*host);
  PreferencesDialogProc(dialog, DialogMessage::kInitDialog);
  dialog.Choose(kDriverList, DriverIndex("JACK"));
  for (int id : {kInputDeviceList, kOutputDeviceList})
    dialog.Choose(id, dialog.List(id).FindExact("feeder"));
  dialog.Command(kApplyButton, Notification::kSelectionChange);
  EXPECT_TRUE(dialog.lastApplyResult);
  EXPECT_EQ(host->streamSampleRate, static_cast<double>(kServerRate));
  dialog.Command(kCancel, Notification::kSelectionChange);
  ASSERT_EQ(dialog.endResult, kCancel);
  EXPECT_EQ(config.Read(), atOpening);
}

// A name that begins and ends with a quote is kept as it is, not read back without its quotes.
TEST_F(JackNextStart, ADeviceNamedInQuotesIsFoundAgain) {
  JackFeeder::Options options;
  options.name = "'Vox'";
  JackFeeder feeder(options);
  ASSERT_TRUE(feeder.Active());
  ConfigFolder config;
  config.Write(JackSettings("system", "system"));
  AppHost* host = CreateRecordingHost();
  ASSERT_TRUE(host->InitHost());
  ASSERT_TRUE(host->ApplyAudioSettings());
  ChooseTheFeederOnJack(*host, "'Vox'");
  const std::string saved = config.Read();
  StartAgain("'Vox'");
  EXPECT_EQ(config.Read(), saved);
}
