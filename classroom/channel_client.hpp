// The class channel's far end as a program plays it: a pupil's page or the board, over
// civetweb's WebSocket client. The load tool plays its pupils with it, and the tests theirs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct mg_connection;

namespace ky::classroom {

class ChannelClient {
 public:
  // Connects to ws://host:port/path; `origin`, where given, is sent as a browser would.
  ChannelClient(const std::string& host, int port, const std::string& path, const std::string& origin = {});
  ~ChannelClient();
  ChannelClient(const ChannelClient&) = delete;
  ChannelClient& operator=(const ChannelClient&) = delete;

  // Whether the server took the connection; else why not.
  [[nodiscard]] bool connected() const { return conn_ != nullptr; }
  [[nodiscard]] const std::string& error() const { return error_; }

  bool send(std::string_view text, bool binary = false);
  // The next message the server sent, waiting for it at most `wait`; nothing when none came
  // or the connection is closed and every message has been taken.
  std::optional<std::string> next(std::chrono::milliseconds wait);
  // Waits at most `wait` for the server to close the connection.
  bool closed(std::chrono::milliseconds wait);

  // civetweb's callbacks.
  void received(std::string message);
  void lost();

 private:
  mg_connection* conn_ = nullptr;
  std::string error_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> messages_;
  bool closed_ = false;
};

}  // namespace ky::classroom
