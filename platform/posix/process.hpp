// The desktop's commands, apart from the program services for the tests of their bound, and the
// program a program file of the game directory stands for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/session.hpp"

namespace ky {

// The desktop's run_command: a child process, its output (the last 64 KiB of it) and its end
// waited for, but no longer than limit_ms; a command still running then is ended, and the
// program goes on as after its end. Nothing when it could not be started.
std::optional<std::string> run_command_within(const std::vector<std::string>& argv, int limit_ms);
// The program to start for a program file of the game directory. One that is a link into an
// installation is started from the session's own installation, where that has the program: a
// second installation started meanwhile has pointed the links at its programs, which this
// session never mixes with its own, and nobody but the installation's owner can change what
// runs. A program file of the player's own (no link) is started as it is.
std::filesystem::path own_program(const std::filesystem::path& file, const Session& s);
// The desktop's bound: the sounds the game starts last a second or two.
inline constexpr int k_command_limit_ms = 60'000;

}  // namespace ky
