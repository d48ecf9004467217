// The class server under a class's load, over loopback: pupils that speak the class protocol
// (classroom/class_protocol.hpp) as the page does, and a board that times every answer's way
// from the pupil to the board. It starts kysymora-class itself, in a game directory of its
// own, so that it can also kill it (-9) in the middle of a class and start it again.
//
//   ky_class_load --server PATH --web DIR [--pupils N] [--pace fast|human] [--seconds S]
//                 [--fault --cut S]
//
// fast: each pupil plays one whole game (ten answers), each answer sent as soon as the one
// before is stored. human: each pupil answers every 3 to 12 seconds (a question read, a
// thought, a typed answer) for the given time. --fault kills the server with kill -9 halfway
// and starts it again after --cut seconds; the pupils keep their answers meanwhile, as the
// page does, and send them again. It prints what was lost or stored twice (both must be 0:
// the exit status is 1 otherwise), the answer-to-board times, the server's processor time
// and peak memory and the database's size.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classroom/channel_client.hpp"
#include "classroom/class_protocol.hpp"
#include "classroom/store.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ky::classroom;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string server;
  std::string web;
  int pupils = 40;
  bool human = false;
  double seconds = 600;
  bool fault = false;
  double cut_seconds = 30;
};

// The class server as a child process; its pupils' code and port from what it prints.
struct Server {
  pid_t pid = -1;
  std::string code;
  std::string key;
  int port = 0;
  double cpu_seconds = 0;  // of the runs that ended
  long peak_kib = 0;

  void start(const Options& o, const fs::path& dir, int wanted_port) {
    const fs::path out = dir / "server.out";
    std::vector<std::string> args = {o.server, "--dir", dir.string(), "--web", o.web, "--bind", "127.0.0.1", "--port",
                                     std::to_string(wanted_port)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> env = {"LC_ALL=C", "TERM=dumb"};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view v(*e);
      if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") && !v.starts_with("LC_ALL=") &&
          !v.starts_with("TERM=")) {
        env.emplace_back(v);
      }
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
      std::fprintf(stderr, "ky_class_load: cannot start %s\n", o.server.c_str());
      std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    for (auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
      std::ifstream in(out);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::size_t board = text.find("/board/?key=");
      if (board == std::string::npos) continue;
      const std::size_t at = text.find("?class=");
      code = text.substr(at + 7, k_code_length);
      key = text.substr(board + 12, 32);
      const std::size_t colon = text.rfind(':', at);
      port = std::atoi(text.c_str() + colon + 1);
      return;
    }
    std::fprintf(stderr, "ky_class_load: the server did not start\n");
    std::exit(2);
  }

  // Its processor time and peak memory so far, read before it ends.
  void measure() {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
    if (f.size() > 12) cpu_seconds += (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
      if (line.starts_with("VmHWM:")) peak_kib = std::max(peak_kib, std::atol(line.c_str() + 6));
    }
  }

  void stop(int signal_number) {
    measure();
    kill(pid, signal_number);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
};

struct Results {
  std::mutex lock;
  std::map<std::string, Clock::time_point> sent;  // first sending of each answer id
  std::set<std::string> acked;
  std::map<std::string, int> on_board;             // times each id reached the board
  std::vector<double> board_ms;
  std::atomic<int> reconnects{0};
};

// One pupil: joins, answers, keeps what is not yet stored and sends it again after a lost
// connection, as the page does.
void pupil(int n, const Options& o, Server& server, Results& results, Clock::time_point end,
           const std::atomic<bool>& server_down) {
  std::mt19937 random(static_cast<unsigned>(n) * 7919U + 1);
  std::uniform_int_distribution<int> think_ms(3000, 12000);
  const std::string token = "pupil-" + std::to_string(n);
  std::vector<Answer> pending;
  int made = 0;
  const int game = static_cast<int>(ky::classroom::k_max_number);
  auto make_answer = [&] {
    Answer a;
    a.id = token + "-" + std::to_string(made);
    a.topic = "Maantieto";
    a.number = made % game + 1;
    a.question = "Kysymys " + std::to_string(a.number);
    a.given = (made % 3 == 0) ? "väärin" : "Aasiassa";
    a.right = made % 3 != 0;
    a.ms = 4000;
    ++made;
    return a;
  };
  const bool fast = !o.human;
  auto next_answer_at = Clock::now() + (fast ? 0ms : std::chrono::milliseconds(think_ms(random)));
  while (true) {
    const bool done = fast ? made >= game && pending.empty() : Clock::now() >= end && pending.empty();
    if (done) return;
    if (server_down) {
      std::this_thread::sleep_for(200ms);
      if (!fast && Clock::now() >= next_answer_at && Clock::now() < end) {
        pending.push_back(make_answer());  // answered meanwhile, kept
        next_answer_at = Clock::now() + std::chrono::milliseconds(think_ms(random));
      }
      continue;
    }
    ChannelClient c("127.0.0.1", server.port, "/class");
    if (!c.connected()) {
      std::this_thread::sleep_for(500ms);
      ++results.reconnects;
      continue;
    }
    c.send(join_message({server.code, "Oppilas " + std::to_string(n), token}));
    auto joined = c.next(30s);
    if (!joined || json::parse(*joined).value("t", "") != "joined") continue;
    auto send = [&](const Answer& a) {
      {
        std::lock_guard<std::mutex> hold(results.lock);
        results.sent.emplace(a.id, Clock::now());
      }
      c.send(answer_request(a));
    };
    for (const Answer& a : pending) send(a);
    bool lost = false;
    while (!lost) {
      const bool finished = fast ? made >= game : Clock::now() >= end;
      if (finished && pending.empty()) return;
      // A fast pupil answers the next as soon as nothing is pending; a human one when its time comes.
      const bool answer_now = !finished && (fast ? pending.empty() : Clock::now() >= next_answer_at);
      if (answer_now) {
        pending.push_back(make_answer());
        send(pending.back());
        if (!fast) next_answer_at = Clock::now() + std::chrono::milliseconds(think_ms(random));
      }
      const auto m = c.next(fast ? 30000ms : 200ms);
      if (!m) {
        if (c.closed(0ms)) lost = true;
        continue;
      }
      const json j = json::parse(*m);
      if (j.value("t", "") == "stored") {
        const std::string id = j.value("id", "");
        pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Answer& a) { return a.id == id; }),
                      pending.end());
        std::lock_guard<std::mutex> hold(results.lock);
        results.acked.insert(id);
      } else if (j.value("t", "") == "refused") {
        std::fprintf(stderr, "pupil %d refused: %s\n", n, m->c_str());
        lost = true;
      }
    }
    ++results.reconnects;
  }
}

// The board: the time from each answer's first sending to its arrival here.
void board(Server& server, Results& results, const std::atomic<bool>& stop, const std::atomic<bool>& server_down) {
  while (!stop) {
    if (server_down) {
      std::this_thread::sleep_for(100ms);
      continue;
    }
    ChannelClient c("127.0.0.1", server.port, "/board.ws?key=" + server.key);
    if (!c.connected()) {
      std::this_thread::sleep_for(200ms);
      continue;
    }
    while (!stop) {
      const auto m = c.next(100ms);
      if (!m) {
        if (c.closed(0ms)) break;
        continue;
      }
      const json j = json::parse(*m);
      if (j.value("t", "") == "class") {
        // A board that connects again gets what was stored meanwhile in the class's picture.
        std::lock_guard<std::mutex> hold(results.lock);
        for (const json& a : j["answers"]) results.on_board.emplace(a.value("id", ""), 1);
        continue;
      }
      if (j.value("t", "") != "answer") continue;
      const auto now = Clock::now();
      std::lock_guard<std::mutex> hold(results.lock);
      const std::string id = j.value("id", "");
      if (++results.on_board[id] == 1) {
        const auto sent = results.sent.find(id);
        if (sent != results.sent.end()) {
          results.board_ms.push_back(std::chrono::duration<double, std::milli>(now - sent->second).count());
        }
      }
    }
  }
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--server") o.server = value();
    else if (a == "--web") o.web = value();
    else if (a == "--pupils") o.pupils = std::atoi(value().c_str());
    else if (a == "--pace") o.human = value() == "human";
    else if (a == "--seconds") o.seconds = std::atof(value().c_str());
    else if (a == "--fault") o.fault = true;
    else if (a == "--cut") o.cut_seconds = std::atof(value().c_str());
    else {
      std::fprintf(stderr, "usage: ky_class_load --server PATH --web DIR [--pupils N] [--pace fast|human] "
                           "[--seconds S] [--fault --cut S]\n");
      return 2;
    }
  }
  if (o.server.empty() || o.web.empty()) return 2;
  signal(SIGPIPE, SIG_IGN);
  char pattern[] = "/tmp/kysymora-load-XXXXXX";
  const fs::path dir = mkdtemp(pattern);

  Server server;
  server.start(o, dir, 0);
  Results results;
  std::atomic<bool> stop_board{false};
  std::atomic<bool> server_down{false};
  const auto started = Clock::now();
  const auto end = started + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
  std::thread board_thread(board, std::ref(server), std::ref(results), std::cref(stop_board), std::cref(server_down));
  std::this_thread::sleep_for(200ms);  // the board sees every answer
  std::vector<std::thread> pupils;
  for (int n = 0; n < o.pupils; ++n) {
    pupils.emplace_back(pupil, n, std::cref(o), std::ref(server), std::ref(results), end, std::cref(server_down));
  }
  if (o.fault) {
    // Halfway through (a fast class: once the first answers are stored), kill -9, the pupils
    // cut off for a while, and the same server started again on its port.
    if (o.human) std::this_thread::sleep_until(started + (end - started) / 2);
    else while (true) {
      std::this_thread::sleep_for(10ms);
      std::lock_guard<std::mutex> hold(results.lock);
      if (results.acked.size() >= static_cast<std::size_t>(o.pupils) * 3) break;
    }
    server_down = true;
    const int port = server.port;
    server.stop(SIGKILL);
    std::printf("killed the server (-9) with %zu answers stored\n", results.acked.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(o.cut_seconds * 1000)));
    server.start(o, dir, port);
    server_down = false;
  }
  for (std::thread& t : pupils) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  // The board has every stored answer, once, before it is let go.
  for (auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
    std::lock_guard<std::mutex> hold(results.lock);
    if (results.on_board.size() >= results.acked.size()) break;
  }
  stop_board = true;
  board_thread.join();
  server.stop(SIGINT);

  Store store(store_file(dir));
  const auto rows = store.answers(0);
  std::set<std::string> stored;
  std::size_t doubled = 0;
  for (const AnswerRecord& r : rows) {
    if (!stored.insert(r.answer.id).second) ++doubled;
  }
  std::size_t lost = 0;
  for (const std::string& id : results.acked) lost += stored.count(id) == 0 ? 1 : 0;
  std::size_t never_acked = results.sent.size() - results.acked.size();
  std::size_t board_doubled = 0;
  for (const auto& [id, times] : results.on_board) board_doubled += times > 1 ? 1 : 0;
  std::uintmax_t db_bytes = 0;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    const auto size = fs::file_size(store_file(dir).string() + suffix, ec);
    if (!ec) db_bytes += size;
  }
  std::printf("%d pupils, %s%s: %zu answers in %.1f s\n", o.pupils, o.human ? "human pace" : "as fast as allowed",
              o.fault ? ", kill -9 and restart" : "", rows.size(), elapsed);
  std::printf("lost %zu, stored twice %zu, never acknowledged %zu, on the board twice %zu, reconnections %d\n", lost,
              doubled, never_acked, board_doubled, results.reconnects.load());
  std::printf("answer to board: p50 %.1f ms, p95 %.1f ms, max %.1f ms (%zu answers)\n", percentile(results.board_ms, 0.5),
              percentile(results.board_ms, 0.95), percentile(results.board_ms, 1.0), results.board_ms.size());
  std::printf("server: %.2f s of processor time, peak memory %ld KiB; database %ju bytes\n", server.cpu_seconds,
              server.peak_kib, db_bytes);
  std::error_code ec;
  fs::remove_all(dir, ec);
  const bool ok = lost == 0 && doubled == 0 && never_acked == 0 && board_doubled == 0;
  std::printf("%s\n", ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
  return ok ? 0 : 1;
}
