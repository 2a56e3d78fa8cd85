// A JACK server that went away. The JACK library frees every client of the process at the first
// client open after one of them was shut down, so a library object that held a client then must
// neither be used nor destroyed again: its destructor would close a freed client.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppHost.h"

namespace {

// Kept to the end of the process, reachable, so that no leak is reported for them either.
template <class Object> void Keep(std::unique_ptr<Object>& object) {
  static auto* kept = new std::vector<void*>;
  kept->push_back(object.release());
}

template <class Midi> bool MidiOnJack(const std::unique_ptr<Midi>& midi) {
  return midi && midi->getCurrentApi() == RtMidi::UNIX_JACK;
}

} // namespace

// The library closes a running JACK stream by itself only when the server shut its client down,
// which, whether the server is gone or only dropped that client, makes the JACK library free the
// other clients at the next open.
void AppHost::NoteLostJackStream() {
  if (!activeState || !OnJack() || audioIO->isStreamOpen())
    return;
  activeState.reset();
  LoseJackClients();
}

// Only what was there when the server went: an object made since holds no client of that server.
void AppHost::JackServerGone() {
  if (jackServerGone)
    return;
  jackServerGone = true;
  // The defaults of a server that is gone would hand its names, unanswered, to the settings.
  defaultInputDevice.reset();
  defaultOutputDevice.reset();
  LoseJackClients();
}

void AppHost::LoseJackClients() {
  std::string lost;
  const auto note = [&lost](const char* what) { lost += (lost.empty() ? "" : ", ") + std::string(what); };
  if (MidiOnJack(midiIn)) {
    if (midiCallbackInstalled)
      midiIn->cancelCallback(); // touches the object only, never its client
    midiCallbackInstalled = false;
    Keep(midiIn);
    note("MIDI input");
  }
  if (MidiOnJack(midiOut)) {
    Keep(midiOut);
    note("MIDI output");
  }
  if (!lost.empty())
    std::fprintf(stderr, "TAMSEL: the JACK server went away; lost until the next start: %s\n", lost.c_str());
  // A stream that runs shows a server that is there; one left open, not running, held a client.
  if (OnJack() && audioIO->isStreamOpen() && !audioIO->isStreamRunning()) {
    Keep(audioIO);
    CreateAudioObject();
    std::fprintf(stderr, "TAMSEL: the JACK server went away; the stream left open on it is dropped\n");
  }
}
