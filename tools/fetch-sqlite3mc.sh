#!/usr/bin/env bash
# fetch-sqlite3mc.sh PACKAGE SHA256 DEST: unpacks sqlite3.c and sqlite3.h of the
# pinned npm tarball into DEST, refusing a tarball with another checksum.
set -euo pipefail
package="$1"; want="$2"; dest="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! command -v npm >/dev/null 2>&1; then
  echo "fetch-sqlite3mc: npm is not installed (run tools/setup.sh)" >&2
  exit 1
fi
if ! (cd "$work" && npm pack --loglevel=error "$package" >/dev/null 2>npm.log); then
  # npm's own words name the cause (a certificate, a proxy, a refused connection); its stack frames do not.
  echo "fetch-sqlite3mc: 'npm pack $package' failed; npm said:" >&2
  grep -v '^npm error *at \|^npm error *[a-z]*: \|^npm error *[{}]\?$' "$work/npm.log" | sed 's/^/  /' >&2
  exit 1
fi
tarball="$(ls "$work"/*.tgz)"
have="$(sha256sum "$tarball" | cut -d' ' -f1)"
if [ "$have" != "$want" ]; then
  echo "fetch-sqlite3mc: checksum mismatch for $package ($have)" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dest"
mv "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" "$dest/"
