// The voice's speech on the desktop: speech-dispatcher (Debian: libspeechd-dev), with the
// Finnish voice of espeak-ng, which the speech server starts by itself when it is not running.
#pragma once

#include <chrono>
#include <memory>

#include "game/voice.hpp"

namespace ky {

// The speech server's connection, in Finnish. Every call of the speech server waits for its
// answer, and a server that hangs must not hang the game: they are made on a thread of the
// connection's own, in order, what was cut short dropped before it reached the server. Where
// no speech server can be reached the game plays on silent, and the log says why, once.
class SpeechDispatcher final : public Speech {
 public:
  SpeechDispatcher();
  ~SpeechDispatcher() override;
  void say(std::string_view utf8) override;
  void say_character(std::string_view utf8) override;
  void stop() override;
  // Whether the connection was made within the time (for the tests: is a server here).
  bool connected(std::chrono::milliseconds within);

  struct Link;

 private:
  std::shared_ptr<Link> link_;
};

}  // namespace ky
