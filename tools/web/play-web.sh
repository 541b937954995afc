#!/usr/bin/env bash
# make play-web: serves build/web and the time service from one loopback address and prints it.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node tools/web/serve.js build/web build/release/tools/timed/velquor-timed "${WEB_PORT:-0}"
