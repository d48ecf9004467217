// What a program needs from the platform besides its device: the session it runs in, running
// a command, replacing itself by another program, and ending. The programs reach the platform
// only through this interface; its implementations are the platform files.
//
// The desktop build's implementation (platform/posix/process.cpp) is the default: the session
// travels in the environment, a command is a child process, and replacing the program is exec.
// A platform without exec (a browser page) defines platform_program_services() in its own
// platform file, or installs its services from its main before the program opens its device,
// and replaces a program in one of two ways:
//
//   - Each program is a module of its own: replace_program has the page start the file's
//     module with the next session and never returns, as exec does; the old module is dropped.
//   - All programs are entry points of one module: replace_program records the file and the
//     next session and returns `pending`. The console then leaves the running program by
//     throwing ProgramLeft, which unwinds to the entry point; the page's loop catches it
//     (run_program_entry below) and starts the recorded file's entry point with fresh state
//     and the recorded session. Code between the call and the entry point must therefore let
//     exceptions pass (the programs hold no state that outlives them but the session), and
//     the build needs exceptions (emscripten: -fexceptions). end_program then returns too, and
//     the console leaves the program the same way with the status.
//
// So a caller never assumes that these calls do not return; Console::replace_program and
// Console::end_program do not return to the screens on any platform.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/session.hpp"

namespace ky {

class ProgramServices {
 public:
  ProgramServices() = default;
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;
  virtual ~ProgramServices() = default;

  // How the launcher set up this run; every program of the chain sees the same, but for what
  // the one before it handed on.
  [[nodiscard]] virtual const Session& session() = 0;

  // Runs a program with its arguments (UTF-8), waits for it and returns what it printed;
  // nothing when it could not be started at all.
  virtual std::optional<std::string> run_command(const std::vector<std::string>& argv) = 0;

  enum class Replacement { failed, pending };
  // Starts the program file in place of this program, handing it `next` as its session.
  // Where the process is replaced, success does not return; `failed` means the file could not
  // be started (its reason in *error, an errno value, when error is given). `pending`: the
  // platform starts the file once this program has left (see above).
  virtual Replacement replace_program(const std::filesystem::path& file, const Session& next,
                                      int* error = nullptr) = 0;

  // Ends the program with the status. Where the process ends with it, this does not return.
  virtual void end_program(int status) = 0;

  // A program started by hand, outside any session: start it the way the player would have
  // (the desktop build starts it again through the launcher beside the shipped programs, in
  // the current directory). Never returns; refuses with a message where that is impossible.
  [[noreturn]] virtual void start_outside_session() = 0;
};

// The installed services, or else the platform's default.
ProgramServices& program_services();
// Installs the services for the rest of the process (a platform's main, a test); the object
// must outlive every program that runs.
void install_program_services(ProgramServices& services);
// The platform's default, defined by the platform file the build links.
ProgramServices& platform_program_services();

// The desktop's run_command: a child process, its output (the last 64 KiB of it) and its end
// waited for, but no longer than limit_ms; a command still running then is ended, and the
// program goes on as after its end. Nothing when it could not be started.
std::optional<std::string> run_command_within(const std::vector<std::string>& argv, int limit_ms);
// The desktop's bound: the sounds the game starts last a second or two.
inline constexpr int k_command_limit_ms = 60'000;

// Thrown by the console to leave the running program on a platform where replacing or ending
// it returns (see above); nothing in the programs catches it.
struct ProgramLeft {
  int status = 0;
};

// Ends the running program with the status: through the platform, or else by leaving it.
[[noreturn]] void leave_program(int status);

// Runs one program's entry point until it ends or leaves; its exit status.
template <typename Entry>
int run_program_entry(Entry&& entry) {
  try {
    entry();
    return 0;
  } catch (const ProgramLeft& left) {
    return left.status;
  }
}

}  // namespace ky
