/*
 * Reads the session from the environment on the first call of session() and returns that same
 * object from then on, so later changes to the variables go unnoticed. A variable that is not set
 * reads as an empty string.
 */
#include "console/session.hpp"

#include <cstdlib>

namespace ky {

namespace {
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

const Session& session() {
  static const Session s = [] {
    Session out;
    out.device = env(session_env::k_device);
    out.keys_path = env(session_env::k_keys);
    out.shots_dir = env(session_env::k_shots);
    out.date = env(session_env::k_date);
    out.key_pos = static_cast<std::size_t>(std::strtoull(env(session_env::k_key_pos).c_str(), nullptr, 10));
    out.keys_waiting = env(session_env::k_keys_waiting);
    const std::string fd = env(session_env::k_device_fd);
    // atoi would turn an empty string into 0, which is a real descriptor, so a missing socket is
    // told apart first.
    out.device_fd = fd.empty() ? -1 : std::atoi(fd.c_str());
    return out;
  }();
  return s;
}

}  // namespace ky
