// A pack carried in the page's address: the link that plays it, for a teacher to hand the class
// on a board or a chat. The pack goes into the address's fragment (#pack=...), which a browser
// never sends to a server: written as GIFT with the game's comment lines (pack/write_gift.cpp),
// which holds all of a pack, compressed (raw deflate, zlib) and in base64url. The page reads it
// back with the desktop's reader (frontend/web/page/packs.js). Whoever has the link can read
// the answers: it is the pack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.hpp"

namespace ky::share {

// The pack's text as the link carries it, and that text in the fragment's form and back.
std::string carried_text(const Pack& pack);
std::string fragment_of(std::string_view text);
std::optional<std::string> text_of_fragment(std::string_view fragment);  // "pack=DATA", "&..." after it

// A QR code of a link stays reliable to read off a screen or paper with a phone up to this
// version (117 modules a side, at error correction M about 1,000 characters); a longer link is
// refused with advice.
inline constexpr int k_largest_qr_version = 25;

struct Link {
  std::string address;                  // the page's address, "#pack=", the pack and "&name=NAME.gift"
  std::vector<std::vector<bool>> qr;    // its QR code's modules with the quiet zone; empty: none fits
  int qr_version = 0;                   // 1-40; 0 when no QR code holds the link
};
Link link_to(std::string_view site, const Pack& pack);

// Writes the QR code as a PNG, each module `scale` pixels a side; false if it cannot.
bool write_qr_png(const std::string& path, const std::vector<std::vector<bool>>& modules, int scale);

}  // namespace ky::share
