// kysymora-share: the link that plays a question pack on the page, and its QR code, as
// `kysymora --share-pack FILE --site URL [--qr FILE.png]` asks for them (the launcher starts
// this program: the launcher is linked statically, and libqrencode comes as a shared library
// only). The pack is read and checked as --check-pack reads it; one with faults gets no link.
//
//   kysymora-share --site URL [--qr FILE.png] [--topic N] FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/cp437.hpp"
#include "console/message_text.hpp"
#include "i18n/messages.hpp"
#include "pack/pack.hpp"
#include "qr/terminal_qr.hpp"
#include "sharing/share_link.hpp"

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fputs(("kysymora: " + message + "\n").c_str(), stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  ky::set_up_messages(KY_LOCALE_DIRS);
  std::string site;
  std::string png;
  std::string file;
  int topic = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--site" && i + 1 < argc) {
      site = argv[++i];
    } else if (arg == "--qr" && i + 1 < argc) {
      png = argv[++i];
    } else if (arg == "--topic" && i + 1 < argc) {
      topic = std::atoi(argv[++i]);
    } else {
      file = arg;
    }
  }
  if (site.empty() || file.empty()) fail(ky::tr("--share-pack FILE needs the page's address: --site URL"));
  if (!site.starts_with("https://") && !site.starts_with("http://")) {
    fail(ky::filled(ky::tr("--site takes the page's address, https://..., not %s"), site));
  }
  const ky::PackReading r = ky::read_pack_file(file, topic);
  if (!r.pack) {
    std::fputs(ky::describe_faults(file, r.faults).c_str(), stderr);
    fail(ky::tr("no link for a pack with faults"));
  }
  std::fputs(ky::describe_warnings(file, r.warnings).c_str(), stderr);
  const ky::share::Link link = ky::share::link_to(site, *r.pack);
  if (link.qr_version == 0 || link.qr_version > ky::share::k_largest_qr_version) {
    fail(ky::filled(ky::tr("the pack is too long for a link that a phone reads reliably (%zu characters; a QR code "
                           "holds up to about 1,000): put the file in packs/ beside the page and share the address "
                           "%s?pack=NAME, or share fewer questions"),
                    link.address.size(), site.substr(0, site.find_first_of("?#"))));
  }
  std::printf("%s\n\n", link.address.c_str());
  for (const std::string& line : ky::qr::terminal_lines(link.qr, ky::qr::drawing_for_terminal())) {
    std::printf("%s\n", line.c_str());
  }
  std::printf("\n%s\n", ky::filled(ky::tr("%s: %zu characters, a QR code of version %d (%zu modules a side)"),
                                   ky::utf8_from_cp437(r.pack->single.name), link.address.size(), link.qr_version,
                                   link.qr.size() - 8)
                            .c_str());
  std::printf("%s\n", ky::tr("Whoever has the link can read the pack's answers: it carries the whole pack."));
  if (!png.empty() && !ky::share::write_qr_png(png, link.qr, 8)) {
    fail(ky::filled(ky::tr("cannot write the QR code into %s: %s"), png, std::strerror(errno)));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
