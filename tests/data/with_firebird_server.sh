#!/usr/bin/env bash
# Runs a command next to a private Firebird server: its own config, lock folder, security
# database, loopback port and database folder, all in a temporary folder that goes afterwards.
# The command finds the server through LUMETRIX_FB_REMOTE (a database path prefix such as
# "inet://127.0.0.1:3051//tmp/fb.x/db/") and LUMETRIX_FB_REMOTE_PASSWORD (SYSDBA's password).
# Exits 77 (skipped) when the server or its tools are not installed.
set -euo pipefail

for tool in /usr/sbin/firebird isql-fb fbsvcmgr fb_config ss; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed" >&2; exit 77; }
done

PW=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
D=$(mktemp -d /tmp/lumetrix-fb.XXXXXX)
FBPID=
stop_fb() {  # SIGTERM is the clean stop; a server that started badly ignores it, so SIGKILL follows
  [ -n "${FBPID:-}" ] || return 0
  kill -TERM "$FBPID" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$FBPID" 2>/dev/null || break; sleep 0.01; done
  if kill -0 "$FBPID" 2>/dev/null; then kill -KILL "$FBPID"; fi
  wait "$FBPID" 2>/dev/null || true
  FBPID=
}
trap 'stop_fb; rm -rf "$D"' EXIT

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
FIREBIRD="$D/root" FIREBIRD_LOCK="$D/lock" /usr/sbin/firebird </dev/null >/dev/null 2>&1 &
FBPID=$!
for _ in $(seq 500); do
  fbsvcmgr "127.0.0.1/$PORT:service_mgr" user SYSDBA password "$PW" info_server_version >/dev/null 2>&1 && break
  kill -0 "$FBPID" 2>/dev/null || { echo "the Firebird server did not start" >&2; exit 1; }
  sleep 0.01
done
ss -Hltnp "sport = :$PORT" | grep -q "pid=$FBPID," || { echo "port $PORT is not our server's" >&2; exit 1; }

status=0
LUMETRIX_FB_REMOTE="inet://127.0.0.1:$PORT/$D/db/" LUMETRIX_FB_REMOTE_PASSWORD="$PW" "$@" || status=$?
exit $status
