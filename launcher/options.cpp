/*
 * Turns the command line into an Options value. The table k_rows drives both sides: parse_options
 * builds getopt_long's option list from it and calls the matching row's apply function, while
 * print_help walks the same rows to lay out the help. Rows run in command-line order and write
 * into one Options, so a later option may overwrite an earlier one, and --topic relies on the
 * last_pack that an earlier pack option left. Bad input ends in fail, so parse_options returns
 * only when each argument was accepted. Arguments without an option are handled after all the
 * options.
 */
#include "launcher/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/dos_date.hpp"
#include "console/message_text.hpp"
#include "i18n/messages.hpp"
#include "pack/formats.hpp"
#include "quiz/topics.hpp"

namespace ky::launcher {

namespace {

// Declared ahead of the table because its rows call them, while print_help itself loops over the
// table.
[[noreturn]] void print_help();
[[noreturn]] void print_version();

// Checks the name but hands back the text unchanged; write_out in packs.cpp looks it up again and
// takes an empty one as TOML. Both --to and --format store the result in the same field, so the
// last one given counts.
std::string format_or_fail(const char* option, const char* value) {
  if (!format_named(value)) fail(filled(tr("%s takes toml, gift, aiken or csv, not %s"), option, value));
  return value;
}

int whole_number(const char* option, const char* value, int low, int high) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a failure here.
  errno = 0;
  const long n = std::strtol(value, &end, 10);
  // An end that has not moved means no digits, which covers the empty string; a character left
  // over refuses "16x". The range is tested while n is still a long, so the cast below cannot cut
  // a large number down to one that fits. For --scale, with 1 to 16, "16" passes and "17" is
  // refused.
  if (end == value || *end != '\0' || errno != 0 || n < low || n > high) {
    fail(filled(tr("%s wants a whole number from %d to %d, not %s"), option, low, high, value));
  }
  return static_cast<int>(n);
}

// One option. The table is constexpr, so its texts are stored untranslated and go through tr only
// when they are printed.
struct OptionRow {
  const char* name;   // the long name, without the dashes
  char short_name;    // a one-letter form, or 0
  // This also decides the parsing: with a non-null value getopt_long demands an argument, with
  // nullptr it refuses one.
  const char* value;  // the value's name in --help, or nullptr for a switch; translated
  const char* help;   // its text in --help, translated; '\n' starts a continuation line
  // A plain function pointer, so a row's lambda cannot capture anything; what it stores must go
  // through Options. A switch is called with a null value and must not read it.
  void (*apply)(Options&, const char* value);
};

// Keeps the order of first mention and drops repeats. The list holds views, not copies, so the
// name must outlive the Options; the table passes string literals, which do.
void choose_front_end(Options& o, std::string_view name) {
  if (std::find(o.front_ends.begin(), o.front_ends.end(), name) == o.front_ends.end()) o.front_ends.push_back(name);
}

// In the order of --help.
constexpr OptionRow k_rows[] = {
#define KY_FRONT_END(name, open, usable, missing, refusal, help) \
  {#name, 0, nullptr, help, [](Options& o, const char*) { choose_front_end(o, #name); }},
#include "frontend/front_ends.def"
#undef KY_FRONT_END
    {"fullscreen", 0, nullptr, KY_N_("start the window full screen (Alt+Enter toggles it)"),
     [](Options& o, const char*) { o.front_end.fullscreen = true; }},
    {"scale", 0, "N", KY_N_("the window's starting size, N times the screen (default: as large as fits)"),
     [](Options& o, const char* v) { o.front_end.scale = whole_number("--scale", v, 1, 16); }},
    {"integer-scale", 0, nullptr, KY_N_("scale the window only by whole multiples, with sharp pixels"),
     [](Options& o, const char*) { o.front_end.integer_scale = true; }},
    {"no-aspect", 0, nullptr, KY_N_("square pixels: 640x350 instead of the monitor's 4:3 picture"),
     [](Options& o, const char*) { o.front_end.no_aspect = true; }},
    {"bell", 0, nullptr, KY_N_("the terminal's bell rings at a wrong answer (the sound plays\n"
                               "on the machine the game runs on, not at the end of an SSH link)"),
     [](Options& o, const char*) { o.front_end.bell = true; }},
    {"plain-width", 0, "N", KY_N_("plain text: wrap the lines at words to N characters (a braille\n"
                                  "display's 40, say)"),
     [](Options& o, const char* v) { o.front_end.plain_width = whole_number("--plain-width", v, 10, 1000); }},
    {"steady", 0, nullptr, KY_N_("a steady picture: the cursor does not blink, and blinking text\n"
                                 "blinks for 5 seconds at most"),
     [](Options& o, const char*) { o.front_end.steady = true; }},
    {"speak", 0, nullptr, KY_N_("speak each new screen and the letters typed, in Finnish, through\n"
                                "the speech server (speech-dispatcher)"),
     [](Options& o, const char*) { o.front_end.speak = true; }},
    {"dir", 0, KY_N_("GAMEDIR"),
     KY_N_("the game directory (default: $XDG_DATA_HOME/kysymora);\n"
           "a new or empty one is filled with the shipped files"),
     [](Options& o, const char* v) { o.dir = v; }},
    {"run", 0, KY_N_("FILE"), KY_N_("start this program file of the game directory instead of kysf30.exe"),
     [](Options& o, const char* v) { o.run = v; }},
    {"date", 0, KY_N_("MM-DD-YYYY"), KY_N_("the date the programs see as today (1980 to 2099)"),
     [](Options& o, const char* v) {
       DosDate d;
       // A well-formed date whose day is past the month's end gets the more helpful message, with
       // the month's length: 02-30-2023 is told that month 02 has 28 days. Day 00 is left to the
       // general refusal below, since the length would not explain it.
       if (dos_date_fault(v) == DosDateFault::no_day && read_dos_date(v, d) && d.day >= 1) {
         fail(filled(tr("--date %s: there is no such day; month %02d of %d has %d days"), v, d.month, d.year,
                     days_in_month(d.month, d.year)));
       }
       const auto date = ky::session_kind::date::parse(v);
       if (!date) fail(ky::session_kind::date::malformed("--date", v));
       o.date = *date;
     }},
    {"record", 0, KY_N_("FILE"),
     KY_N_("write the keys of this game in the window or the terminal into\n"
           "FILE, as a key script that --headless --keys FILE replays"),
     [](Options& o, const char* v) { o.front_end.record = v; }},
    {"seed", 0, "N",
     KY_N_("draw the questions of a pack of more than ten by this seed, the\n"
           "same draws every run (for key scripts and tests)"),
     [](Options& o, const char* v) {
       const auto seed = ky::session_kind::seed::parse(v);
       if (!seed) fail(ky::session_kind::seed::malformed("--seed", v));
       o.seed = *seed;
     }},
    {"headless", 0, nullptr, KY_N_("no screen and no sound: keys from --keys, screens to --shots"),
     [](Options& o, const char*) { o.headless = true; }},
    {"keys", 0, KY_N_("FILE"), KY_N_("the key script of a headless run"), [](Options& o, const char* v) { o.keys = v; }},
    {"shots", 0, KY_N_("DIR"), KY_N_("where a headless run records its screens and events.log"),
     [](Options& o, const char* v) { o.shots = v; }},
    {"pack", 0, KY_N_("FILE|NAME"),
     KY_N_("play a question pack in the place of the topic it names (up to\n"
           "four times); NAME: the pack NAME.toml in packs/ of the game directory"),
     [](Options& o, const char* v) {
       // Tested before adding, so the fourth pack is accepted and the fifth refused. Packs named
       // without --pack come through this row too and count towards the four.
       if (o.packs.size() == 4) fail(tr("--pack: at most four packs, one for each topic"));
       o.packs.emplace_back(v);
       o.last_pack = v;
     }},
    {"check-pack", 0, KY_N_("FILE"),
     KY_N_("check a question pack (a FILE or NAME as for --pack; may be\n"
           "repeated), list every fault and warning, then exit"),
     [](Options& o, const char* v) {
       o.check_packs.emplace_back(v);
       o.last_pack = v;
     }},
    {"topic", 0, "N",
     KY_N_("after a pack of GIFT, Aiken or a spreadsheet: the topic (1-4)\n"
           "whose place it takes (else 1 for typed answers, 4 for options)"),
     [](Options& o, const char* v) {
       // The topic is filed under the pack's text exactly as typed, and topic_of_pack in packs.cpp
       // looks it up by that same text. So --pack a.gift --topic 3 stores 3 under "a.gift", and a
       // second --topic for that pack replaces the first.
       if (o.last_pack.empty()) fail(tr("--topic places the pack given before it: --pack FILE --topic N"));
       o.topics[o.last_pack] = whole_number("--topic", v, 1, static_cast<int>(k_topic_count));
     }},
    {"convert-pack", 0, KY_N_("SOURCE"),
     KY_N_("write a question pack of any format as TOML (or as --to says)\n"
           "to standard output, then exit"),
     [](Options& o, const char* v) {
       o.convert_pack = v;
       // Lets a following --topic apply to the pack being converted, as it does after --pack.
       o.last_pack = v;
     }},
    {"to", 0, KY_N_("FORMAT"), KY_N_("the format --convert-pack writes: toml, gift, aiken or csv"),
     [](Options& o, const char* v) { o.format = format_or_fail("--to", v); }},
    {"format", 0, KY_N_("FORMAT"), KY_N_("the format --export-pack writes: toml, gift, aiken or csv"),
     [](Options& o, const char* v) { o.format = format_or_fail("--format", v); }},
    {"share-pack", 0, KY_N_("FILE"),
     KY_N_("print the link that plays a question pack on the page at --site\n"
           "and draw its QR code, then exit"),
     [](Options& o, const char* v) {
       o.share_pack = v;
       o.last_pack = v;
     }},
    {"site", 0, KY_N_("URL"), KY_N_("the page's address for --share-pack (https://...)"),
     [](Options& o, const char* v) { o.site = v; }},
    {"qr", 0, KY_N_("FILE.png"), KY_N_("--share-pack also writes the QR code into this PNG file"),
     [](Options& o, const char* v) { o.qr_png = v; }},
    {"export-pack", 0, "N", KY_N_("write built-in topic N (1-4) as a question pack, then exit"),
     [](Options& o, const char* v) {
       // The range begins at 1, which leaves the field's initial 0 to mean that no export was
       // asked for.
       o.export_pack = whole_number("--export-pack", v, 1, static_cast<int>(k_topic_count));
     }},
    {"class", 0, nullptr,
     KY_N_("hold a class: serve the game to the pupils' browsers on this\n"
           "network and show their answers live on the teacher's board"),
     [](Options& o, const char*) { o.class_server = Options::Class::serve; }},
    {"port", 0, "N", KY_N_("the class server's port (default 8330)"),
     [](Options& o, const char* v) { o.port = whole_number("--port", v, 1, 65535); }},
    {"bind", 0, KY_N_("ADDR"), KY_N_("the class server's address (default: every address of this machine)"),
     [](Options& o, const char* v) { o.bind = v; }},
    {"class-results", 0, nullptr, KY_N_("print the answers of every class as a spreadsheet file (CSV), then exit"),
     [](Options& o, const char*) { o.class_server = Options::Class::results; }},
    {"class-forget", 0, nullptr, KY_N_("delete every class and its answers, then exit"),
     [](Options& o, const char*) { o.class_server = Options::Class::forget; }},
    {"help", 'h', nullptr, KY_N_("this text, then exit"), [](Options&, const char*) { print_help(); }},
    {"version", 0, nullptr, KY_N_("the version, then exit"), [](Options&, const char*) { print_version(); }},
};
constexpr int k_row_count = static_cast<int>(std::size(k_rows));
// getopt_long's value for row i; above every character, so that short options stay apart.
constexpr int k_first_value = 0x100;

// The columns --help fills: a terminal's 80, in any language. Widths count characters, not
// the bytes of their UTF-8.
constexpr std::size_t k_help_width = 80;
constexpr std::size_t k_help_column = 25;

// Each row becomes a left part padded to k_help_column, then its help text wrapped to k_help_width
// with continuation lines indented to the same column. "  --seed N " is 11 characters, so 14
// spaces bring it to 25.
void print_help() {
  std::string text = tr(
      "Usage: kysymora [options] [PACK.toml...]\n"
      "Starts Kysymora, the Finnish trivia quiz, in its game directory; each PACK\n"
      "given is played as with --pack.\n");
  text += '\n';
  const std::string indent(k_help_column, ' ');
  for (const OptionRow& row : k_rows) {
    std::string left = "  ";
    if (row.short_name != 0) left += std::string("-") + row.short_name + ", ";
    left += std::string("--") + row.name;
    if (row.value != nullptr) left += std::string(" ") + tr(row.value);
    left += ' ';
    // The test also guards the unsigned subtraction, which would wrap round for a longer left
    // part. Such a part, possible with a long translated value, keeps its single space, and the
    // help text starts where it ends.
    if (characters_of(left) < k_help_column) left.append(k_help_column - characters_of(left), ' ');
    text += left + wrapped_words(tr(row.help), k_help_width, characters_of(left), indent) + '\n';
  }
  text += '\n';
  text += wrapped_words(tr("In the window and the terminal F12 saves a screenshot into the game directory; closing\n"
                     "the window, or Ctrl+C in the terminal, switches the game off at once.\n"),
                        k_help_width) +
          '\n';
  std::fputs(text.c_str(), stdout);
  program_services().end_program(0);
}

void print_version() {
  // The version is joined to the text at compile time, so KY_VERSION has to be a string literal.
  std::fputs("kysymora " KY_VERSION "\n", stdout);
  program_services().end_program(0);
}

// The rows whose name begins with this text (what an abbreviation could mean).
std::string rows_beginning_with(std::string_view prefix, int& count) {
  std::string names;
  count = 0;
  for (const OptionRow& row : k_rows) {
    // A name shorter than the prefix yields itself whole from substr and so compares unequal. The
    // prefix "class-" finds class-results and class-forget, but not class.
    if (std::string_view(row.name).substr(0, prefix.size()) != prefix) continue;
    names += (count++ == 0 ? "--" : ", --");
    names += row.name;
  }
  return names;
}

}  // namespace

// Copies the table into getopt_long's form, applies options until none are left, then takes the
// remaining arguments as packs. It does not check whether options go together; that is left to the
// caller.
Options parse_options(int argc, char** argv) {
  std::vector<option> long_options;
  long_options.reserve(k_row_count + 1);
  std::string short_options = ":";  // ':' first: a missing value is told apart from an unknown option
  for (int i = 0; i < k_row_count; ++i) {
    const OptionRow& row = k_rows[i];
    // The null flag makes getopt_long return the last member, so row 0 comes back as 0x100, row 1
    // as 0x101, and row_of can subtract to find the row again.
    long_options.push_back({row.name, row.value != nullptr ? required_argument : no_argument, nullptr, k_first_value + i});
    if (row.short_name != 0) {
      short_options += row.short_name;
      if (row.value != nullptr) short_options += ':';
    }
  }
  // getopt_long has no length parameter and stops at an entry of zeros, which must therefore stay
  // last.
  long_options.push_back({nullptr, 0, nullptr, 0});

  Options o;
  opterr = 0;  // the messages below, one line each
  for (;;) {
    const int c = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr);
    if (c == -1) break;
    // What was typed, up to any "=value".
    const std::string typed = std::string(argv[optind - 1]).substr(0, std::string_view(argv[optind - 1]).find('='));
    // Maps either kind of getopt value, a long option's number or a short option's letter, to its
    // row. Rows without a letter hold 0 there and are skipped, so an optopt of 0 matches none of
    // them.
    auto row_of = [&](int value) -> const OptionRow* {
      if (value >= k_first_value && value < k_first_value + k_row_count) return &k_rows[value - k_first_value];
      for (const OptionRow& row : k_rows) {
        if (row.short_name != 0 && row.short_name == value) return &row;
      }
      return nullptr;
    };
    // Reached only when the command line ends after the option. In "--scale --bell" the second
    // word is taken as the value, and whole_number refuses it.
    if (c == ':') {
      const OptionRow* row = row_of(optopt);
      fail(filled(tr("%s needs a value (see --help)"), row != nullptr ? std::string("--") + row->name : typed));
    }
    if (c == '?') {
      // For a known switch given a value, as in --bell=1, getopt_long reports '?' with that
      // option's own number in optopt. An unknown letter leaves the letter there, and an unknown
      // or ambiguous long name leaves 0, so the three cases are tested in this order.
      if (const OptionRow* row = row_of(optopt); row != nullptr) {
        fail(filled(tr("--%s takes no value (see --help)"), row->name));
      }
      if (optopt != 0) fail(filled(tr("unknown option -%c (see --help)"), static_cast<char>(optopt)));
      int count = 0;
      const std::string candidates =
          typed.size() > 2 && typed.starts_with("--") ? rows_beginning_with(typed.substr(2), count) : std::string();
      if (count > 1) fail(filled(tr("option %s is ambiguous: %s (see --help)"), typed, candidates));
      fail(filled(tr("unknown option %s (see --help)"), typed));
    }
    const OptionRow* row = row_of(c);
    if (row == nullptr) fail(filled(tr("unknown option %s (see --help)"), typed));
    // A row that prints and exits, such as --help, does so at once: the options before it have
    // been checked, those after it have not.
    row->apply(o, optarg);
  }
  // A pack file named without an option, as a file manager or the desktop entry opens one:
  // the same as --pack. Anything else is a slip on the command line.
  for (; optind < argc; ++optind) {
    // getopt_long moves such arguments behind the options, so optind now points at the first of
    // them. The ending is matched exactly, so a pack of another format needs --pack.
    if (!std::string_view(argv[optind]).ends_with(".toml")) {
      fail(filled(tr("unexpected argument %s (see --help)"), argv[optind]));
    }
    // Goes through the table's own row, so the limit of four packs holds here as well.
    for (const OptionRow& row : k_rows) {
      if (std::string_view(row.name) == "pack") row.apply(o, argv[optind]);
    }
  }
  return o;
}

}  // namespace ky::launcher
