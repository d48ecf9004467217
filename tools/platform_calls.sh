#!/bin/sh
# Platform calls stay in the platform libraries: everything outside platform/ reaches processes,
# the environment, descriptors and sockets only through console/platform.hpp, the files'
# interface (console/files.hpp), the front end's transport (console/transport.hpp) and the
# launcher's platform header, so that a port (the browser) replaces platform/ alone. This check
# lists the C library calls that each object of the given archives and object files needs, and
# refuses the platform's.
#
# It is given the console core, the game (game/, the screen as plain text lines included, which
# the page's device runs too), the packs, the launcher with the front-end table it reads
# (frontend/front_end_kinds.cpp), the messages (i18n/) and kyplay, but not the rest of the front-end process
# (frontend/): that process is itself the desktop's platform around the programs, a window, a
# terminal and a speaker made of SDL, termios, signals and the socket, and every port brings
# its own in its place (the page's is frontend/web). Nor the build's tools, tests, benchmarks
# and fuzzers, which are no part of the game.
#   platform_calls.sh ARCHIVE|OBJECT...
set -u
forbidden='getenv setenv unsetenv putenv execv execve execvp fork vfork posix_spawn posix_spawnp system popen
  waitpid exit _exit _Exit chdir socket send recv poll fcntl pipe pipe2 open openat fsync isatty ioctl kill
  signal sigaction'
calls=''
for file in "$@"; do
  list=$(nm -u -A "$file") || exit 2
  # An archive's lines begin "ARCHIVE:OBJECT:", an object's "OBJECT:".
  calls="$calls
$(echo "$list" | awk -v lib="${file##*/}" '{ n = split($1, part, ":"); object = part[n - 1]; sub(".*/", "", object); print lib, object, $NF }')"
done
refused=$(echo "$calls" | while read -r lib object name; do
  for symbol in $forbidden; do
    [ "$name" = "$symbol" ] && echo "$lib: $object calls $symbol, a platform call outside the platform files"
  done
done)
[ -z "$refused" ] && exit 0
echo "$refused"
exit 1
