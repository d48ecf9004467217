#include "frontend/key_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/files.hpp"
#include "console/keyscript.hpp"
#include "frontend/log_lines.hpp"
#include "i18n/messages.hpp"

namespace ky {

KeyRecord::~KeyRecord() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A game that ended with shots still held: the replay takes them at its last wait.
  for (const std::string& name : held_shots_) write("{SHOT " + name + "}");
}

std::string KeyRecord::open(const std::string& path, std::string_view date, std::optional<std::uint64_t> seed) {
  const std::lock_guard<std::mutex> lock(mutex_);
  int error = 0;
  std::FILE* f = open_own_file_anew(path, &error);
  if (f == nullptr) return filled(tr("cannot write the record file %s: %s"), path, own_file_refusal(error));
  // Written unbuffered, key by key, on a descriptor of its own.
  fd_.reset(::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0));
  std::fclose(f);
  if (!fd_.ok()) return filled(tr("cannot write the record file %s: %s"), path, std::strerror(errno));
  path_ = path;
  write("{DATE " + std::string(date) + "}" + (seed ? "{SEED " + std::to_string(*seed) + "}" : std::string()));
  return {};
}

void KeyRecord::taken(const remote::TakenKey& key) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!fd_.ok()) return;
  std::string text = key_script_text(key.key);
  if (text.empty()) return;  // a key no front end makes
  if (key.polled) {
    text = "{AHEAD}" + text;
  } else {
    std::string shots;
    for (const std::string& name : held_shots_) shots += "{SHOT " + name + "}";
    held_shots_.clear();
    text = shots + text;
  }
  write(text);
}

void KeyRecord::shot(std::string_view name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!fd_.ok()) return;
  held_shots_.emplace_back(name);
}

// Written at once, so that a game that is switched off or crashes leaves its keys so far.
void KeyRecord::write(const std::string& text) {
  if (!fd_.ok()) return;
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      log_line_once(filled(tr("kysymora: cannot write the record file %s: %s; the rest of the game is not recorded"),
                           path_, std::strerror(err)));
      fd_.reset();
      return;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace ky
