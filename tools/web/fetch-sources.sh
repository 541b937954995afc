#!/usr/bin/env bash
# Fetches the pinned Debian source packages of the libraries the browser build links, into DEST.
# The deb-src entry is made at run time from the machine's own package sources, in a sources
# file and list folder of our own, so the machine's apt state is left as it was.
set -euo pipefail
DEST=${1:?usage: fetch-sources.sh DEST}
mkdir -p "$DEST"
DEST=$(cd "$DEST" && pwd)

# name=version: the source package and the upstream version our build scripts were written for.
PINNED=(libsdl2=2.26.5 libsdl2-image=2.6.3 libsdl2-ttf=2.20.1 libsdl2-mixer=2.6.2
        freetype=2.12.1 libpng1.6=1.6.39 zlib=1.2.13 pugixml=1.13)

have_all=1
for p in "${PINNED[@]}"; do
  [ -f "$DEST/${p%%=*}.stamp" ] || have_all=0
done
[ $have_all -eq 1 ] && exit 0

APT="$DEST/apt"
mkdir -p "$APT/lists/partial"
src=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # Each deb stanza becomes a deb-src stanza with the same URIs, suites and key.
  src+=$(awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f")
  src+=$'\n\n'
done
if [ -z "$src" ] && [ -f /etc/apt/sources.list ]; then
  src=$(grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' || true)
  printf '%s\n' "$src" > "$APT/sources.list"
  srcopt=(-o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/nonexistent)
else
  mkdir -p "$APT/parts"
  printf '%s\n' "$src" > "$APT/parts/web-src.sources"
  srcopt=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/parts")
fi
opts=("${srcopt[@]}" -o Dir::State::Lists="$APT/lists" -o APT::Sandbox::User=root)
apt-get "${opts[@]}" update -qq
cd "$DEST"
for p in "${PINNED[@]}"; do
  name=${p%%=*} version=${p#*=}
  [ -f "$name.stamp" ] && continue
  apt-get "${opts[@]}" source -qq --download-only "$name" >/dev/null
  dsc=$(ls "${name}"_"${version}"*.dsc 2>/dev/null | head -1 || true)
  if [ -z "$dsc" ]; then
    echo "fetch-sources: $name is not at version $version in the package sources:" >&2
    ls "${name}"_*.dsc >&2 || true
    exit 1
  fi
  rm -rf "$name"
  dpkg-source --no-check -x "$dsc" "$name" >/dev/null
  touch "$name.stamp"
done
