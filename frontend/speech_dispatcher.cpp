/*
 * Speaks text through the speech server on a thread of its own, so that a slow server does not
 * hold up the caller. The public methods only put calls in a queue under the mutex, and the thread
 * makes them in order. Queueing may start before the connection is open: the calls wait until the
 * attempt ends.
 */
#include "frontend/speech_dispatcher.hpp"

#include <libspeechd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/log_lines.hpp"
#include "i18n/messages.hpp"

namespace ky {

struct SpeechDispatcher::Link {
  enum class Kind { text, character, cancel };
  struct Call {
    Kind kind;
    std::string utf8;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Call> calls;
  bool open_done = false;
  bool open = false;
  bool closing = false;

  void add(Call call) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      calls.push_back(std::move(call));
    }
    changed.notify_all();
  }

  // The connection's thread: opens the connection, then makes the calls as they come.
  void run() {
    char* why = nullptr;
    SPDConnection* connection = spd_open2("kysymora", "game", nullptr, SPD_MODE_THREADED, nullptr, 1, &why);
    if (connection == nullptr) {
      log_line_once(filled(tr("kysymora: no speech server, so the game is not spoken (%s)"),
                           std::string(why != nullptr ? why : "?")));
    } else {
      spd_set_language(connection, "fi");
    }
    std::free(why);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      open_done = true;
      open = connection != nullptr;
    }
    // Callers of connected() and the thread itself share this condition variable, hence notify_all
    // rather than notify_one.
    changed.notify_all();
    while (true) {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return closing || !calls.empty(); });
      // Closing comes before the queue: calls still waiting are not made.
      if (closing) break;
      const Call call = std::move(calls.front());
      calls.pop_front();
      // The server is called without the mutex, so that say() and stop() can go on queueing while
      // a call hangs.
      lock.unlock();
      // With no connection the calls are still taken off and dropped, or the queue would grow all
      // game long.
      if (connection == nullptr) continue;
      switch (call.kind) {
        case Kind::text: spd_say(connection, SPD_TEXT, call.utf8.c_str()); break;
        case Kind::character: spd_char(connection, SPD_IMPORTANT, call.utf8.c_str()); break;
        case Kind::cancel: spd_cancel(connection); break;
      }
    }
    if (connection != nullptr) {
      spd_cancel(connection);
      spd_close(connection);
    }
  }
};

SpeechDispatcher::SpeechDispatcher() : link_(std::make_shared<Link>()) {
  // The thread holds the link as long as it runs: a thread stuck in a call of a hanging server
  // is left behind when the game ends rather than waited for.
  std::thread([link = link_] { link->run(); }).detach();
}

SpeechDispatcher::~SpeechDispatcher() {
  {
    const std::lock_guard<std::mutex> lock(link_->mutex);
    link_->calls.clear();
    link_->closing = true;
  }
  link_->changed.notify_all();
}

void SpeechDispatcher::say(std::string_view utf8) { link_->add({Link::Kind::text, std::string(utf8)}); }

void SpeechDispatcher::say_character(std::string_view utf8) {
  link_->add({Link::Kind::character, std::string(utf8)});
}

// Say A is being spoken and B and C wait: B and C are cleared first, so the cancel comes next and
// silences A.
void SpeechDispatcher::stop() {
  {
    const std::lock_guard<std::mutex> lock(link_->mutex);
    link_->calls.clear();
  }
  link_->add({Link::Kind::cancel, {}});
}

// False also when the time runs out before the attempt ends, as open is set only together with
// open_done.
bool SpeechDispatcher::connected(std::chrono::milliseconds within) {
  std::unique_lock<std::mutex> lock(link_->mutex);
  link_->changed.wait_for(lock, within, [&] { return link_->open_done; });
  return link_->open;
}

}  // namespace ky
