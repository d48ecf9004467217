// The launcher's options: one table (options.cpp) gives each option its name, its value, its
// line in --help and what it stores, so that the parser and the help text cannot drift apart.
// A new option is a field here and a row there; the front ends' options come from their own
// table, frontend/front_ends.def. Parsing follows the GNU conventions through glibc's
// getopt_long: --opt=value and --opt value, unambiguous abbreviations, -- ending the options.
// Every refusal is one line on standard error and exit status 2.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "console/session.hpp"

namespace ky::launcher {

struct Options {
  bool headless = false;
  std::vector<std::string_view> front_ends;  // the rows of frontend/front_ends.def chosen, each once
  FrontEndOptions front_end;                 // its kind is left to the launcher's choice
  std::string run;
  std::string keys;
  std::string shots;
  std::string date;  // "mm-dd-yyyy", checked to be a day a DOS clock can hold
  std::optional<std::uint64_t> seed;  // the seed of the question packs' draws
  std::string dir;
  std::vector<std::string> packs;  // FILE or NAME, each in the place of the topic it names
  std::vector<std::string> check_packs;  // FILE or NAME: check each, print the faults, exit
  int export_pack = 0;             // 1-4: write that built-in topic as a pack, exit
  std::string format;              // --format/--to: the format --export-pack and --convert-pack write
  std::string convert_pack;        // FILE or NAME: write it in --to's format (TOML unless given), exit
  std::string share_pack;          // FILE or NAME: print its link on --site and draw its QR code, exit
  std::string site;                // --site: the page's address a shared pack's link starts with
  std::string qr_png;              // --qr: where --share-pack writes the QR code as a PNG
  // --topic N after a pack: the place of a pack whose format names none (GIFT, Aiken, CSV),
  // by the pack's FILE or NAME as given.
  std::map<std::string, int> topics;
  std::string last_pack;  // the pack that a --topic places
  // The class server (kysymora-class): hold a class, print its results, or delete them all.
  enum class Class { none, serve, results, forget } class_server = Class::none;
  int port = 8330;
  std::string bind = "0.0.0.0";
};

// The options of this command line; prints --help or --version and exits, or refuses.
Options parse_options(int argc, char** argv);

// Prints "kysymora: MESSAGE" and exits with status 2.
using ky::fail;

}  // namespace ky::launcher
