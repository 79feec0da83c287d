# The test command's skip guard: which tests a CTest run skipped, and whether that may pass.
# Sourced by scripts/build.sh, and by the guard's test over recorded CTest output.

# The skipped tests of the last CTest run, one "suite: test: reason" a line: whole suites that
# exited 77 (their "skipped: ..." line is the reason) and GoogleTest cases that called GTEST_SKIP.
# list_skips <LastTest.log> <ctest output>
list_skips() {
  awk '
    FNR == NR { if (match($0, /^[ \t]*[0-9]+ - .* \(Skipped\)$/)) { n = $0; sub(/^[ \t]*[0-9]+ - /, "", n);
                sub(/ \(Skipped\)$/, "", n); whole[n] = 1 } next }
    /^[0-9]+\/[0-9]+ Test: / { suite = $3; reason = ""; inskip = 0; next }
    suite in whole && /^skipped: / { print suite ": (the whole suite): " substr($0, 10); delete whole[suite]; next }
    /^[^ ]*:[0-9]+: Skipped$/ { inskip = 1; reason = ""; next }
    inskip && /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ { print suite ": " $4 ": " reason; inskip = 0; next }
    inskip { reason = reason (reason == "" ? "" : " ") $0 }
    END { for (n in whole) print n ": (the whole suite): no reason given" }
  ' "$2" "$1" 2>/dev/null
}

# Prints the count and every skip. On CI (CI=true) any skip fails the run, whatever its reason
# says: the test command installs and starts everything the tests need (the X server, SDL's
# window system, the private Firebird server), so a skip there is a test that should have run.
# report_skips <the lines of list_skips>; names $log, the run's whole output, when it fails.
report_skips() {
  local skips=$1
  [ -n "$skips" ] || return 0
  echo "  skipped: $(printf '%s\n' "$skips" | wc -l)"
  printf '%s\n' "$skips" | sed 's/^/    /'
  if [ "${CI:-}" = true ]; then
    echo "  failed: on CI every test must run, and the ones above were skipped."
    echo "The whole output is in ${log:-the CTest log}."
    exit 1
  fi
}
