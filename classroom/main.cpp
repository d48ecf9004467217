// kysymora-class: the class server, which the launcher starts for --class, and the reader of
// its database for --class-results and --class-forget. It runs on the teacher's machine and
// until Ctrl+C; what it stores stays in the game directory.
#include <getopt.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "classroom/server.hpp"
#include "classroom/store.hpp"
#include "i18n/messages.hpp"
#include "qr/terminal_qr.hpp"

// Turns the command line into one of three jobs: run a class until a stop signal comes, print
// stored answers as CSV, or delete the stored classes. main loads the translations before anything
// asks for a text, reads the arguments and opens the one Store that the chosen job uses. A class
// runs in a fixed order: block the stop signals, open the class, start the server's threads, print
// the addresses, sleep, stop the server, end the class. Errors leave through fail with status 2.
extern char** environ;

namespace {

using namespace ky;
using namespace ky::classroom;

// std::exit destroys no local objects, so a caller undoes what it must beforehand, as serve does
// with a class it has just opened.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "kysymora: %s\n", message.c_str());
  std::exit(2);
}

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// The board's download and the printed results both take their headings from here. It is a
// function because tr has to run after set_up_messages.
std::vector<std::string> csv_titles() {
  return {tr("class"),    tr("started"), tr("pupil"),  tr("player"),  tr("topic"), tr("question number"),
          tr("question"), tr("answer"),  tr("right"),  tr("seconds"), tr("stored")};
}

// The machine's IPv4 addresses the pupils can reach, or loopback where it has none.
std::vector<std::string> addresses(const std::string& bind) {
  if (bind != "0.0.0.0") return {bind};
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      // An interface may carry no address at all, so the null test comes before the family is
      // read.
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
      char text[INET_ADDRSTRLEN];
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.emplace_back(text);
    }
    freeifaddrs(list);
  }
  // The list is never empty, which serve relies on when it takes hosts.front().
  if (out.empty()) out.emplace_back("127.0.0.1");
  return out;
}

// The board in the teacher's browser, where there is a desktop to open it on.
void open_browser(const std::string& url) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's own output goes to /dev/null, so that it does not run into the code and addresses
  // on the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
}

// "what" is serve, results or forget; when both --results and --forget are given, the later one
// wins.
struct Arguments {
  std::string what = "serve";
  std::string dir;
  std::string web;
  std::string bind = "0.0.0.0";
  int port = 8330;
  std::vector<std::pair<std::string, std::filesystem::path>> packs;
};

Arguments arguments(int argc, char** argv) {
  // Starting at 0x100 keeps these values above every character, so none equals the '?' that
  // getopt_long returns for a bad option.
  enum { k_dir = 0x100, k_web, k_bind, k_port, k_pack, k_results, k_forget };
  const option options[] = {{"dir", required_argument, nullptr, k_dir},     {"web", required_argument, nullptr, k_web},
                            {"bind", required_argument, nullptr, k_bind},   {"port", required_argument, nullptr, k_port},
                            {"pack", required_argument, nullptr, k_pack},   {"results", no_argument, nullptr, k_results},
                            {"forget", no_argument, nullptr, k_forget},     {nullptr, 0, nullptr, 0}};
  Arguments a;
  std::set<std::string> names;
  for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
    switch (c) {
      case k_dir: a.dir = optarg; break;
      case k_web: a.web = optarg; break;
      case k_bind: a.bind = optarg; break;
      case k_port: a.port = std::atoi(optarg); break;
      case k_results: a.what = "results"; break;
      case k_forget: a.what = "forget"; break;
      case k_pack: {
        // The name in the pupils' address: the file's own, made unique.
        const std::filesystem::path file(optarg);
        std::string name = file.stem().string();
        // "My quiz.toml" becomes My_quiz. serve puts the name into the address without escaping,
        // so only letters, digits, - and _ may remain.
        for (char& ch : name) {
          if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') ch = '_';
        }
        std::string unique = name;
        // insert fails on a name already taken: a second quiz becomes quiz-2, a third quiz-3.
        for (int n = 2; !names.insert(unique).second; ++n) unique = name + "-" + std::to_string(n);
        a.packs.emplace_back(unique, file);
        break;
      }
      default: fail("usage: kysymora-class --dir GAMEDIR [--web DIR --port N --bind ADDR --pack FILE... | --results | --forget]");
    }
  }
  if (a.dir.empty()) fail("kysymora-class needs --dir");
  // civetweb takes what it can of any text (999.1.1.1 as 231.1.1.1): only an address written
  // in full is let through. This civetweb is built without IPv6.
  in_addr address{};
  if (inet_pton(AF_INET, a.bind.c_str(), &address) != 1) {
    fail(filled(tr("--bind wants an IPv4 address of this machine, such as 192.168.1.20 or 127.0.0.1, not %s"), a.bind));
  }
  return a;
}

int serve(const Arguments& a, Store& store) {
  // Checked here and not in arguments, because the results and forget jobs need no web folder.
  if (a.web.empty()) fail(tr("there is no web folder to serve the class from: build it with \"sh tools/build.sh web\""));
  // Ctrl+C and a stop are waited for here; every thread the server starts inherits their block.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  // In a thread that left them open, a stop signal could end the process at once, past the closing
  // steps that follow sigwait.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGCHLD, SIG_IGN);  // the browser opener is never waited for
  // Writing to a connection the other end has closed then returns an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // Must be read before open_class, or a class just made could not be told from one left
  // unfinished.
  const std::vector<ClassRecord> before = store.classes();
  ClassRecord the_class = store.open_class();
  // If the last record is class 7 with no end time and open_class returns 7, it is resumed; if it
  // returns 8, the class is new.
  const bool resumed = !before.empty() && before.back().id == the_class.id && before.back().ended.empty();
  ServerOptions options;
  options.bind = a.bind;
  options.port = a.port;
  options.web_dir = a.web;
  options.packs = a.packs;
  options.csv_titles = csv_titles();
  std::unique_ptr<ClassServer> server;
  try {
    server = std::make_unique<ClassServer>(store, the_class, options);
  } catch (const std::exception& e) {
    // A class made moments ago is removed again when the server cannot start; a resumed one keeps
    // its answers.
    if (!resumed) store.forget_class(the_class.id);
    fail(filled(tr("the class server cannot listen on %s port %d (%s); choose another with --port N"), a.bind, a.port,
                std::string(e.what())));
  }
  const int port = server->port();
  std::string query = "/?class=" + the_class.code;
  for (const auto& [name, file] : a.packs) query += "&pack=" + name;

  if (resumed) say(filled(tr("Going on with the class %s started %s, which ended without Ctrl+C."), the_class.code, the_class.started));
  say(filled(tr("The class code is %s. The pupils open this address in a browser:"), the_class.code));
  const std::vector<std::string> hosts = addresses(a.bind);
  for (const std::string& host : hosts) say("  http://" + host + ":" + std::to_string(port) + query);
  say(tr("or read this code with a phone's camera:"));
  // The picture holds only the first address; any others are just in the printed list.
  for (const std::string& line : qr::terminal_lines(qr::modules("http://" + hosts.front() + ":" + std::to_string(port) + query),
                                                     qr::drawing_for_terminal())) {
    say(line);
  }
  const std::string board_host = a.bind == "0.0.0.0" ? "127.0.0.1" : a.bind;
  const std::string board = "http://" + board_host + ":" + std::to_string(port) + "/board/?key=" + the_class.secret;
  say(filled(tr("The board, for the teacher only (its address holds the secret): %s"), board));
  say(filled(tr("Ctrl+C ends the class; the answers stay in %s (kysymora --class-results prints them)."),
             store_file(a.dir).string()));
  // When stdout is not a terminal, the lines would otherwise sit in its buffer for as long as
  // sigwait sleeps.
  std::fflush(stdout);
  open_browser(board);

  int signal_number = 0;
  sigwait(&stop, &signal_number);
  // The destructor waits for the server's threads, so no answer can arrive after the class is
  // ended and counted, and the store is read here without the server's lock.
  server.reset();
  store.end_class(the_class.id);
  const auto answers = store.answers(the_class.id);
  const auto pupils = store.pupils(the_class.id);
  say(filled(tr("The class %s has ended."), the_class.code) + " " +
      filled(tr_n("%d answer is stored", "%d answers are stored", answers.size()), static_cast<int>(answers.size())) + ", " +
      filled(tr_n("from %d pupil.", "from %d pupils.", pupils.size()), static_cast<int>(pupils.size())));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  set_up_messages(KY_LOCALE_DIRS);
  const Arguments a = arguments(argc, argv);
  try {
    Store store(store_file(a.dir));
    if (a.what == "results") {
      const std::string csv = results_csv(store.answers(0), csv_titles());
      // Written by length, so a zero byte in the text would not cut it short.
      std::fwrite(csv.data(), 1, csv.size(), stdout);
      return 0;
    }
    if (a.what == "forget") {
      // Counted before the deletion, since afterwards there is nothing left to count.
      const auto classes = store.classes().size();
      store.forget_all();
      say(filled(tr_n("Deleted %d class and its answers.", "Deleted %d classes and their answers.", classes),
                 static_cast<int>(classes)));
      return 0;
    }
    return serve(a, store);
  } catch (const StoreError& e) {
    // Also reached when the store fails inside serve; the unwinding has then already stopped a
    // running server.
    fail(filled(tr("the classes' database %s cannot be used: %s"), store_file(a.dir).string(), std::string(e.what())));
  }
}
