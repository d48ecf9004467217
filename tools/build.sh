#!/bin/sh
# Sets up, builds and then plays or tests Kysymora on Debian 12.
#   sh tools/build.sh play [launcher options]   build and start the game
#   sh tools/build.sh test                      build and run every test
#   sh tools/build.sh bench                     build and run the benchmarks
#   sh tools/build.sh sanitize                  every test again under ASan and UBSan
#   sh tools/build.sh fuzz [seconds]            build the fuzzers and run each for a while
#   sh tools/build.sh sanitize-build|fuzz-build  only build those (CI builds them beside the tests)
#   sh tools/build.sh web                       build the web folder build/web/site
#   sh tools/build.sh serve [PORT]              build it and serve it on 127.0.0.1 (default 8330)
#   sh tools/build.sh web-bench                 measure the page in headless Chromium
#   sh tools/build.sh deb                       make the Debian package build-deb/kysymora_*.deb
set -eu

cd "$(dirname "$0")/.."

# What building and playing need from Debian.
play_packages="cmake ninja-build g++ pkg-config libpng-dev zlib1g-dev libsdl2-dev libncurses-dev
  libtomlplusplus-dev libutf8proc-dev console-setup-linux gettext
  libcivetweb-dev libsqlite3-dev libqrencode-dev nlohmann-json3-dev
  libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng"
# (civetweb, sqlite, qrencode and nlohmann-json for the class server kysymora-class: HTTP and
# WebSockets, the answers' database, the terminal's QR code, the channel's JSON; the last three
# for --speak: speech-dispatcher, its server and espeak-ng's Finnish voice.)
# What only the tests, the benchmarks, the sanitizer build and the fuzzers need besides.
test_packages="libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils x11-xkb-utils tmux
  libvoikko-dev voikko-fi locales clang libclang-rt-14-dev desktop-file-utils appstream groff-base man-db dpkg-dev
  emscripten node-terser chromium nodejs python3 zbar-tools"
# (emscripten, chromium, nodejs, npm and python3 only for the web folder and its test: the
# WebAssembly compiler, the browser the test drives with playwright-core, the little server;
# zbar-tools reads the class server's QR code back.)
# Node.js from elsewhere (nodesource's nodejs package) brings its own npm and conflicts with
# Debian's, so npm is installed only where there is no npm command yet.

what="${1:-play}"
[ $# -gt 0 ] && shift
packages="$play_packages"
case "$what" in
  play) ;;
  # The package needs what building needs, its tools and lintian, not the tests' toolchain;
  # and emscripten, for the web folder it carries for kysymora --class.
  deb) packages="$play_packages dpkg-dev lintian emscripten" ;;
  *) packages="$play_packages $test_packages" ;;
esac

# The package names its maintainer: asked before anything is installed or built.
if [ "$what" = deb ]; then
  maintainer="${KY_MAINTAINER:-}"
  if [ -z "$maintainer" ] && name="$(git config user.name)" && email="$(git config user.email)"; then
    maintainer="$name <$email>"
  fi
  if [ -z "$maintainer" ]; then
    echo "Name the package's maintainer: KY_MAINTAINER=\"Name <address>\" sh tools/build.sh deb" >&2
    exit 2
  fi
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ "$what" = play ] || command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "build.sh needs these Debian packages:$missing" >&2
      echo "There is no sudo here: install them as root (apt-get install$missing), or run build.sh as root." >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing:$missing"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi

# How many jobs build, test and fuzz at once: every core, or CMAKE_BUILD_PARALLEL_LEVEL where it
# is set (cmake --build reads it too), so that a shared machine can be asked to leave some.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# The sanitizers' settings for everything the sanitizer build and the fuzzers start. The
# suppressions cover leaks inside system libraries only.
sanitizer_environment() {
  export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
}

case "$what" in
  deb)
    # The package's programs linked with the system's libraries, as Debian wants them, in a
    # build of its own, with Debian's hardening (stack protector, fortified calls, read-only
    # relocations bound at start); its maintainer asked for above. lintian checks the package.
    export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    ldflags="$(dpkg-buildflags --get LDFLAGS)"
    cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKY_STATIC_PROGRAMS=OFF \
      -DKY_BUILD_TESTS=OFF -DKY_BUILD_BENCH=OFF -DKY_BUILD_WEB=ON "-DKY_MAINTAINER=$maintainer" \
      "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
    # The page's QR code library beside the packaged web folder, where npm is at hand.
    if command -v npm >/dev/null 2>&1 && [ ! -f build-deb/npm/node_modules/qrcode-generator/dist/qrcode.mjs ]; then
      npm install --prefix build-deb/npm --no-audit --no-fund --silent qrcode-generator@2.0.4 || true
    fi
    cmake --build build-deb
    rm -f build-deb/kysymora_*.deb
    (cd build-deb && cpack -G DEB >/dev/null)
    deb="$(ls build-deb/kysymora_*.deb)"
    lintian "$deb" || true
    echo "The package: $deb (install it with: apt-get install ./$deb)"
    exit ;;
  sanitize|sanitize-build)
    # gcc, as the ordinary build: the whole build and every test, the programs linked
    # dynamically to the sanitizer runtimes. -O1 with line tables only (-g1) is what the
    # reports need, a file and line for every frame, and builds in about half the time of
    # -O2 -g on two cores.
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKY_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DKY_STATIC_PROGRAMS=OFF -DKY_BUILD_BENCH=OFF >/dev/null
    cmake --build build-sanitize
    [ "$what" = sanitize-build ] && exit
    sanitizer_environment
    # Reports go to files, so that one from a program a test started counts even where the
    # test would not notice that program's failing.
    reports="$(pwd)/build-sanitize/sanitizer-reports"
    rm -rf "$reports"
    mkdir -p "$reports"
    export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan"
    status=0
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" || status=$?
    if [ -n "$(ls "$reports")" ]; then
      echo "Sanitizer reports, kept in build-sanitize/sanitizer-reports/:"
      cat "$reports"/*
      status=1
    fi
    exit "$status" ;;
  fuzz|fuzz-build)
    # clang's libFuzzer: only the fuzzers and the code they reach are built.
    CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKY_FUZZ=ON \
      -DKY_STATIC_PROGRAMS=OFF -DKY_BUILD_TESTS=OFF -DKY_BUILD_BENCH=OFF >/dev/null
    cmake --build build-fuzz --target ky_fuzzers
    [ "$what" = fuzz-build ] && exit
    sanitizer_environment
    # One fuzzer a core at a time; each has its seed corpus in fuzz/corpus/NAME/.
    ls fuzz/corpus | xargs -P "$jobs" -I NAME sh tools/fuzz.sh build-fuzz NAME "${1:-60}"
    exit ;;
esac

# Playing builds the game alone, which the play packages suffice for.
with_tests=ON
[ "$what" = play ] && with_tests=OFF
# The web folder for its test and for the commands that serve it.
with_web=$with_tests
[ "$what" = bench ] && with_web=OFF
# The page's QR code library from npm, which the web build puts beside the page.
if [ "$with_web" = ON ] || [ "$what" = web ] || [ "$what" = serve ]; then
  [ -f build/npm/node_modules/qrcode-generator/dist/qrcode.mjs ] ||
    npm install --prefix build/npm --no-audit --no-fund --silent qrcode-generator@2.0.4
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKY_BUILD_TESTS=$with_tests \
  -DKY_BUILD_BENCH=$with_tests -DKY_BUILD_WEB=$with_web >/dev/null
cmake --build build

# playwright-core from npm for the page's test: 1.61, the last that runs on Debian 12's Node 18.
install_playwright() {
  [ -d build/npm/node_modules/playwright-core ] ||
    npm install --prefix build/npm --no-audit --no-fund --silent playwright-core@1.61
  # An independent GIFT parser, for the test that reads every exported topic with it.
  [ -d build/npm/node_modules/gift-pegjs ] ||
    npm install --prefix build/npm --no-audit --no-fund --silent gift-pegjs@1.0.2
}

case "$what" in
  play) exec build/kysymora "$@" ;;
  test)
    # The page's test drives Debian's chromium through playwright-core, never a browser of its own.
    install_playwright
    # One test more than the jobs: the page's test, which runs a few of its cases at once and
    # mostly waits for the game's sounds, takes one place for its whole run.
    exec ctest --test-dir build --output-on-failure -j "$((jobs + 1))" ;;
  bench) exec build/bench/ky_bench "$@" ;;
  # The page in headless Chromium: its download, load time, idle processor time, key to frame.
  web-bench)
    install_playwright
    exec node bench/web_page.mjs build/web/site build/npm/node_modules ;;
  web) echo "The page and its programs: build/web/site/ (any static web server serves it)" ;;
  serve)
    port="${1:-8330}"
    echo "Kysymora: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops)"
    exec python3 -c '
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
handler = functools.partial(Quiet, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
' "$port" build/web/site ;;
  *) echo "usage: sh tools/build.sh play|test|bench|sanitize|fuzz|sanitize-build|fuzz-build|web|serve|web-bench|deb" >&2; exit 2 ;;
esac
