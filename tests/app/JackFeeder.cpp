/*
 * A JACK test client that plays a sine on its output ports, records its inputs once a non-zero
 * sample arrives, can send one batch of MIDI in a single cycle, and can stall the server by
 * waiting inside its process callback. The recording and counters live in an anonymous shared
 * mapping. This lets a forked child that owns the client, when ownProcess is set, write what the
 * test reads. In that mode the test's object has no client, so MIDI is turned off and Hold returns
 * false. Two pipes tie the child to the test: one carries whether the open worked, and the other
 * keeps the child alive until the destructor closes it.
 */
#include "JackFeeder.h"

#include <fcntl.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include "Waits.h"

namespace {

// The rate a recording's room is made for: the server's own is known only once a client runs,
// maybe in the child. Pages never written cost nothing.
constexpr double kHighestRate = 192000.0;

} // namespace

JackFeeder::JackFeeder(const Options& feederOptions) : options(feederOptions) {
  if (options.ownProcess)
    options.midi = false;
  // Sized for the highest rate because the real one is not known yet. For example, 2 seconds gives
  // 384000 frames per input, and a negative length gives 0.
  room = static_cast<std::size_t>(std::max(options.recordSeconds, 0.0) * kHighestRate);
  // Rounds Shared's size up to a multiple of float's alignment, for example 41 to 44. Input c's
  // samples then start at samples + c * room.
  const std::size_t header = (sizeof(Shared) + alignof(float) - 1) / alignof(float) * alignof(float);
  const std::size_t bytes =
      header + sizeof(float) * room * static_cast<std::size_t>(std::max(options.inputs, 0));
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    return;
  mappedBytes = bytes;
  // Built in the shared pages, so counters the child writes after the fork are seen by the test.
  shared = new (memory) Shared;
  samples = reinterpret_cast<float*>(static_cast<char*>(memory) + header);
  if (!options.ownProcess) {
    active = Open();
    return;
  }
  int ready[2], hold[2];
  if (pipe2(ready, O_CLOEXEC) != 0)
    return;
  if (pipe2(hold, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  child = fork();
  if (child == 0)
    RunChild(ready[1], hold[0]);
  // With its copy of the write end closed, the test's read returns 0 if the child dies or fork
  // fails without writing. That leaves active false.
  close(ready[1]);
  close(hold[0]);
  holdFd = hold[1];
  char answer = 0;
  ssize_t got;
  do
    got = read(ready[0], &answer, 1);
  while (got < 0 && errno == EINTR);
  close(ready[0]);
  active = child > 0 && got == 1 && answer == 1;
}

// The child: opens the client, says whether it runs, and keeps it until the test closes its end
// of the hold pipe (or ends), then closes it. It keeps no other descriptor of the test's, so no
// lock or pipe end of the test outlives the test's own. Never returns.
void JackFeeder::RunChild(int readyFd, int holdEnd) {
  const unsigned low = static_cast<unsigned>(std::min(readyFd, holdEnd));
  const unsigned high = static_cast<unsigned>(std::max(readyFd, holdEnd));
  // Three ranges close every descriptor above 2 except the two pipe ends. A range that would be
  // empty, because an end is 3 or the ends are adjacent, makes close_range fail without closing
  // anything.
  close_range(3, low - 1, 0);
  close_range(low + 1, high - 1, 0);
  close_range(high + 1, ~0u, 0);
  const char answer = Open() ? 1 : 0;
  ssize_t written;
  do
    written = write(readyFd, &answer, 1);
  while (written < 0 && errno == EINTR);
  char byte;
  ssize_t got;
  // Blocks until the test closes its hold end or exits, either of which gives end-of-file.
  do
    got = read(holdEnd, &byte, 1);
  while (got < 0 && errno == EINTR);
  Close();
  // _exit skips the exit handlers and static destructors copied from the test process.
  _exit(0);
}

bool JackFeeder::Open() {
  // The server refuses an open whose client does not answer its notifications within two
  // seconds, which a busy machine can miss: tried again. The exact name, since tests open the
  // feeder by it.
  const auto openOptions = static_cast<jack_options_t>(JackNoStartServer | JackUseExactName);
  WaitUntil([&] {
    jack_status_t status{};
    client = jack_client_open(options.name.c_str(), openOptions, &status);
    return client != nullptr;
  });
  if (!client)
    return false;
  shared->rate = jack_get_sample_rate(client);
  shared->period = jack_get_buffer_size(client);
  // For example, 2 seconds at 48000 Hz records 96000 of the 384000 frames of room.
  shared->frames = std::min(room, static_cast<std::size_t>(options.recordSeconds * shared->rate));
  for (int c = 0; c < options.outputs; ++c)
    outPorts.push_back(jack_port_register(client, ("out_" + std::to_string(c + 1)).c_str(),
                                          JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
  for (int c = 0; c < options.inputs; ++c)
    inPorts.push_back(jack_port_register(client, ("in_" + std::to_string(c + 1)).c_str(),
                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
  if (options.midi)
    midiPort = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  pendingMidi.reserve(64);
  jack_set_process_callback(client, &Process, this);
  jack_set_xrun_callback(client, &Xrun, this);
  jack_set_port_connect_callback(client, &Connected, this);
  if (jack_activate(client) == 0)
    return true;
  // A client that opened but did not activate is closed, and client becomes null again.
  Close();
  return false;
}

void JackFeeder::Close() {
  if (!client)
    return;
  jack_deactivate(client);
  jack_client_close(client);
  // Nulled so that a later Close does nothing.
  client = nullptr;
}

JackFeeder::~JackFeeder() {
  if (child > 0) {
    // The child's read then ends, so it closes its client and exits. If it has not exited by the
    // time WaitUntil gives up, it is killed and reaped.
    close(holdFd);
    int status = 0;
    if (!WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; })) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
  } else {
    Close();
  }
  if (mappedBytes > 0)
    munmap(shared, mappedBytes);
}

std::string JackFeeder::MidiPortName() const {
  return midiPort ? jack_port_name(midiPort) : "";
}

std::span<const float> JackFeeder::Recording(int input) const {
  if (!active || input < 0 || input >= options.inputs)
    return {};
  // The span covers the whole planned length, shared->frames, not just the part recorded so far.
  return {samples + static_cast<std::size_t>(input) * room, shared->frames};
}

int JackFeeder::Process(jack_nframes_t frames, void* self) {
  static_cast<JackFeeder*>(self)->ProcessCycle(frames);
  // Returning 0 keeps the client in the server's graph.
  return 0;
}

int JackFeeder::Xrun(void* self) {
  static_cast<JackFeeder*>(self)->shared->lateCount.fetch_add(1, std::memory_order_release);
  return 0;
}

void JackFeeder::Connected(jack_port_id_t, jack_port_id_t, int connect, void* self) {
  auto* feeder = static_cast<JackFeeder*>(self);
  // Any disconnection ends a hold, but only while the process thread is holding.
  if (!connect && feeder->holding.load(std::memory_order_acquire))
    feeder->released.store(true, std::memory_order_release);
}

// The process thread of a test client may wait: holding the server is what it is for.
void JackFeeder::ProcessCycle(jack_nframes_t n) {
  // exchange consumes the request, so each Hold stalls one cycle.
  if (holdAsked.exchange(false, std::memory_order_acq_rel)) {
    holding.store(true, std::memory_order_release);
    WaitUntil([&] { return released.load(std::memory_order_acquire); });
    holding.store(false, std::memory_order_release);
  }
  // The phase follows played across cycles, so the sine stays continuous. For example, 1000 Hz at
  // 48000 Hz steps about 0.131 radians per frame.
  const double step = 2.0 * M_PI * options.frequency / shared->rate;
  for (jack_port_t* port : outPorts) {
    auto* out = static_cast<float*>(jack_port_get_buffer(port, n));
    for (jack_nframes_t j = 0; j < n; ++j)
      out[j] = static_cast<float>(options.amplitude * std::sin(step * static_cast<double>(played + j)));
  }
  played += n;

  const std::size_t frames = shared->frames;
  for (std::size_t c = 0; c < inPorts.size() && !recordingStarted && frames > 0; ++c) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(inPorts[c], n));
    // Once started, recording stays on. The starting cycle is recorded from its first frame,
    // including any zeros before the first non-zero sample.
    recordingStarted = std::any_of(in, in + n, [](float sample) { return sample != 0.0f; });
  }
  const std::size_t at = shared->recorded.load(std::memory_order_relaxed);
  // Capped so that recording stops exactly at shared->frames. For example, with at 95500 of 96000
  // and n 1024, take is 500.
  const std::size_t take = recordingStarted ? std::min<std::size_t>(n, frames - at) : 0;
  for (std::size_t c = 0; c < inPorts.size() && take > 0; ++c) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(inPorts[c], n));
    std::memcpy(samples + c * room + at, in, sizeof(float) * take);
  }
  if (take > 0)
    shared->recorded.store(at + take, std::memory_order_release);

  if (midiPort) {
    void* buffer = jack_port_get_buffer(midiPort, n);
    // Cleared every cycle, so a sent batch is never repeated.
    jack_midi_clear_buffer(buffer);
    if (midiArmed.load(std::memory_order_acquire)) {
      bool fitted = true;
      jack_nframes_t time = 0;
      for (const auto& message : pendingMidi) {
        // Events go at frames 0, 1, 2 and so on, capped at n - 1, which keeps their order. One
        // failed write leaves fitted false.
        fitted = jack_midi_event_write(buffer, time, message.data(), message.size()) == 0 && fitted;
        time = std::min<jack_nframes_t>(time + 1, n - 1);
      }
      midiFitted.store(fitted, std::memory_order_relaxed);
      // Released after midiFitted is stored, so SendMidi reads the result of this batch.
      midiArmed.store(false, std::memory_order_release);
    }
  }
  // Counted last, so a cycle that WaitForCycles counts has already done its output and recording.
  shared->cycles.fetch_add(1, std::memory_order_release);
}

bool JackFeeder::WaitForRecorded(std::size_t count, std::chrono::milliseconds limit) const {
  // A count beyond shared->frames can never be reached, so it fails at once.
  return active && count <= shared->frames && WaitUntil([&] { return Recorded() >= count; }, limit);
}

bool JackFeeder::WaitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const {
  return WaitUntil([&] { return Cycles() >= count; }, limit);
}

bool JackFeeder::Hold() {
  if (!client)
    return false;
  // Reset before the request, so a disconnection left over from an earlier hold does not end this
  // one.
  released.store(false, std::memory_order_release);
  holdAsked.store(true, std::memory_order_release);
  return WaitUntil([&] { return holding.load(std::memory_order_acquire) || Released(); });
}

bool JackFeeder::SendMidi(const std::vector<std::vector<std::uint8_t>>& messages,
                          std::chrono::milliseconds limit) {
  if (!midiPort || midiArmed.load(std::memory_order_acquire))
    return false;
  // Written before the release store of midiArmed, so the process thread sees the whole batch.
  pendingMidi = messages;
  midiArmed.store(true, std::memory_order_release);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (midiArmed.load(std::memory_order_acquire)) {
    // On timeout the batch stays armed and may still go out in a later cycle. Until it does,
    // further calls return false.
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return midiFitted.load(std::memory_order_relaxed);
}
