#!/usr/bin/env bash
# with_firebird_server.sh leaves nothing behind however it ends: the command exits or fails, the
# script gets SIGTERM, or SIGKILL as CTest sends on a time-out. In each case the command pauses
# the server first (a paused server heeds nothing until continued), and after a signal it stays,
# as a hung test program does. Then the command, the server and the run's folder are soon gone.
# Exits 77 (skipped) when the script skips.
set -euo pipefail
runner=$(dirname "$0")/with_firebird_server.sh
work=$(mktemp -d /tmp/lumetrix-fb-ends.XXXXXX)
# What a failed case left: its command, its server and its folder.
leftovers=()
trap 'for p in "${leftovers[@]}"; do kill -CONT "$p" || true; kill -KILL "$p" || true; done 2>/dev/null
      rm -rf "$work"' EXIT

# Gone, or a zombie (an orphan that init has not reaped yet).
alive() { [ -e "/proc/$1" ] && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]; }

failed=0
# The way the script ends, and the status it must end with.
for case in exit:0 fail:3 term:143 kill:137; do
  end=${case%:*} expected=${case#*:}
  status=0
  "$runner" bash -c '
    folder=${LUMETRIX_FB_CONTROL%/control}
    echo "$folder $(cat "$folder/fb.pid") $$" > "$0"
    "$LUMETRIX_FB_CONTROL" pause
    case $1 in
      exit) exit 0 ;;
      fail) exit 3 ;;
      term) kill -TERM $PPID; exec sleep 60 ;;
      kill) kill -KILL $PPID; exec sleep 60 ;;
    esac' "$work/$end" "$end" </dev/null >"$work/$end.out" 2>&1 || status=$?
  if [ "$status" -eq 77 ]; then cat "$work/$end.out"; exit 77; fi
  read -r folder server command < "$work/$end"
  leftovers+=("$command" "$server")
  [ "$status" -eq "$expected" ] || { echo "$end: the script ended with $status, not $expected" >&2; failed=1; }
  # Most often within a second; but a server that was paused and continued sometimes heeds SIGTERM
  # not at all and goes only by the SIGKILL after the control's grace of some 5 s (more when busy).
  deadline=$((SECONDS + 30))
  while { alive "$command" || alive "$server" || [ -e "$folder" ]; } && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  ! alive "$command" || { echo "$end: the command $command still runs" >&2; failed=1; }
  ! alive "$server" || { echo "$end: the server $server still runs ($(cut -d' ' -f3 "/proc/$server/stat"))" >&2; failed=1; }
  [ ! -e "$folder" ] || { echo "$end: the folder $folder is still there" >&2; failed=1; rm -rf "$folder"; }
done
[ "$failed" -eq 0 ] && echo "every end of the script took its server and folder with it"
exit "$failed"
