// The class server: the web folder and the class channel (classroom/class_protocol.hpp) from
// one process, on civetweb. Civetweb rather than libwebsockets: it is one embedded library
// with both an HTTP file server and WebSockets behind a small C API, as Debian packages it
// (libcivetweb-dev); libwebsockets is an event loop of its own to drive, serves files only
// through its mounts and changes its API between releases. Civetweb gives every connection a
// worker thread, which for a class of 40 (or 200) is no cost, and so the store is reached
// under one lock.
//
// What it serves: the web folder's files for GET and HEAD only (405 otherwise), no directory
// listings, no path with "..", an encoded slash or backslash, or a link out of the folder; the
// teacher's packs under /packs/NAME.toml; /board/ (the board's page) and /results.csv only
// with the board's secret (?key=), compared in constant time; the WebSockets /class and
// /board.ws only from a page of the server's own origin.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classroom/store.hpp"

namespace ky::classroom {

struct ServerOptions {
  std::string bind = "0.0.0.0";
  int port = 8330;  // 0: any free port
  std::filesystem::path web_dir;
  // The teacher's packs: the name in the pupils' address and the file.
  std::vector<std::pair<std::string, std::filesystem::path>> packs;
  // The spreadsheet's header row, in the teacher's language.
  std::vector<std::string> csv_titles;
  // Connections at once from one address: a class of 40 behind one school NAT is 40 channels,
  // and while all 40 pages load at the same moment each browser opens up to 6 more for the
  // files: 280. Past it a new connection is cut off at once, so that one address can never
  // take all the worker threads (k_worker_threads in all).
  int connections_per_address = 280;
  // A connection that has neither made a request for a file nor joined the class (nor is the
  // board) by then is cut off: an idle flood holds its threads only that long.
  std::chrono::milliseconds idle = std::chrono::seconds(20);
};

class ClassServer {
 public:
  // Starts serving; throws std::runtime_error with civetweb's reason when it cannot (a port
  // in use, an address not of this machine).
  ClassServer(Store& store, ClassRecord the_class, ServerOptions options);
  ~ClassServer();
  ClassServer(const ClassServer&) = delete;
  ClassServer& operator=(const ClassServer&) = delete;

  [[nodiscard]] int port() const;
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ky::classroom
