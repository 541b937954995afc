#!/usr/bin/env bash
# Installs what is missing (make included), builds the game and starts it beside our time
# service. Flags go to the game: ./play.sh --size 1080x2160
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
make game
exec bash tools/play.sh build/release "$@"
