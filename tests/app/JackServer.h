// A JACK server of the test's own: jackd with the dummy driver under a name that no other process
// uses while the object lives, made the default server of the process (JACK_DEFAULT_SERVER), and
// stopped by its process id when the object goes. The dummy driver runs in real time without any
// sound card. Every client of the server must be closed before the object goes.
#pragma once

#include <sys/types.h>

#include <string>

class JackServer {
public:
  // A cycle ends only when every client has finished it, so a late client is late and loses
  // nothing, while the server falls behind real time: what a test records is then the same
  // however the machine schedules it.
  JackServer(unsigned period, unsigned rate);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // True once the server accepts clients; false when it did not start within its time.
  bool Ready() const { return ready; }
  const std::string& Name() const { return name; }
  // Whether the server shows a port of that full name ("client:port"), asked again until it does
  // or a hang limit passes: a busy server may refuse the question's client or answer before the
  // port is there.
  bool HasPort(const std::string& port) const;
  // Ends the server as a crash or its user would; its name stays taken while the object lives,
  // so that no other test's server answers under it.
  void Stop();

private:
  static constexpr int kSlots = 4;
  bool TakeName();

  std::string name;
  pid_t pid = -1;
  bool ready = false;
  int lockFd = -1;
  int turnFd = -1; // the machine's JACK tests take turns
};
