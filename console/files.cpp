#include "console/files.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"

namespace ky {

std::string fs_name(std::string_view cp437_name) { return utf8_from_cp437(cp437_name); }

std::string fold_case(std::string_view cp437_name) { return upper_case(cp437_name); }

std::optional<std::filesystem::path> find_file(std::string_view cp437_name, const std::filesystem::path& dir) {
  // The exact spelling first: it is the common case and needs no directory scan.
  std::error_code ec;
  const std::filesystem::path exact = dir / fs_name(cp437_name);
  if (std::filesystem::exists(exact, ec)) return exact;
  const std::string wanted = fold_case(cp437_name);
  // Stepped with an error code: a directory that cannot be read on is as one without the file.
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = cp437_from_utf8(it->path().filename().string());
    if (name && fold_case(*name) == wanted) return dir / it->path().filename();
  }
  return std::nullopt;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes, int* error) {
  const std::unique_ptr<ByteSource> source = open_regular_file(file, error);
  if (!source) return std::nullopt;
  std::string bytes;
  // On the heap: the programs run in a small stack.
  std::vector<char> buf(65536);
  while (true) {
    const std::ptrdiff_t n = source->read(buf.data(), buf.size());
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      if (error) *error = n < 0 ? errno : EFBIG;
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.append(buf.data(), static_cast<std::size_t>(n));
  }
}

std::string_view write_error_message(int error) {
  switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Permission denied";
    case ENOENT:
      return "File not found";
    default:
      // A failing disk, a name the file system refuses and the like: the old system's word
      // for a file operation that failed for a reason of its own.
      return "Path/File access error";
  }
}

std::string own_file_refusal(int error) {
  switch (error) {
    case ELOOP: return tr("a link, which is not followed here: name the file itself");
    case ENODEV: return tr("not a regular file but a FIFO or a device");
    default: return std::strerror(error);
  }
}

}  // namespace ky
