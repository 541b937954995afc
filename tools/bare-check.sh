#!/usr/bin/env bash
# bare-check.sh ROOT [REPO [BRANCH]]: tries the README's two commands in a bare Debian 12 made with
#   debootstrap --variant=minbase bookworm ROOT MIRROR
# as a new user would: only git and ca-certificates are added, the repository is cloned
# inside, then ./play.sh runs the game headless for a few seconds, then ./test.sh runs, and
# both run a second time, which must install and rebuild nothing.
# Run as root on the machine that made ROOT; the machine's apt sources and certificates are
# copied in so the root reaches the same registries. Prints each command's output and time.
set -euo pipefail
root="${1:?usage: tools/bare-check.sh ROOT [REPO [BRANCH]]}"
repo="${2:-$(dirname "$0")/..}"
branch="${3:-$(git -C "$repo" rev-parse --abbrev-ref HEAD)}"
# What a clone from the project's remote would give: the branch's commits, nothing uncommitted.
rm -rf "$root/origin.git"
git clone -q --bare --branch "$branch" "$repo" "$root/origin.git"

# The machine's sources replace the ones debootstrap wrote, or apt warns of each list twice.
if cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null; then
  rm -f "$root/etc/apt/sources.list"
fi
cp /etc/apt/apt.conf.d/* "$root/etc/apt/apt.conf.d/" 2>/dev/null || true
mkdir -p "$root/usr/local/share/ca-certificates"
cp /usr/local/share/ca-certificates/* "$root/usr/local/share/ca-certificates/" 2>/dev/null || true

for fs in proc sys dev dev/pts; do
  mountpoint -q "$root/$fs" || mount --bind "/$fs" "$root/$fs"
done
cleanup() {
  for fs in dev/pts dev sys proc; do umount -l "$root/$fs" 2>/dev/null || true; done
}
trap cleanup EXIT

inside() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM=dumb bash -c "$1"
}
inside 'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get install -y -qq --no-install-recommends git ca-certificates >/dev/null && update-ca-certificates >/dev/null'
inside 'rm -rf /root/velquor && git clone -q /origin.git /root/velquor'
# BARE_CPUS=0,1 pins every command to those cores, to time a smaller machine.
pin=""
[ -n "${BARE_CPUS:-}" ] && pin="taskset -c $BARE_CPUS"
run() {
  echo "== $1"
  local start=$SECONDS
  inside "cd /root/velquor && $pin $1"
  echo "== $1: $((SECONDS - start)) s"
}
run "./play.sh --headless --frames 150 --screenshot /root/play.png"
ls -l "$root/root/play.png"
run "./test.sh"
run "./test.sh"
run "./play.sh --headless --frames 30"
