#include "classroom/server.hpp"

#include <arpa/inet.h>
#include <civetweb.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <variant>

namespace ky::classroom {

namespace {

constexpr const char* k_pupil_channel = "/class";
constexpr const char* k_board_channel = "/board.ws";
constexpr const char* k_board_page = "/board/";
constexpr const char* k_results = "/results.csv";
constexpr const char* k_packs = "/packs/";
// Nothing the server sends is to be cached: a teacher's edited pack shows at the next reload,
// and no page of a class outlives it in a cache.
// (civetweb's own files say so by static_file_max_age.)
constexpr const char* k_common_headers = "X-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What a board has not yet been sent. Past it the board is not reading (a laptop's lid shut,
// a stalled network): it is cut off, and its page, once it reads again, connects anew and
// gets the whole class at once. Far above a class's whole record (200 pupils' games).
constexpr std::size_t k_board_backlog = 8u << 20;

// Worker threads, one for each connection at once: a class of 40 (or 200) and its page loads,
// with room left beside one address's whole allowance (ServerOptions).
constexpr int k_worker_threads = 500;

// The socket civetweb serves this connection on, found by its two ends (civetweb gives no
// handle of it): only to cut the connection off with shutdown(), never to close it, which
// stays civetweb's. -1 when it cannot be found.
int socket_of(const mg_connection* conn, int server_port) {
  const mg_request_info* info = mg_get_request_info(conn);
  in_addr peer{};
  if (::inet_pton(AF_INET, info->remote_addr, &peer) != 1) return -1;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(dir)) continue;
    sockaddr_in mine{};
    sockaddr_in theirs{};
    socklen_t size = sizeof mine;
    if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&mine), &size) != 0 || mine.sin_family != AF_INET) continue;
    size = sizeof theirs;
    if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&theirs), &size) != 0) continue;
    if (ntohs(mine.sin_port) == server_port && ntohs(theirs.sin_port) == info->remote_port &&
        theirs.sin_addr.s_addr == peer.s_addr) {
      found = static_cast<int>(fd);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// A board's messages wait here and are written by a thread of the board's own, so that a
// board that stops reading never holds up the pupils: they only ever add to the queue.
struct BoardQueue {
  mg_connection* conn = nullptr;
  int socket = -1;
  std::deque<std::string> messages;
  std::size_t bytes = 0;
  bool done = false;  // cut off, or closed
  std::condition_variable wake;
  std::thread writer;
};

// What one WebSocket connection is: a pupil's page, or the board.
struct Channel {
  bool board = false;
  MessageAllowance allowance;
  std::int64_t pupil = 0;  // 0 until the page has joined
};

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The value of a field of a query string, as written (the secret is hexadecimal).
std::string query_value(const char* query, const char* name) {
  if (query == nullptr) return {};
  char value[128];
  const int n = mg_get_var(query, std::strlen(query), name, value, sizeof value);
  return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
}

void send_text(mg_connection* conn, int status, const char* mime, std::string_view body, const char* extra = "") {
  mg_response_header_start(conn, status);
  mg_response_header_add(conn, "Content-Type", mime, -1);
  mg_response_header_add(conn, "Content-Length", std::to_string(body.size()).c_str(), -1);
  mg_response_header_add_lines(conn, k_common_headers);
  mg_response_header_add(conn, "Cache-Control", "no-cache", -1);
  if (*extra != '\0') mg_response_header_add_lines(conn, extra);
  mg_response_header_send(conn);
  if (std::strcmp(mg_get_request_info(conn)->request_method, "HEAD") != 0) {
    mg_write(conn, body.data(), body.size());
  }
}

int refuse(mg_connection* conn, int status, std::string_view why, const char* extra = "") {
  send_text(conn, status, "text/plain; charset=utf-8", std::string(why) + "\n", extra);
  return status;
}

}  // namespace

struct ClassServer::State {
  Store& store;
  ClassRecord the_class;
  ServerOptions options;
  std::filesystem::path web_root;  // the web folder with every link resolved
  mg_context* ctx = nullptr;
  std::mutex lock;  // the store, the boards and the store's state
  std::map<const mg_connection*, std::unique_ptr<BoardQueue>> boards;
  bool store_ok = true;

  // Every connection from its start: whose it is, and whether it has yet shown it is a page
  // (a request for a file), a joined pupil or the board. Under their own lock, which civetweb
  // takes inside its own.
  struct Peer {
    std::string address;
    std::chrono::steady_clock::time_point since;
    bool settled = false;
    bool cut = false;
  };
  std::mutex peers_lock;
  std::map<const mg_connection*, Peer> peers;
  std::map<std::string, int> per_address;
  int listening_port = 0;
  bool stopping = false;
  std::condition_variable stop;
  std::thread reaper;

  State(Store& s, ClassRecord c, ServerOptions o) : store(s), the_class(std::move(c)), options(std::move(o)) {}

  // At a connection's first request (civetweb tells no address before it: a connection that
  // never sends one ends at civetweb's request timeout, which is `idle` too).
  void opened(const mg_connection* conn) {
    std::lock_guard<std::mutex> hold(peers_lock);
    const auto [at, added] = peers.try_emplace(conn);
    if (!added) return;  // the same connection's next request
    at->second.address = mg_get_request_info(conn)->remote_addr;
    at->second.since = std::chrono::steady_clock::now();
    if (++per_address[at->second.address] > options.connections_per_address) cut(conn, at->second);
  }

  void closed(const mg_connection* conn) {
    std::lock_guard<std::mutex> hold(peers_lock);
    const auto at = peers.find(conn);
    if (at == peers.end()) return;
    if (--per_address[at->second.address] <= 0) per_address.erase(at->second.address);
    peers.erase(at);
  }

  void settle(const mg_connection* conn) {
    std::lock_guard<std::mutex> hold(peers_lock);
    const auto at = peers.find(conn);
    if (at != peers.end()) at->second.settled = true;
  }

  // Under peers_lock.
  void cut(const mg_connection* conn, Peer& peer) {
    if (peer.cut) return;
    peer.cut = true;
    const int socket = socket_of(conn, listening_port);
    if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
  }

  // Cuts off the connections idle past their time, until the server stops.
  void reap() {
    std::unique_lock<std::mutex> hold(peers_lock);
    while (!stop.wait_for(hold, std::chrono::milliseconds(200), [&] { return stopping; })) {
      const auto now = std::chrono::steady_clock::now();
      for (auto& [conn, peer] : peers) {
        if (!peer.settled && now - peer.since > options.idle) cut(conn, peer);
      }
    }
  }

  bool secret_given(const mg_connection* conn) const {
    return same_secret(query_value(mg_get_request_info(conn)->query_string, "key"), the_class.secret);
  }

  // A WebSocket only from a page of this server: a browser names the page's origin, which
  // must be this very host; a program that names none (the load tool) is let in.
  static bool own_origin(const mg_connection* conn) {
    const char* origin = mg_get_header(conn, "Origin");
    if (origin == nullptr) return true;
    const char* host = mg_get_header(conn, "Host");
    if (host == nullptr) return false;
    // A Host without its port names this server's port.
    const std::string own = std::string("http://") + host;
    const std::string with_port = own + ":" + std::to_string(mg_get_request_info(conn)->server_port);
    return origin == own || (std::strchr(host, ':') == nullptr && origin == with_port);
  }

  int request(mg_connection* conn) {
    const mg_request_info* info = mg_get_request_info(conn);
    const std::string_view method = info->request_method;
    // Decoded but not yet cleaned: ".." (also as %2e%2e or around an encoded slash) and a
    // backslash are refused here, before civetweb's cleaning could make another name of them.
    const std::string_view raw = info->local_uri_raw != nullptr ? info->local_uri_raw : "";
    const std::string_view path = info->local_uri != nullptr ? info->local_uri : "";
    opened(conn);
    if (method != "GET" && method != "HEAD") {
      return refuse(conn, 405, "Only GET and HEAD are served here.", "Allow: GET, HEAD\r\n");
    }
    if (raw.find("..") != std::string_view::npos || raw.find('\\') != std::string_view::npos || raw != path) {
      return refuse(conn, 400, "No such path here.");
    }
    if (path == k_pupil_channel || path == k_board_channel) return 0;  // the WebSocket handlers'
    settle(conn);
    if (path == "/board" || path == k_board_page || path == "/board/index.html") {
      if (!secret_given(conn)) return refuse(conn, 403, "The board needs its secret: the address the class server printed.");
      return send_file(conn, web_root / "board" / "index.html");
    }
    if (path == k_results) {
      if (!secret_given(conn)) return refuse(conn, 403, "The results need the board's secret.");
      std::vector<AnswerRecord> rows;
      {
        std::lock_guard<std::mutex> hold(lock);
        rows = store.answers(the_class.id);
      }
      const std::string disposition = "Content-Disposition: attachment; filename=\"kysymora-" + the_class.code + ".csv\"\r\n";
      send_text(conn, 200, "text/csv; charset=utf-8", results_csv(rows, options.csv_titles), disposition.c_str());
      return 200;
    }
    if (starts_with(path, k_packs)) {
      const std::string_view file = path.substr(std::strlen(k_packs));
      for (const auto& [name, pack] : options.packs) {
        if (file == name + ".toml") return send_file(conn, pack, "application/toml; charset=utf-8");
      }
      return refuse(conn, 404, "No such pack in this class.");
    }
    return send_file(conn, web_root / std::filesystem::path(std::string(path)).relative_path());
  }

  // A file of the web folder (or a pack): a regular file whose real place is inside the
  // folder; a folder gives its index.html, never a listing.
  int send_file(mg_connection* conn, std::filesystem::path file, const char* mime = nullptr) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) file /= "index.html";
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    const bool inside = [&] {
      if (error) return false;
      if (mime != nullptr) return true;  // a pack the launcher checked, wherever it is
      const auto [end, _] = std::mismatch(web_root.begin(), web_root.end(), real.begin(), real.end());
      return end == web_root.end();
    }();
    if (!inside || !std::filesystem::is_regular_file(real, error)) return refuse(conn, 404, "No such file here.");
    mg_send_mime_file2(conn, real.c_str(), mime, k_common_headers);
    return 200;
  }

  int connect(const mg_connection* conn, bool board) {
    if (!own_origin(conn)) return 1;
    if (board && !secret_given(conn)) return 1;
    auto* channel = new Channel;
    channel->board = board;
    mg_set_user_connection_data(conn, channel);
    return 0;
  }

  void ready(mg_connection* conn) {
    auto* channel = static_cast<Channel*>(mg_get_user_connection_data(conn));
    if (channel == nullptr || !channel->board) return;
    auto queue = std::make_unique<BoardQueue>();
    queue->conn = conn;
    queue->socket = socket_of(conn, mg_get_request_info(conn)->server_port);
    settle(conn);
    BoardQueue& board = *queue;
    std::lock_guard<std::mutex> hold(lock);
    enqueue(board, class_snapshot());
    board.writer = std::thread([this, &board] { write_board(board); });
    boards.emplace(conn, std::move(queue));
  }

  // The board's own thread: writes what is queued, outside the lock.
  void write_board(BoardQueue& board) {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      board.wake.wait(hold, [&] { return board.done || !board.messages.empty(); });
      if (board.done) return;
      const std::string message = std::move(board.messages.front());
      board.messages.pop_front();
      board.bytes -= message.size();
      hold.unlock();
      const int written = mg_websocket_write(board.conn, MG_WEBSOCKET_OPCODE_TEXT, message.data(), message.size());
      hold.lock();
      if (written <= 0) cut_off(board);
    }
  }

  // Under the lock.
  void enqueue(BoardQueue& board, std::string message) {
    if (board.done) return;
    board.bytes += message.size();
    board.messages.push_back(std::move(message));
    if (board.bytes > k_board_backlog) return cut_off(board);
    board.wake.notify_one();
  }

  // Under the lock: the board gets nothing more, and its connection ends (civetweb then
  // calls close(), which lets the thread go).
  static void cut_off(BoardQueue& board) {
    board.done = true;
    board.messages.clear();
    board.bytes = 0;
    if (board.socket >= 0) ::shutdown(board.socket, SHUT_RDWR);
    board.wake.notify_one();
  }

  // Everything the board shows, under the lock.
  std::string class_snapshot() {
    std::string out = R"({"t":"class","code":")" + the_class.code + R"(","started":")" + the_class.started + R"(","pupils":[)";
    bool first = true;
    for (const PupilRecord& p : store.pupils(the_class.id)) {
      out += first ? "" : ",";
      first = false;
      out += pupil_message(p.id, p.name);
    }
    out += R"(],"answers":[)";
    first = true;
    for (const AnswerRecord& r : store.answers(the_class.id)) {
      out += first ? "" : ",";
      first = false;
      out += answer_message(r.pupil, r.answer);
    }
    out += R"(],"store":)";
    out += store_ok ? "true" : "false";
    out += "}";
    return out;
  }

  // To every board's queue, under the lock.
  void tell_boards(const std::string& message) {
    for (auto& [_, board] : boards) enqueue(*board, message);
  }

  static void reply(mg_connection* conn, const std::string& message) {
    mg_websocket_write(conn, MG_WEBSOCKET_OPCODE_TEXT, message.data(), message.size());
  }

  // 1 keeps the connection, 0 closes it.
  int data(mg_connection* conn, int bits, const char* bytes, std::size_t size) {
    auto* channel = static_cast<Channel*>(mg_get_user_connection_data(conn));
    const int opcode = bits & 0x0F;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return 0;
    if (opcode == MG_WEBSOCKET_OPCODE_PING || opcode == MG_WEBSOCKET_OPCODE_PONG) return 1;
    if (channel == nullptr || channel->board) return 1;  // the board has nothing to say
    if (!channel->allowance.take(now_ms())) return refuse_message(conn, Refusal::flood);
    if (size > k_max_message) return refuse_message(conn, Refusal::too_large);
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT) return refuse_message(conn, Refusal::not_json);
    const auto message = read_pupil_message(std::string_view(bytes, size));
    if (const auto* refusal = std::get_if<Refusal>(&message)) {
      if (*refusal == Refusal::name) {
        reply(conn, refused_message(*refusal));
        return 1;
      }
      return refuse_message(conn, *refusal);
    }
    const PupilMessage& m = std::get<PupilMessage>(message);
    if (const auto* join = std::get_if<Join>(&m)) {
      if (!same_secret(join->code, the_class.code)) {
        reply(conn, refused_message(Refusal::code));
        return 1;
      }
      std::lock_guard<std::mutex> hold(lock);
      try {
        channel->pupil = store.join(the_class.id, join->pupil, join->name);
      } catch (const StoreError&) {
        reply(conn, not_stored_message("", "store"));
        return 1;
      }
      settle(conn);
      reply(conn, joined_message(the_class.code, join->name));
      tell_boards(pupil_message(channel->pupil, join->name));
      return 1;
    }
    if (channel->pupil == 0) return refuse_message(conn, Refusal::join_first);
    const Answer& answer = std::get<Answer>(m);
    std::lock_guard<std::mutex> hold(lock);
    switch (store.put_answer(channel->pupil, answer)) {
      case PutResult::stored:
        reply(conn, stored_message(answer.id));
        if (!store_ok) tell_boards(store_message(true, ""));
        store_ok = true;
        tell_boards(answer_message(channel->pupil, answer));
        break;
      case PutResult::already_stored:
        reply(conn, stored_message(answer.id));
        break;
      case PutResult::full:
      case PutResult::failed:
        reply(conn, not_stored_message(answer.id, "full"));
        if (store_ok) tell_boards(store_message(false, "full"));
        store_ok = false;
        break;
    }
    return 1;
  }

  static int refuse_message(mg_connection* conn, Refusal why) {
    reply(conn, refused_message(why));
    return 0;
  }

  void close(const mg_connection* conn) {
    auto* channel = static_cast<Channel*>(mg_get_user_connection_data(conn));
    if (channel != nullptr && channel->board) {
      std::unique_ptr<BoardQueue> board;
      {
        std::lock_guard<std::mutex> hold(lock);
        const auto at = boards.find(conn);
        if (at != boards.end()) {
          board = std::move(at->second);
          boards.erase(at);
          cut_off(*board);  // a write still under way ends at once
        }
      }
      if (board != nullptr) board->writer.join();
    }
    delete channel;
    mg_set_user_connection_data(conn, nullptr);
  }
};

namespace {

ClassServer::State& state_of(const mg_connection* conn) {
  return *static_cast<ClassServer::State*>(mg_get_user_data(mg_get_context(conn)));
}

// Nothing may leave a civetweb callback by an exception: a database that fails (a disk gone)
// is told as a refusal, and the server goes on.
int on_request(mg_connection* conn) {
  try {
    return state_of(conn).request(conn);
  } catch (const std::exception&) {
    return refuse(conn, 500, "The class's database cannot be read now.");
  }
}
int on_pupil_connect(const mg_connection* conn, void*) { return state_of(conn).connect(conn, false); }
int on_board_connect(const mg_connection* conn, void*) { return state_of(conn).connect(conn, true); }
void on_ready(mg_connection* conn, void*) {
  try {
    state_of(conn).ready(conn);
  } catch (const std::exception&) {
    // The board shows nothing until it is loaded again.
  }
}
int on_data(mg_connection* conn, int bits, char* data, std::size_t size, void*) {
  try {
    return state_of(conn).data(conn, bits, data, size);
  } catch (const std::exception&) {
    return 0;  // the page keeps its answers and sends them again on a new connection
  }
}
void on_close(const mg_connection* conn, void*) { state_of(conn).close(conn); }
void on_connection_close(const mg_connection* conn) { state_of(conn).closed(conn); }
// The server's own lines stay out of the teacher's terminal.
int on_log(const mg_connection*, const char*) { return 1; }

}  // namespace

ClassServer::ClassServer(Store& store, ClassRecord the_class, ServerOptions options)
    : state_(std::make_unique<State>(store, std::move(the_class), std::move(options))) {
  std::error_code error;
  state_->web_root = std::filesystem::canonical(state_->options.web_dir, error);
  if (error) throw std::runtime_error(state_->options.web_dir.string() + ": " + error.message());
  mg_init_library(0);
  const std::string ports = state_->options.bind + ":" + std::to_string(state_->options.port);
  // A worker thread for every connection, each pupil's WebSocket holding one.
  const std::string threads = std::to_string(k_worker_threads);
  const std::string request_timeout = std::to_string(state_->options.idle.count());
  const char* config[] = {"listening_ports", ports.c_str(), "num_threads", threads.c_str(), "enable_directory_listing", "no",
                          "websocket_timeout_ms", "3600000", "enable_keep_alive", "yes", "request_timeout_ms",
                          request_timeout.c_str(), "static_file_max_age", "0", "tcp_nodelay", "1", "extra_mime_types",
                          ".wasm=application/wasm,.mjs=text/javascript,.webmanifest=application/manifest+json,"
                          ".toml=application/toml",
                          nullptr};
  mg_callbacks callbacks{};
  callbacks.begin_request = on_request;
  callbacks.log_message = on_log;
  callbacks.connection_close = on_connection_close;
  mg_init_data init{&callbacks, state_.get(), config};
  char why[256] = "";
  mg_error_data error_data{nullptr, why, sizeof why};
  state_->ctx = mg_start2(&init, &error_data);
  if (state_->ctx == nullptr) throw std::runtime_error(why);
  {
    std::lock_guard<std::mutex> hold(state_->peers_lock);
    state_->listening_port = port();
  }
  state_->reaper = std::thread([state = state_.get()] { state->reap(); });
  mg_set_websocket_handler(state_->ctx, k_pupil_channel, on_pupil_connect, on_ready, on_data, on_close, nullptr);
  mg_set_websocket_handler(state_->ctx, k_board_channel, on_board_connect, on_ready, on_data, on_close, nullptr);
}

ClassServer::~ClassServer() {
  {
    std::lock_guard<std::mutex> hold(state_->peers_lock);
    state_->stopping = true;
  }
  state_->stop.notify_one();
  state_->reaper.join();
  mg_stop(state_->ctx);
  mg_exit_library();
}

int ClassServer::port() const {
  mg_server_port ports[4]{};
  const int n = mg_get_server_ports(state_->ctx, 4, ports);
  return n > 0 ? ports[0].port : 0;
}

}  // namespace ky::classroom
