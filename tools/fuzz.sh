#!/usr/bin/env bash
# tools/fuzz.sh [SECONDS] [READER...]: builds the libFuzzer tree (build/fuzz) and runs
# each fuzz target for SECONDS (default $FUZZ_SECONDS, else 60), then prints the
# executions per second of each. FUZZ_JOBS targets run at once (default 1).
# The working corpus grows in build/fuzz/corpus/<reader>; it starts from the committed
# seeds and, when build/release has been built, from the asset pack. A crash input
# lands in build/fuzz/crashes/<reader>/: replay it with the target, fix the reader,
# and keep the input as fuzz/<reader>_fuzzer_seed_corpus/crash-<what>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-60}}"
shift || true
jobs="${FUZZ_JOBS:-1}"
build=build/fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "fuzz: installing clang"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}" >/dev/null

mapfile -t readers < "$build/fuzz/readers.txt"
[ $# -gt 0 ] && readers=("$@")

# Seeds from the built asset pack: every frame list, particle file and bitmap font the game ships.
pack=build/release/assets
pack_seeds() {
  [ -d "$pack" ] || return 0
  case "$1" in
    plist) find "$pack" -name '*.plist' ;;
    frames) grep -rl --include='*.plist' '<key>frames</key>' "$pack" || true ;;
    particles) grep -rl --include='*.plist' '<key>maxParticles</key>' "$pack" || true ;;
    fnt) find "$pack" -name '*.fnt' ;;
  esac
}

run_one() {
  local reader="$1" corpus="$build/corpus/$1" crashes="$build/crashes/$1" log="$build/logs/$1.log"
  mkdir -p "$corpus" "$crashes" "$build/logs"
  pack_seeds "$reader" | while read -r f; do cp -n "$f" "$corpus/pack-$(basename "$f")"; done
  local dict=()
  [ -f "fuzz/${reader}_fuzzer.dict" ] && dict=("-dict=fuzz/${reader}_fuzzer.dict")
  # stderr is closed for the engines' log lines; libFuzzer and the sanitizers keep a copy of it.
  if SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software \
     "$build/fuzz/${reader}_fuzzer" -max_total_time="$seconds" -close_fd_mask=2 -print_final_stats=1 \
       -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" "${dict[@]}" \
       "$corpus" "fuzz/${reader}_fuzzer_seed_corpus" >"$log" 2>&1; then
    echo ok >"$log.result"
  else
    echo CRASH >"$log.result"
  fi
}

echo "fuzz: ${#readers[@]} targets, ${seconds} s each, ${jobs} at once"
running=0
for reader in "${readers[@]}"; do
  run_one "$reader" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-14s %12s %10s %8s  %s\n' target executions exec/s corpus result
for reader in "${readers[@]}"; do
  log="$build/logs/$reader.log"
  execs=$(grep -so 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}' || true)
  rate=$(grep -so 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -1 | awk '{print $2}' || true)
  result=$(cat "$log.result" 2>/dev/null || echo "no result")
  printf '%-14s %12s %10s %8s  %s\n' "$reader" "${execs:-?}" "${rate:-?}" "$(ls "$build/corpus/$reader" | wc -l)" "$result"
  if [ "$result" != ok ]; then
    status=1
    grep -m1 -E 'ERROR: |runtime error|fuzz check failed' "$log" | sed 's/^/    /' || true
    ls -t "$build/crashes/$reader" | head -1 | sed "s|^|    input: $build/crashes/$reader/|"
  fi
done
exit $status
