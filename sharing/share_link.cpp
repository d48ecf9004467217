/*
 * Turns a question pack into a web address and its QR code. link_to drives the way out: pack to
 * GIFT text, raw deflate, base64url, address, QR modules, which write_qr_png can then save.
 * text_of_fragment runs the encoding backwards and gives nullopt at the first step that fails.
 */
#include "sharing/share_link.hpp"

#include <png.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "console/cp437.hpp"
#include "pack/formats.hpp"
#include "qr/terminal_qr.hpp"

namespace ky::share {

namespace {

constexpr std::string_view k_base64url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string deflated(std::string_view text) {
  z_stream z{};
  // Raw deflate (negative window bits): what the browser's DecompressionStream("deflate-raw")
  // takes, six bytes shorter than zlib's wrapped form.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives room for the worst case, so a single call with Z_FINISH can complete the
  // stream.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END ? out : std::string();
}

std::optional<std::string> inflated(std::string_view bytes) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  std::string out;
  char buffer[4096];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  // The size is tested before each chunk, so the output never exceeds k_largest_pack by more than
  // one buffer, however far a small input expands. A stream unfinished at that point, or input cut
  // short, gives nullopt below.
  while (status == Z_OK && out.size() <= k_largest_pack) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

std::string carried_text(const Pack& pack) {
  std::vector<std::string> lost;
  std::string text = write_gift(contents_of(pack), lost);
  // The header's words are for a teacher who opens the file; the link leaves them out.
  const std::size_t body = text.find("\n\n");
  return body == std::string::npos ? text : text.substr(body + 2);
}

std::string fragment_of(std::string_view text) {
  const std::string bytes = deflated(text);
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += k_base64url[(bits >> count) & 63];
    }
  }
  // Two or four bits can be left over; they fill the top of a last character, without "=" padding.
  // The single byte 0x4D gives 19, then 16: "TQ".
  if (count > 0) out += k_base64url[(bits << (6 - count)) & 63];
  return "pack=" + out;
}

std::optional<std::string> text_of_fragment(std::string_view fragment) {
  if (!fragment.starts_with("pack=")) return std::nullopt;
  fragment.remove_prefix(5);
  fragment = fragment.substr(0, fragment.find('&'));
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : fragment) {
    const std::size_t value = k_base64url.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 255);
    }
  }
  // Fewer than eight bits left over are dropped: "TQ" holds 12, and the first eight make 0x4D
  // again.
  return inflated(bytes);
}

Link link_to(std::string_view site, const Pack& pack) {
  Link link;
  // The pack's name as the file's, which the page names the pack by in its words.
  std::string name;
  for (const char c : utf8_from_cp437(pack.single.name) + ".gift") {
    const auto b = static_cast<unsigned char>(c);
    // Other bytes are percent-encoded, so an "&" in the name cannot start another field, and "ä",
    // two bytes in UTF-8, becomes "%C3%A4".
    if (b < 0x80 && (std::isalnum(b) != 0 || c == '.' || c == '-' || c == '_')) {
      name += c;
    } else {
      static constexpr char k_hex[] = "0123456789ABCDEF";
      name += std::string{'%', k_hex[b >> 4], k_hex[b & 15]};
    }
  }
  link.address = std::string(site.substr(0, site.find('#'))) + "#" + fragment_of(carried_text(pack)) + "&name=" + name;
  link.qr = qr::modules(link.address);
  // The modules of a side are 17 and four a version, and the quiet zone's four on each side.
  if (!link.qr.empty()) link.qr_version = (static_cast<int>(link.qr.size()) - 8 - 17) / 4;
  return link;
}

bool write_qr_png(const std::string& path, const std::vector<std::vector<bool>>& modules, int scale) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file || modules.empty()) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports a later error by jumping back here, so this branch also cleans up after failed
  // writes. The null test comes first because png_jmpbuf needs a valid png.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const auto side = static_cast<png_uint_32>(modules.size() * static_cast<std::size_t>(scale));
  png_init_io(png, file.get());
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(side);
  for (const std::vector<bool>& modules_row : modules) {
    // At scale 8, pixels 0 to 7 show module 0; a set module is black. Writing the row scale times
    // makes each module square.
    for (std::size_t x = 0; x < side; ++x) row[x] = modules_row[x / static_cast<std::size_t>(scale)] ? 0 : 255;
    for (int i = 0; i < scale; ++i) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Flushing here brings out buffered write errors, which the automatic fclose would discard.
  return std::fflush(file.get()) == 0;
}

}  // namespace ky::share
