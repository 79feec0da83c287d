#!/usr/bin/env bash
# Sets up a Debian 12 machine for Lumetrix, builds it and either starts the program or runs
# every test. Usage: scripts/build.sh run [program arguments] | scripts/build.sh test
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-}
shift || true
jobs=$(nproc)

# The Debian packages the build and the tests need; only the missing ones are installed.
packages=(g++ clang libclang-rt-14-dev cmake ninja-build pkg-config git
          libgtest-dev libgmock-dev libbenchmark-dev uuid-dev zlib1g-dev libpcre2-dev libspdlog-dev nettle-dev
          libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-liberation2 libsdl2-dev libx11-dev
          xvfb xauth x11-apps xdotool firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-server firebird3.0-utils)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() {  # configure <dir> <cmake args...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
}

# Each target runs briefly from its seeds, with the libFuzzer options of fuzz/<name>.options
# (one a line, "#" comments) when it has them. Optimised as libFuzzer advises, or the large inputs
# some targets take would leave no time for anything else.
run_fuzzers() {
  configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DLUMETRIX_FUZZ=ON -DLUMETRIX_TESTS=OFF -DLUMETRIX_BENCH=OFF
  cmake --build build/fuzz --target fuzz_all -j "$jobs"
  local work
  work=$(mktemp -d)
  shopt -s nullglob
  for target in build/fuzz/fuzz/fuzz_*; do
    local name=${target##*/fuzz_}
    mkdir -p "$work/$name"
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/$name/"
    local options=()
    [ -f "fuzz/$name.options" ] && mapfile -t options < <(grep -v -e '^#' -e '^[[:space:]]*$' "fuzz/$name.options")
    echo "Fuzzing $name for a few seconds ${options[*]}"
    "$target" "${options[@]}" -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 "$work/$name" 2>"$work/$name.log" ||
      { tail -n 40 "$work/$name.log"; exit 1; }
  done
  rm -rf "$work"
}

case "$mode" in
  run)
    install_missing
    configure build/release -DCMAKE_BUILD_TYPE=Release -DLUMETRIX_TESTS=OFF -DLUMETRIX_BENCH=OFF
    cmake --build build/release --target lumetrix -j "$jobs"
    exec build/release/app/lumetrix "$@"
    ;;
  test)
    install_missing
    run_fuzzers
    # The threaded suites again under ThreadSanitizer.
    configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DLUMETRIX_SANITIZE=thread -DLUMETRIX_BENCH=OFF
    cmake --build build/tsan --target thread_tests -j "$jobs"
    (cd build/tsan && ctest -L threads --output-on-failure -j "$jobs" --no-tests=ignore)
    # The benchmarks, briefly, in a Release build, so every run prints them against their goals.
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DLUMETRIX_TESTS=OFF
    cmake --build build/bench --target ci_benchmarks -j "$jobs"
    for b in render edit memo grid virtuallist startup db; do "build/bench/bench/bench_$b" --benchmark_min_time=0.2; done
    # Everything under AddressSanitizer and UndefinedBehaviorSanitizer; its summary closes the run.
    configure build/debug -DCMAKE_BUILD_TYPE=Debug -DLUMETRIX_SANITIZE=address,undefined
    cmake --build build/debug -j "$jobs"
    (cd build/debug && ctest --output-on-failure -j "$jobs")
    ;;
  *)
    echo "usage: $0 run [program arguments] | $0 test" >&2
    exit 2
    ;;
esac
