#!/bin/sh
# Platform calls stay in the platform files: the game and the console core reach processes,
# the environment and descriptors only through console/platform.hpp and the files'
# own interface, so that a port (the browser) replaces those files alone. This check lists
# the C library calls that each object of the given archives needs and refuses the platform's
# outside the files allowed them.
#   platform_calls.sh ARCHIVE...
set -u
# The objects that are the desktop platform.
allowed='remote.cpp.o'
forbidden='getenv setenv unsetenv putenv execv execve execvp fork vfork posix_spawn posix_spawnp system popen
  waitpid exit _exit _Exit chdir socket send recv poll fcntl pipe pipe2 open openat fsync isatty ioctl kill
  signal sigaction'
calls=''
for archive in "$@"; do
  list=$(nm -u -A "$archive") || exit 2
  calls="$calls
$(echo "$list" | awk -v lib="${archive##*/}" '{ n = split($1, part, ":"); print lib, part[n - 1], $NF }')"
done
refused=$(echo "$calls" | while read -r lib object name; do
  case " $allowed " in *" $object "*) continue ;; esac
  for symbol in $forbidden; do
    [ "$name" = "$symbol" ] && echo "$lib: $object calls $symbol, a platform call outside the platform files"
  done
done)
[ -z "$refused" ] && exit 0
echo "$refused"
exit 1
