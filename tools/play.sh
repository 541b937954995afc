#!/usr/bin/env bash
# make play: the game with our time service beside it.
# Usage: tools/play.sh BUILD_DIR [game arguments...]
set -uo pipefail

build="${1:?usage: tools/play.sh BUILD_DIR [args...]}"
shift

# The game asks the address it was built with, so the build's cache decides.
url=""
if [ -f "$build/CMakeCache.txt" ]; then
  url="$(sed -n 's/^VELQUOR_TIME_SERVICE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")"
fi
url="${url:-${VELQUOR_TIME_SERVICE_URL:-http://127.0.0.1:47123}}"

# True when something on the port answers a time request as our service does.
answers_time() {
  timeout 2 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" &&
    printf "GET /ntpjson/ HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" >&3 && grep -q "\"st\"" <&3' _ "$1" 2>/dev/null
}

# Only a plain-http address on this machine is ours to serve.
server_pid=""
if [[ "$url" =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?/?$ ]]; then
  port="${BASH_REMATCH[3]:-80}"
  timed="$build/tools/timed/velquor-timed"
  if [ -x "$timed" ]; then
    ready="$(mktemp)"
    "$timed" "$port" >"$ready" 2>&1 &
    server_pid=$!
    # Wait until it listens, so the first check of the game finds it.
    for _ in $(seq 50); do
      grep -q listening "$ready" && break
      if ! kill -0 "$server_pid" 2>/dev/null; then
        server_pid=""
        if answers_time "$port"; then
          echo "play: a time service already answers on port $port; using it" >&2
        else
          echo "play: $(cat "$ready"); the login bonus check will fail" >&2
        fi
        break
      fi
      sleep 0.05
    done
    rm -f "$ready"
  else
    echo "play: $timed is missing; the login bonus check will fail" >&2
  fi
else
  echo "play: time service $url is not local; not starting velquor-timed" >&2
fi

stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

"$build/host/velquor" "$@"
status=$?
stop_server
exit $status
