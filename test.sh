#!/usr/bin/env bash
# Installs what is missing, builds twice (Release: the program, the window tests and the benchmarks;
# Debug with ASan+UBSan: the core and every core test) and runs the tests of both, then builds the
# tests that run threads with ThreadSanitizer and runs them once more. Each tree's tests run while the
# next tree builds.
set -euo pipefail
cd "$(dirname "$0")"

# openbox: the window tests of what passes between the windows and the desktop (frames, their
# extents) start a window manager on their display, and are skipped without one.
packages=(cmake ninja-build pkg-config g++ libgtest-dev libgmock-dev libbenchmark-dev
  libpcap-dev libwiretap-dev libwsutil-dev libglib2.0-dev libzip-dev iproute2 zlib1g-dev
  libwxgtk3.2-dev xvfb xauth ieee-data locales tcpdump libcap2-bin dbus-daemon adwaita-icon-theme fonts-dejavu-core
  openbox)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The formatting tests compare texts under the American and German locales; skipped when missing.
for loc in en_US de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    localedef -i "$loc" -f UTF-8 "$loc.UTF-8" 2>/dev/null || echo "Locale $loc.UTF-8 unavailable: its tests are skipped"
  fi
done

jobs=$(nproc)
status=0
phase_start=$SECONDS
phase() {
  echo "== $1: $((SECONDS - phase_start)) s since the start"
}

# The three trees are configured first, so that a tree's build can start while another's tests run.
# Every tree builds without a warning: a warning fails its build (ZELNA_WERROR).
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DZELNA_WERROR=ON "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
}
mkdir -p build
# The Release tree of the tests builds without link-time optimisation: no test needs it, and the
# whole-program links of the program and every benchmark doubled its build on two cores. build/release
# (./run.sh, the benchmarks' figures) keeps it. The core's tests are built and run in the sanitizer
# tree only: compiling them a second time at -O3 was half of this tree's build on two cores.
# Its code is optimised lightly (-O1): the window tests need no more, and the benchmarks are only built
# here, so that they keep compiling; their figures come from build/release.
configure build/check -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE=OFF -DZELNA_CORE_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DZELNA_SANITIZE=ON -DZELNA_BUILD_BENCHMARKS=OFF
# Only the core and zelna_thread_tests (engine, names, capture to disk, queues, worker threads) are
# built here; they run under setarch -R, so that the kernel's address randomisation cannot stop
# ThreadSanitizer (see tests/CMakeLists.txt).
configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DZELNA_TSAN=ON -DZELNA_BUILD_BENCHMARKS=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

build() {
  cmake --build "$1" -j "$jobs"
  phase "$1 built"
}

# A tree's tests run in the background while the next tree builds: the window tests run one at a
# time and wait on the display much of the time, and the last tests of a tree leave cores idle.
# Their output is shown when they end.
tests_pid=""
tests_log=""
start_tests() {
  local dir=$1; shift
  tests_log="$dir.tests.log"
  ( "$@" ctest --test-dir "$dir" --output-on-failure -j "$jobs" >"$tests_log" 2>&1 ) &
  tests_pid=$!
}
finish_tests() {
  [ -n "$tests_pid" ] || return 0
  local rc=0
  wait "$tests_pid" || rc=$?
  cat "$tests_log"
  phase "tests of ${tests_log%.tests.log} ended"
  [ "$rc" -eq 0 ] || status=1
  tests_pid=""
}
trap 'if [ -n "$tests_pid" ]; then kill "$tests_pid" 2>/dev/null || true; fi' EXIT

build build/check
# The Release build also has the windowed program: its tests get a virtual display of their own.
# -noreset: by default the display server resets whenever its last client leaves, and a window test
# that starts during the reset cannot connect ("Unable to initialize GTK+").
start_tests build/check env NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x800x24 -noreset"
build build/asan
finish_tests
start_tests build/asan env
build build/tsan
finish_tests
start_tests build/tsan env
finish_tests
exit $status
