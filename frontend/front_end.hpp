// The front end (build/kysymora-frontend): the process that owns the window or the terminal
// and the speaker, starts the first program of the game with its end of a socket, and serves
// that program and every program that replaces it until the last one ends.
#pragma once

#include <sys/types.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/remote_protocol.hpp"
#include "console/session.hpp"
#include "console/video.hpp"
#include "frontend/key_record.hpp"
#include "game/voice.hpp"
#include "platform/posix/fd.hpp"

namespace ky {

class Speaker;

// Where a front end shows what the program sends. The link reads the program's packets and
// hands each on: a complete screen and the bell here, the notes to the speaker, log lines to
// the log (frontend/log_lines.hpp). A front end writes only its own input and output.
class ProgramSink {
 public:
  ProgramSink() = default;
  ProgramSink(const ProgramSink&) = delete;
  ProgramSink& operator=(const ProgramSink&) = delete;
  virtual ~ProgramSink() = default;
  // A new screen is complete. screen is the link's own copy: it lives as long as the link and
  // changes only while the link is drained, on the thread that drains it.
  virtual void show(const VideoMemory& screen) = 0;
  // The program rang the bell: a front end that plays where the player is hears the speaker
  // instead, and does nothing.
  virtual void ring_bell() {}
  // The program waits for a key and none is there, at the screen last shown. A front end
  // that types ahead does nothing; the plain one hands over a key only now.
  virtual void waiting() {}
};

// F12: the screen as the headless device draws it, in the shape the player sees it (4:3 with
// aspect, frontend/picture.hpp), saved as kysymora-YYYYMMDD-HHMMSS.png in the current
// directory (the game directory).
struct SavedPicture {
  std::string file;  // the picture's name, also when it could not be written
  // Empty on success, else what went wrong, in a line for the player, which the front end
  // tells where its player looks.
  std::string error;
};
SavedPicture save_screenshot(const VideoMemory& vm, bool aspect);

// The running program, at the other end of the socket.
class ProgramLink {
 public:
  ProgramLink() = default;
  ProgramLink(const ProgramLink&) = delete;
  ProgramLink& operator=(const ProgramLink&) = delete;
  ~ProgramLink();

  // Starts the program file in the current directory, in a process group of its own, with
  // its standard streams on /dev/null. Empty on success, else what went wrong.
  std::string start(const std::string& program);
  [[nodiscard]] int fd() const { return fd_.get(); }
  // Takes one packet into buf: its size; 0 when the program and everything it started have
  // closed the socket (the game is over); -1 when none waits (wait false).
  long receive(char* buf, std::size_t size, bool wait) const;
  // Takes every packet that has arrived (with wait, first waits for one) and hands each to
  // sink, speaker, the log or the record. False when the game is over, as receive tells it.
  bool drain(ProgramSink& sink, Speaker& speaker, bool wait);
  // Hands a key to the program, after every key handed before it. Keys wait in the socket
  // until the program takes them, and where the socket is full here, up to k_keys_waiting
  // of them (a paste into a busy game); a key beyond that is dropped, and a log line says so.
  void send_key(Key key);
  // Moves waiting keys into the socket, as many as it takes now. While keys_waiting(), the
  // front end calls it when fd() is writable, or soon.
  void flush_keys();
  [[nodiscard]] bool keys_waiting() const { return !waiting_.empty(); }
  static constexpr std::size_t k_keys_waiting = 4096;
  // Says once on the log that keys beyond k_keys_waiting were dropped.
  static void note_keys_dropped();
  // Where the keys the program takes are recorded (--record); writes nothing unless opened.
  KeyRecord& record() { return record_; }
  // --speak: the screens shown and the keys sent are spoken through speech from now on, in
  // every front end alike.
  void speak(std::unique_ptr<Speech> speech);
  // F12 in either front end: saves the screen (save_screenshot), writes its {SHOT} into the
  // record and tells a failure once in the log; the front end shows the player the rest.
  SavedPicture save_picture(const VideoMemory& vm, bool aspect);
  // Ends the program and whatever it started at once, as a power switch would.
  void kill() const;
  // Waits for the program's end: its exit status, or 128 + the signal that ended it.
  int wait();
  // After wait(): how the program died, naming it ("the program vastaus.dat died of signal
  // 11 (Segmentation fault)"), when a signal ended it; else empty.
  [[nodiscard]] const std::string& death() const { return death_; }

 private:
  Fd fd_;
  pid_t pid_ = -1;
  std::string program_;  // the file started, until the chain's own name is known
  std::string death_;
  std::deque<std::string> waiting_;  // key packets for which the socket had no room
  remote::ScreenReceiver receiver_;
  std::vector<char> packet_;
  KeyRecord record_;
  // The window drains the link on a thread of its own and sends keys on another.
  std::mutex voice_mutex_;
  std::unique_ptr<Speech> speech_;
  std::unique_ptr<Voice> voice_;
};

// On SIGINT, SIGTERM, SIGHUP and SIGQUIT, and on a crash: the program is ended, restore()
// (if any) runs, and the signal then takes its usual course. restore must be
// async-signal-safe.
void install_end_handlers(void (*restore)());

// For a signal handler: one byte into the write end of a pipe, which wakes the front end's
// poll; errno is kept as the interrupted code had it. Async-signal-safe.
void wake_through(int pipe_write_end);


// How a front end's run ended.
enum class RunEnd {
  program_ended,  // the last program of the chain ended by itself
  closed,         // the player closed the window
  interrupted,    // the player pressed Ctrl+C in the terminal
};

class FrontEnd {
 public:
  FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  virtual ~FrontEnd() = default;
  // Shows the program's screens, plays its notes and types the player's keys until the
  // program ends or the player closes the game.
  virtual RunEnd run(ProgramLink& program, Speaker& speaker) = 0;
};

// A front end opened with the launcher's options for it, or none, with the reason, where it
// cannot be used here (no display, no usable terminal).
struct OpenedFrontEnd {
  std::unique_ptr<FrontEnd> front;
  std::string error;  // empty when it opened
};

// One for each row of frontend/front_ends.def, its open column.
#define KY_FRONT_END(name, open, usable, missing, refusal, help) OpenedFrontEnd open(const FrontEndOptions& options);
#include "frontend/front_ends.def"
#undef KY_FRONT_END

}  // namespace ky
