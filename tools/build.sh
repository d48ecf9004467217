#!/bin/sh
# Sets up, builds and then plays or tests Kysymora on Debian 12.
#   sh tools/build.sh play [launcher options]   build and start the game
#   sh tools/build.sh test                      build and run every test
#   sh tools/build.sh bench                     build and run the benchmarks
set -eu

cd "$(dirname "$0")/.."

# What the build, the game and the tests need from Debian.
packages="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev
  console-setup-linux libsdl2-dev xvfb xdotool x11-apps x11-xkb-utils tmux libvoikko-dev voikko-fi
  libtomlplusplus-dev desktop-file-utils appstream groff-base man-db dpkg-dev"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing:$missing"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi

what="${1:-play}"
[ $# -gt 0 ] && shift

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

case "$what" in
  play) exec build/kysymora "$@" ;;
  test) exec ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
  bench) exec build/bench/ky_bench "$@" ;;
  *) echo "usage: sh tools/build.sh play|test|bench" >&2; exit 2 ;;
esac
