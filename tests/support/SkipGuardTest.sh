#!/usr/bin/env bash
# The test command's skip guard over CTest output recorded from three runs: one that skipped
# nothing; one where tools were missing (a whole suite that exited 77 and a GoogleTest case);
# one where what the command starts did not start (SDL, with a reason over two lines, and the
# private Firebird server), whose reasons do not say "not installed". Each case checks the skips
# the guard lists and whether the run passes, on CI and off it.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/skips.sh"
records="$root/tests/support/skips"
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# check_listed <record> <expected lines...>: list_skips names exactly these skips.
check_listed() {
  local record=$1
  shift
  local expected actual
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  actual=$(list_skips "$records/$record/LastTest.log" "$records/$record/ctest.out" | sort)
  [ "$actual" = "$expected" ] ||
    fail "$record: list_skips gave"$'\n'"${actual:-(nothing)}"$'\n'"instead of"$'\n'"${expected:-(nothing)}"
}

check_listed clean
check_listed installed \
  "remote_tests: (the whole suite): /usr/sbin/firebird is not installed" \
  "window_tests: Stacking.PopupAbove: Xvfb or xwd not installed"
check_listed started \
  "sdl_tests: X11Errors.Survives: SDL could not start: No available video device second line" \
  "sdl_tests: Remote.Post: no Firebird server: run through data/with_firebird_server.sh"

# record, CI, the run's expected exit status: off CI a skip is reported and passes; on CI any skip
# fails, whatever its reason says.
while read -r record ci status; do
  out=$(CI=$ci; report_skips "$(list_skips "$records/$record/LastTest.log" "$records/$record/ctest.out")" 2>&1)
  got=$?
  [ "$got" = "$status" ] || fail "$record with CI=$ci: the guard exited $got, not $status:"$'\n'"$out"
done <<'CASES'
clean true 0
installed false 0
installed true 1
started false 0
started true 1
CASES

[ "$failures" -eq 0 ] && echo "the skip guard: every case passed"
[ "$failures" -eq 0 ]
