// The desktop's commands, apart from the program services for the tests of their bound.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ky {

// The desktop's run_command: a child process, its output (the last 64 KiB of it) and its end
// waited for, but no longer than limit_ms; a command still running then is ended, and the
// program goes on as after its end. Nothing when it could not be started.
std::optional<std::string> run_command_within(const std::vector<std::string>& argv, int limit_ms);
// The desktop's bound: the sounds the game starts last a second or two.
inline constexpr int k_command_limit_ms = 60'000;

}  // namespace ky
