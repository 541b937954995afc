#!/usr/bin/env bash
# Builds the game and its tests for arm64 with Debian's cross compiler and runs
# the tests under qemu's user-mode emulator. Installs what is missing first.
# Build-time tools (the asset generator, the native half of the save exchange)
# come from the native tree build/release, building only those targets there.
#   JOBS   parallel compile jobs (default: the cores, at most 8)
#   TEST_JOBS  tests at once under the emulator (default 4)
#   CTEST_ARGS extra ctest arguments, for example "-R state"
set -euo pipefail
cd "$(dirname "$0")/.."

cores="$(nproc)"
JOBS="${JOBS:-$((cores < 8 ? cores : 8))}"
TEST_JOBS="${TEST_JOBS:-4}"
HOST_TREE=build/release
TREE=build/arm64
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
started=$(date +%s)
stamp() { echo "test-arm64: $1 ($(($(date +%s) - started)) s)"; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# --- what the cross build needs ------------------------------------------
# The :arm64 libraries must be the same versions as the native ones, so they
# come from the same mirror through multiarch.
ARM_DEV=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libpugixml-dev libcpp-httplib-dev libgtest-dev libgmock-dev
  libcairo2-dev)
# SDL2_mixer pulls in a JACK: take the one the native side has, or the two clash.
jack="$(dpkg-query -W -f='${Package} ${Status}\n' 'libjack*-dev' 2>/dev/null |
  awk '/install ok installed/ {print $1; exit}')"
[ -n "$jack" ] && ARM_DEV+=("${jack%%:*}")

missing=()
for p in crossbuild-essential-arm64; do installed "$p" || missing+=("$p"); done
installed qemu-user-static || installed qemu-user || missing+=(qemu-user-static)
for p in "${ARM_DEV[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-arm64: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  stamp "installed"
fi

# --- build-time tools, native ----------------------------------------------
[ -f "$HOST_TREE/CMakeCache.txt" ] || cmake --preset release >/dev/null
cmake --build "$HOST_TREE" -j "$JOBS" --target velquor-assetgen velquor-save-exchange
stamp "native tools built"

# --- the cross tree ------------------------------------------------------------
# Same passphrase as the native tree, or the two builds could not share a save.
passphrase="$(sed -n 's/^VELQUOR_DB_PASSPHRASE:STRING=//p' "$HOST_TREE/CMakeCache.txt")"
cmake -S . -B "$TREE" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELQUOR_BUILD_BENCH=OFF \
  -DVELQUOR_HOST_BUILD_DIR="$PWD/$HOST_TREE" \
  ${passphrase:+-DVELQUOR_DB_PASSPHRASE="$passphrase"} >/dev/null
cmake --build "$TREE" -j "$JOBS"
stamp "arm64 tree built"

# Tests that cannot pass under the emulator (the README says why): 100 kill-and-
# reopen rounds of a saving process within 20 s, and tests that re-execute their
# own arm64 program (the simulator's jobs and its sweep over jobs, the windowed run of
# the present test),
# which needs binfmt_misc.
NOT_UNDER_EMULATION='^(StoreCrashTest\.KilledWhileSavingLeavesOneWholeGeneration|SimTest\.ASeededRunGivesTheSameLinesTwiceAndOnAnyNumberOfJobs|SimTest\.RuleNumbersComeFromAFileAndASweepPrintsOneRowAValue|SimTest\.TwoSweepsPlayEveryPairOnce|SimTest\.UnlockVideosGiveTheVideoUnitAtTheFifthAndNeverBefore|WindowPresent\.TheWindowShowsTheKeptFrameAfterPartialFrames)$'
# The whole-binary runs (NAME.whole) leave the same cases out; a test's own
# --gtest_filter wins over the variable, so the single runs are unaffected.
export GTEST_FILTER='-StoreCrashTest.KilledWhileSavingLeavesOneWholeGeneration:SimTest.ASeededRunGivesTheSameLinesTwiceAndOnAnyNumberOfJobs:SimTest.RuleNumbersComeFromAFileAndASweepPrintsOneRowAValue:SimTest.TwoSweepsPlayEveryPairOnce:SimTest.UnlockVideosGiveTheVideoUnitAtTheFifthAndNeverBefore:WindowPresent.TheWindowShowsTheKeptFrameAfterPartialFrames'
# Emulation is several times slower than native: give each test more time.
# shellcheck disable=SC2086
ctest --test-dir "$TREE" -j "$TEST_JOBS" --output-on-failure --timeout 900 \
  -E "$NOT_UNDER_EMULATION" ${CTEST_ARGS:-}
stamp "arm64 tests passed"
