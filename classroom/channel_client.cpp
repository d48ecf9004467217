#include "classroom/channel_client.hpp"

#include <civetweb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>

namespace ky::classroom {

namespace {

// civetweb's client writes a frame's header and its payload apart and leaves Nagle's
// algorithm on, so the payload would wait for the server's delayed ACK (40 ms) where a
// browser, which sets TCP_NODELAY, sends at once. civetweb gives no handle to its socket: every
// TCP socket of this process gets the option, which costs the others nothing.
void no_delay_on_sockets() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    int type = 0;
    socklen_t size = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) continue;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
}

int on_data(mg_connection*, int bits, char* data, std::size_t size, void* self) {
  const int opcode = bits & 0x0F;
  if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return 0;
  if (opcode == MG_WEBSOCKET_OPCODE_TEXT || opcode == MG_WEBSOCKET_OPCODE_BINARY) {
    static_cast<ChannelClient*>(self)->received(std::string(data, size));
  }
  return 1;
}

void on_close(const mg_connection*, void* self) { static_cast<ChannelClient*>(self)->lost(); }

}  // namespace

ChannelClient::ChannelClient(const std::string& host, int port, const std::string& path, const std::string& origin) {
  static const bool k_library = [] {
    mg_init_library(0);
    return true;
  }();
  (void)k_library;
  char why[256] = "";
  conn_ = mg_connect_websocket_client(host.c_str(), port, 0, why, sizeof why, path.c_str(),
                                      origin.empty() ? nullptr : origin.c_str(), on_data, on_close, this);
  if (conn_ == nullptr) {
    error_ = why;
    return;
  }
  no_delay_on_sockets();
}

ChannelClient::~ChannelClient() {
  if (conn_ == nullptr) return;
  // Closed as a page closes it, so that civetweb's reading thread ends at the server's answer
  // rather than at its read timeout.
  mg_websocket_client_write(conn_, MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE, "", 0);
  closed(std::chrono::seconds(5));
  mg_close_connection(conn_);
}

bool ChannelClient::send(std::string_view text, bool binary) {
  if (conn_ == nullptr) return false;
  return mg_websocket_client_write(conn_, binary ? MG_WEBSOCKET_OPCODE_BINARY : MG_WEBSOCKET_OPCODE_TEXT, text.data(),
                                   text.size()) > 0;
}

std::optional<std::string> ChannelClient::next(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait_for(hold, wait, [this] { return !messages_.empty() || closed_; });
  if (messages_.empty()) return std::nullopt;
  std::string m = std::move(messages_.front());
  messages_.pop_front();
  return m;
}

bool ChannelClient::closed(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, wait, [this] { return closed_; });
}

void ChannelClient::received(std::string message) {
  std::lock_guard<std::mutex> hold(lock_);
  messages_.push_back(std::move(message));
  changed_.notify_all();
}

void ChannelClient::lost() {
  std::lock_guard<std::mutex> hold(lock_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace ky::classroom
