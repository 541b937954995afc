#!/usr/bin/env bash
# Installs what is missing (make included), builds the release, ASan and TSan trees and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
exec make test
