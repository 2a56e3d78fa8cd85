// The test's own JACK client: plays a sine on its output ports (which the host opens as its input
// device), records its input ports (the host's output) from the first cycle that brings sound, and
// sends MIDI from a port of its own. Everything the process callback touches is allocated up front.
// On a busy machine the host may take long to start its stream: the recording waits for it.
#pragma once

#include <jack/jack.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class JackFeeder {
public:
  struct Options {
    std::string name = "feeder";
    int outputs = 2; // ports the host reads
    int inputs = 2;  // ports the host writes
    bool midi = false;
    double frequency = 440.0;
    double amplitude = 0.0;
    double recordSeconds = 30.0; // from the first sound
    // The client runs in a child process, made here, so that a server waiting for its clients is
    // not held up while the test's own process is starved: for a host in another process, whose
    // close waits only so long for its last block. No MIDI then. Made before the test starts
    // threads of its own.
    bool ownProcess = false;
  };

  explicit JackFeeder(const Options& options);
  ~JackFeeder();
  JackFeeder(const JackFeeder&) = delete;
  JackFeeder& operator=(const JackFeeder&) = delete;

  bool Active() const { return active; }
  unsigned Rate() const { return shared->rate; }
  unsigned Period() const { return shared->period; }
  std::string MidiPortName() const;

  // Frames recorded so far on every input port; the samples below are final once counted.
  std::size_t Recorded() const { return shared->recorded.load(std::memory_order_acquire); }
  std::span<const float> Recording(int input) const;
  // Waits until at least frames are recorded; false at the limit or when the recording is full.
  bool WaitForRecorded(std::size_t frames, std::chrono::milliseconds limit) const;
  // Process cycles run so far, and a wait until the count reaches cycles (false at the limit).
  std::uint64_t Cycles() const { return shared->cycles.load(std::memory_order_acquire); }
  bool WaitForCycles(std::uint64_t count, std::chrono::milliseconds limit) const;

  // A mark of the late cycles reported so far, and whether the server reported one after it.
  int LateMark() const { return shared->lateCount.load(std::memory_order_acquire); }
  bool LateSince(int mark) const { return LateMark() > mark; }

  // Whether the MIDI port is connected in the server's graph, so that what it sends is read.
  bool MidiConnected() const { return midiPort && jack_port_connected(midiPort) > 0; }

  // Sends the messages in the next cycle and waits until they went out; false at the limit or
  // when they did not fit.
  bool SendMidi(const std::vector<std::vector<std::uint8_t>>& messages, std::chrono::milliseconds limit);

  // Holds the server: the feeder's next cycle waits until some port of the server is disconnected
  // (or a hang limit passes), so on a server that waits for its clients no client runs a cycle
  // meanwhile. True once the cycle holds; not in a process of its own. Released() says whether a
  // disconnection ended the last hold.
  bool Hold();
  bool Released() const { return released.load(std::memory_order_acquire); }

private:
  // What the client's process and the test share, in memory a child process shares as well.
  struct Shared {
    std::atomic<std::size_t> recorded{0};
    std::atomic<std::uint64_t> cycles{0};
    std::atomic<int> lateCount{0};
    // Written before the client is active.
    unsigned rate = 0, period = 0;
    std::size_t frames = 0; // the recording's length, at most the room of a port
  };

  bool Open();
  void Close();
  void RunChild(int readyFd, int holdFd);
  static int Process(jack_nframes_t frames, void* self);
  static int Xrun(void* self);
  static void Connected(jack_port_id_t, jack_port_id_t, int connect, void* self);
  void ProcessCycle(jack_nframes_t frames);

  Options options;
  std::size_t room = 0; // frames of one port's recording, for the highest rate
  std::size_t mappedBytes = 0;
  Shared unmapped;
  Shared* shared = &unmapped;
  float* samples = nullptr; // one port's room after the other
  bool active = false;
  pid_t child = -1;
  int holdFd = -1; // closing it ends the child

  jack_client_t* client = nullptr;
  std::vector<jack_port_t*> outPorts, inPorts;
  jack_port_t* midiPort = nullptr;
  std::uint64_t played = 0;
  bool recordingStarted = false;
  std::vector<std::vector<std::uint8_t>> pendingMidi;
  std::atomic<bool> midiArmed{false};
  std::atomic<bool> midiFitted{true};
  std::atomic<bool> holdAsked{false}, holding{false}, released{false};
};
