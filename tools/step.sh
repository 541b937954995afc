#!/usr/bin/env bash
# step.sh [--show REGEX] LOG LABEL COMMAND...: runs COMMAND with its output in LOG, so a build
# fits on a screen. Prints LABEL and how long it took; with --show, also the log lines that
# match REGEX (a test run's summary). On failure prints the end of the log (all of it in CI).
set -uo pipefail
show=""
if [ "${1:-}" = "--show" ]; then
  show="$2"
  shift 2
fi
log="$1"; label="$2"; shift 2
mkdir -p "$(dirname "$log")"
start=$SECONDS
printf '%s ... ' "$label"
"$@" >"$log" 2>&1
status=$?
if [ $status -eq 0 ]; then
  echo "done ($((SECONDS - start)) s)"
  [ -n "$show" ] && grep -E "$show" "$log"
  exit 0
fi
echo "FAILED ($((SECONDS - start)) s, exit $status); log: $log"
if [ "${CI:-}" = "true" ]; then
  cat "$log"
else
  tail -n 60 "$log"
  echo "(the last 60 lines; the whole log is $log)"
fi
exit $status
