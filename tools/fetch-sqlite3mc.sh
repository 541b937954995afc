#!/usr/bin/env bash
# fetch-sqlite3mc.sh PACKAGE SHA256 DEST: unpacks sqlite3.c and sqlite3.h of the
# pinned npm tarball into DEST, refusing a tarball with another checksum.
set -euo pipefail
package="$1"; want="$2"; dest="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null 2>npm.log) || { cat "$work/npm.log" >&2; exit 1; }
tarball="$(ls "$work"/*.tgz)"
have="$(sha256sum "$tarball" | cut -d' ' -f1)"
if [ "$have" != "$want" ]; then
  echo "fetch-sqlite3mc: checksum mismatch for $package ($have)" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dest"
mv "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$dest/"
