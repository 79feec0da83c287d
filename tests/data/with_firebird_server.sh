#!/usr/bin/env bash
# Runs a command next to a private Firebird server: its own config, lock folder, security
# database, loopback port and database folder, all in a temporary folder that goes afterwards.
# The command finds the server through LUMETRIX_FB_REMOTE (a database path prefix such as
# "inet://127.0.0.1:3051//tmp/fb.x/db/") and LUMETRIX_FB_REMOTE_PASSWORD (SYSDBA's password), and
# may stop and start it through LUMETRIX_FB_CONTROL, a script taking one word: kill (SIGKILL, as
# a crash), start (again, on the same port and files, waiting until it answers; nothing while it
# runs), pause (SIGSTOP: it keeps its connections and answers nothing) or resume.
# However this script ends, SIGKILL included, the command, the server and the folder go with it.
# Exits 77 (skipped) when the server or its tools are not installed.
set -euo pipefail

for tool in /usr/sbin/firebird isql-fb fbsvcmgr fb_config ss setsid; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed" >&2; exit 77; }
done

PW=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
D=$(mktemp -d /tmp/lumetrix-fb.XXXXXX)

# Ends what the run started: the command's process group first (it may be starting the server
# again), then the server, then the folder. Safe to run twice.
cleanup() {
  local group
  if group=$(cat "$D/command.pgid" 2>/dev/null); then kill -KILL -- "-$group" 2>/dev/null || true; fi
  if [ -x "$D/control" ]; then "$D/control" stop || true; fi
  rm -rf "$D"
}
trap cleanup EXIT

# The state and the start time of a process, from /proc/PID/stat (after its name, which may hold
# blanks); nothing when it is gone.
state_and_start() {
  local stat fields
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  read -ra fields <<<"${stat##*) }"
  echo "${fields[0]} ${fields[19]}"
}
# The trap cannot run when this script is SIGKILLed (CTest's time-out), and the server, started in
# the background, is no child of this script. So a sentinel in a session of its own, outside this
# script's process tree, waits for this script to end and then cleans up too. It takes a zombie
# as ended (its parent may wait for the output the command still holds before reaping it) and
# checks the start time, so a later process with the same pid is not taken for this one.
read -r _ started <<<"$(state_and_start $$)"
D="$D" setsid -f bash -c "$(declare -f cleanup state_and_start)"'
  while read -r state start <<<"$(state_and_start "$0")" && [ "$start" = "$1" ] && [ "$state" != Z ]; do
    sleep 0.2
  done
  cleanup' "$$" "$started" </dev/null >/dev/null 2>&1

# A free loopback port: a busy one would not fail, the server would just retry quietly.
PORT=
for candidate in $(shuf -i 20000-45000 -n 50); do
  if ! ss -Hltn "sport = :$candidate" | grep -q .; then PORT=$candidate; break; fi
done
[ -n "$PORT" ] || { echo "no free port" >&2; exit 1; }

mkdir -p "$D/root/intl" "$D/lock" "$D/db"
# A copy, not a link: through a link the server cannot load the character sets.
cp "$(fb_config --intldir)/libfbintl.so" "$D/root/intl/"
cat > "$D/root/firebird.conf" <<CONF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $D/security3.fdb
DatabaseAccess = Restrict $D/db
ServerMode = Super
AuthServer = Srp256, Srp
UserManager = Srp
WireCrypt = Required
UdfAccess = None
CONF
printf 'security.db = %s/security3.fdb\n{\n  RemoteAccess = false\n}\n' "$D" > "$D/root/databases.conf"
printf "create database '%s' user 'SYSDBA';\ncreate user SYSDBA password '%s';\ncommit;\n" "$D/security3.fdb" "$PW" |
  FIREBIRD="$D/root" FIREBIRD_LOCK="$D/lock" isql-fb -q >/dev/null

# The server's control, for this script and the command. The server's pid is in $D/fb.pid; the
# server is not the control's child, so it is waited for by polling.
cat > "$D/control" <<CONTROL
#!/usr/bin/env bash
set -euo pipefail
pid=\$(cat "$D/fb.pid" 2>/dev/null || true)
# Gone, or a zombie no one has reaped yet (the server's parent, this script, has exited).
dead() { ! kill -0 "\$pid" 2>/dev/null || [ "\$(cut -d' ' -f3 "/proc/\$pid/stat" 2>/dev/null)" = Z ]; }
gone() { for _ in \$(seq 500); do dead && return 0; sleep 0.01; done; return 1; }
case "\${1:-}" in
  start)
    [ -n "\$pid" ] && ! dead && exit 0
    # In a process group of its own: the command's group is killed at the end, the server is
    # stopped through this control.
    set -m
    FIREBIRD="$D/root" FIREBIRD_LOCK="$D/lock" /usr/sbin/firebird </dev/null >/dev/null 2>&1 &
    pid=\$!
    set +m
    echo "\$pid" > "$D/fb.pid"
    for _ in \$(seq 500); do
      fbsvcmgr "127.0.0.1/$PORT:service_mgr" user SYSDBA password "$PW" info_server_version >/dev/null 2>&1 && break
      ! dead || { echo "the Firebird server did not start" >&2; exit 1; }
      sleep 0.01
    done
    ss -Hltnp "sport = :$PORT" | grep -q "pid=\$pid," || { echo "port $PORT is not our server's" >&2; exit 1; }
    ;;
  kill) [ -z "\$pid" ] || { kill -KILL "\$pid" 2>/dev/null || true; gone; rm -f "$D/fb.pid"; } ;;
  # SIGTERM is the clean stop; a server that started badly ignores it, so SIGKILL follows.
  stop)
    [ -n "\$pid" ] || exit 0
    kill -CONT "\$pid" 2>/dev/null || true
    kill -TERM "\$pid" 2>/dev/null || true
    gone || kill -KILL "\$pid" 2>/dev/null || true
    rm -f "$D/fb.pid"
    ;;
  pause) kill -STOP "\$pid" ;;
  resume) [ -z "\$pid" ] || kill -CONT "\$pid" 2>/dev/null || true ;;
  *) echo "usage: control start|kill|stop|pause|resume" >&2; exit 2 ;;
esac
CONTROL
chmod +x "$D/control"
"$D/control" start

# The command in a process group of its own, so that however the run ends the command goes too,
# with whatever it started, such as a control call under way.
set -m
LUMETRIX_FB_REMOTE="inet://127.0.0.1:$PORT/$D/db/" LUMETRIX_FB_REMOTE_PASSWORD="$PW" LUMETRIX_FB_CONTROL="$D/control" \
  "$@" &
command=$!
set +m
echo "$command" >"$D/command.pgid"
status=0
wait "$command" || status=$?
exit $status
