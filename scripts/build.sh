#!/usr/bin/env bash
# Sets up a Debian 12 machine for Lumetrix, builds it and either starts the program or runs
# every test. Usage: scripts/build.sh run [program arguments] | scripts/build.sh test
# Each stage prints one line; the full output of every stage goes to build/setup.log, which a
# failing stage names (and shows the end of).
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-}
shift || true
jobs=$(nproc)
log=build/setup.log
# list_skips and report_skips, which the skip guard's own test runs too.
. scripts/skips.sh

# The Debian packages the build and the tests need; only the missing ones are installed.
packages=(g++ clang libclang-rt-14-dev cmake ninja-build pkg-config git
          libgtest-dev libgmock-dev libbenchmark-dev uuid-dev zlib1g-dev libpcre2-dev libspdlog-dev nettle-dev
          libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-liberation2 libsdl2-dev libx11-dev
          xvfb xauth x11-apps x11-utils xdotool openbox firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-server firebird3.0-utils
          gsettings-desktop-schemas iproute2)

start_log() {
  mkdir -p build
  : >"$log"
}

# Names the log and shows its end; the caller exits.
report_failure() {
  echo "failed; the last lines of $log:"
  tail -n 30 "$log" | sed 's/^/  | /'
  echo "The whole output is in $log."
}

# stage <title> <command...>: runs the command with all its output in the log and prints one line.
stage() {
  local title=$1
  shift
  local started=$SECONDS
  printf '%s ... ' "$title"
  echo "=== $title" >>"$log"
  if "$@" >>"$log" 2>&1; then
    echo "done ($((SECONDS - started)) s)"
  else
    report_failure
    exit 1
  fi
}

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "packages ... all ${#packages[@]} installed"
    return
  fi
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  stage "packages: installing ${#missing[@]} (${missing[*]})" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive sh -c \
    'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' apt-get "${missing[@]}"
}

# The checking builds (fuzzing, sanitizers) keep only line tables (-g1): all that a sanitizer or
# fuzzer report needs, and quicker to build than full debugging information.
configure() {  # configure <dir> <cmake args...>
  local dir=$1
  shift
  stage "configure $dir" cmake -S . -B "$dir" -G Ninja -Wno-dev "$@"
}

# Each target runs briefly from its seeds, with the libFuzzer options of fuzz/<name>.options
# (one a line, "#" comments) when it has them. Optimised as libFuzzer advises, or the large inputs
# some targets take would leave no time for anything else.
fuzz_all() {
  local work
  work=$(mktemp -d)
  shopt -s nullglob
  for target in build/fuzz/fuzz/fuzz_*; do
    local name=${target##*/fuzz_}
    mkdir -p "$work/$name"
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/$name/"
    local options=()
    [ -f "fuzz/$name.options" ] && mapfile -t options < <(grep -v -e '^#' -e '^[[:space:]]*$' "fuzz/$name.options")
    echo "Fuzzing $name for ${FUZZ_SECONDS:-5} s ${options[*]}"
    "$target" "${options[@]}" -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 "$work/$name" ||
      { rm -rf "$work"; return 1; }
  done
  rm -rf "$work"
}

run_fuzzers() {
  configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    -DLUMETRIX_FUZZ=ON -DLUMETRIX_TESTS=OFF -DLUMETRIX_BENCH=OFF
  stage "build the fuzz targets" cmake --build build/fuzz --target fuzz_all -j "$jobs"
  stage "fuzz each target for ${FUZZ_SECONDS:-5} s" fuzz_all
}

# run_tests <title> <build dir> <ctest args...>: the suites, their summary line, and on a failure
# the failing tests.
run_tests() {
  local title=$1 dir=$2
  shift 2
  local out
  out=$(mktemp)
  local started=$SECONDS
  printf '%s ... ' "$title"
  echo "=== $title" >>"$log"
  if (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") >"$out" 2>&1; then
    cat "$out" >>"$log"
    echo "$(grep -E 'tests passed|No tests were found' "$out" | tail -n 1) ($((SECONDS - started)) s)"
    local skips
    skips=$(list_skips "$dir/Testing/Temporary/LastTest.log" "$out")
    rm -f "$out"
    report_skips "$skips"
  else
    cat "$out" >>"$log"
    echo "failed:"
    sed -n '/tests passed\|tests failed/,$p' "$out" | sed 's/^/  | /'
    rm -f "$out"
    echo "The whole output is in $log."
    exit 1
  fi
}

# Every benchmark, briefly; each prints its ratios against its goals after its table, and only
# those lines are shown here.
run_benchmarks() {
  local out goals
  out=$(mktemp)
  # Each benchmark adds a line per goal it printed ("met <goal>" or "missed <goal>"), counted at
  # the end. A missed goal does not fail the run: a shared machine's noise must not block one.
  goals=$(mktemp)
  export LUMETRIX_BENCH_GOALS="$goals"
  for b in numbers valueformats logger autotracking compression readers render edit memo grid virtuallist loginspector startup db; do
    echo "=== bench_$b" >>"$log"
    if ! "build/bench/bench/bench_$b" --benchmark_min_time=0.2 >"$out" 2>&1; then
      cat "$out" >>"$log"
      echo "bench_$b failed"
      rm -f "$out" "$goals"
      report_failure
      exit 1
    fi
    cat "$out" >>"$log"
    # The tables' colour codes are not wanted in the summary.
    sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E '\bgoal|\bratio|_BigO|_RMS' | sed 's/^/  /' || true
  done
  unset LUMETRIX_BENCH_GOALS
  local met total missed
  met=$(grep -c '^met ' "$goals" || true)
  total=$(grep -c -E '^(met|missed) ' "$goals" || true)
  missed=$(sed -n 's/^missed //p' "$goals" | paste -sd ';' - | sed 's/;/; /g')
  echo "benchmark goals: $met of $total met${missed:+; missed: $missed}" | tee -a "$log"
  rm -f "$out" "$goals"
}

case "$mode" in
  run)
    start_log
    install_missing
    configure build/release -DCMAKE_BUILD_TYPE=Release -DLUMETRIX_TESTS=OFF -DLUMETRIX_BENCH=OFF
    stage "build lumetrix" cmake --build build/release --target lumetrix -j "$jobs"
    exec build/release/app/lumetrix "$@"
    ;;
  test)
    start_log
    install_missing
    run_fuzzers
    # The threaded suites again under ThreadSanitizer.
    configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DLUMETRIX_SANITIZE=thread -DLUMETRIX_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1
    stage "build the threaded suites (ThreadSanitizer)" cmake --build build/tsan --target thread_tests -j "$jobs"
    run_tests "threaded suites under ThreadSanitizer" build/tsan -L threads --no-tests=ignore
    # The benchmarks, briefly, in a Release build, so every run prints them against their goals.
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DLUMETRIX_TESTS=OFF
    stage "build the benchmarks (Release)" cmake --build build/bench --target ci_benchmarks -j "$jobs"
    echo "benchmarks against their goals:"
    run_benchmarks
    # Everything under AddressSanitizer and UndefinedBehaviorSanitizer, but for the benchmarks,
    # which the Release build above has run; its summary closes the run.
    configure build/debug -DCMAKE_BUILD_TYPE=Debug -DLUMETRIX_SANITIZE=address,undefined -DLUMETRIX_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1
    stage "build everything (AddressSanitizer, UndefinedBehaviorSanitizer)" cmake --build build/debug -j "$jobs"
    run_tests "every suite" build/debug
    ;;
  *)
    echo "usage: $0 run [program arguments] | $0 test" >&2
    exit 2
    ;;
esac
