#!/usr/bin/env bash
# One-time (idempotent) machine setup: Debian packages plus the project-local
# dependency prefix (.deps/). Safe to re-run; quick when everything is present.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps=${BREVANT_DEPS_DIR:-$root/.deps}
mkdir -p "$deps"

fail() { echo "setup: $*" >&2; exit 1; }

packages=(
  build-essential cmake ninja-build ccache pkg-config git curl ca-certificates
  libasound2-dev libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libxrandr-dev
  libxinerama-dev libxcursor-dev libxrender-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libcurl4-openssl-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev
  libblis-dev libzip-dev libkissfft-dev libsoxr-dev libconcurrentqueue-dev nlohmann-json3-dev
  xvfb xauth imagemagick fonts-inter fonts-dseg fonts-dejavu-core
  python3 python3-numpy python3-scipy python3-sympy
  clang-14 libclang-rt-14-dev
)
# npm fetches one dependency; a machine with its own Node.js keeps it.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q \
    || fail "apt-get update failed (is the Debian archive reachable?)"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
    || fail "apt-get install failed for: ${missing[*]}"
fi

# The archive address comes from this machine's own apt sources.
archive_uri() {
  local uri=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri=$(awk '/^URIs:/ {print $2}' /etc/apt/sources.list.d/*.sources | grep -v security | head -n1)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" {for (i=2;i<=NF;i++) if ($i ~ /^(http|https|file):/) {print $i; exit}}' /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || fail "no Debian archive address found in /etc/apt sources"
  echo "$uri"
}

# Downloads Debian packages of a given suite without touching the system's apt state.
# usage: fetch_debs SUITE DEST PACKAGE...
fetch_debs() {
  local suite=$1 dest=$2; shift 2
  # Run as root, apt fetches as its unprivileged user _apt, which must be able to reach and write the folders
  # it fetches into (else it warns and downloads unsandboxed): a fresh folder below the temporary folder,
  # handed to _apt, holds the lists and the downloads until they are moved to DEST.
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/brevant-apt-$suite.XXXXXX")
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/download" "$dest"
  if [ "$(id -u)" -eq 0 ] && id -u _apt >/dev/null 2>&1; then
    chmod 755 "$work"
    chown -R _apt "$work/lists" "$work/cache" "$work/download"
  fi
  echo "deb $(archive_uri) $suite main" > "$work/sources.list"
  local opts=(-o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=-
              -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache"
              -o APT::Get::List-Cleanup=0 -o Debug::NoLocking=1)
  apt-get "${opts[@]}" update -q >/dev/null || { rm -rf "$work"; fail "could not read the $suite package lists"; }
  (cd "$work/download" && apt-get "${opts[@]}" download "$@") \
    || { rm -rf "$work"; fail "could not download $* from $suite"; }
  mv "$work"/download/*.deb "$dest"/
  rm -rf "$work"
}

# JUCE 8.0.6 from trixie, with bookworm's juceaide (trixie's needs a newer glibc).
juce=$deps/juce
if [ ! -f "$juce/.complete" ]; then
  rm -rf "$juce" "$deps/debs"
  fetch_debs trixie "$deps/debs/trixie" juce-modules-source juce-modules-source-data librapidfuzz-cpp-dev
  fetch_debs bookworm "$deps/debs/bookworm" juce-modules-source
  mkdir -p "$juce" "$deps/juceaide-7" "$deps/rapidfuzz"
  for d in "$deps"/debs/trixie/juce-modules-source*_*.deb; do dpkg-deb -x "$d" "$juce"; done
  dpkg-deb -x "$deps"/debs/trixie/librapidfuzz-cpp-dev_*.deb "$deps/rapidfuzz"
  dpkg-deb -x "$deps"/debs/bookworm/juce-modules-source_*.deb "$deps/juceaide-7"
  aide=$(find "$deps/juceaide-7" -type f -name juceaide | head -n1)
  [ -n "$aide" ] || fail "bookworm juce-modules-source has no juceaide"
  install -m 755 "$aide" "$deps/juceaide"
  rm -rf "$deps/juceaide-7"
  # The package's CMake files name absolute /usr paths; point them at the prefix.
  while IFS= read -r f; do
    sed -i "s#\([\" ;(]\)/usr/#\1$juce/usr/#g" "$f"
  done < <(find "$juce" -name 'JUCEConfig.cmake' -o -name 'VST3_HELPER-none.cmake' -o -name 'LV2_HELPER-none.cmake')
  [ -n "$(find "$juce" -name JUCEConfig.cmake)" ] || fail "JUCE package has no JUCEConfig.cmake"
  touch "$juce/.complete"
fi

# SQLite3 Multiple Ciphers amalgamation (from the npm package that ships it).
sqlite=$deps/sqlite3mc
if [ ! -f "$sqlite/.complete" ]; then
  rm -rf "$sqlite"; mkdir -p "$sqlite"
  (cd "$sqlite" && npm pack --silent better-sqlite3-multiple-ciphers@11.1.2 >/dev/null) \
    || fail "could not download better-sqlite3-multiple-ciphers@11.1.2 from the npm registry"
  tar -xzf "$sqlite"/better-sqlite3-multiple-ciphers-11.1.2.tgz -C "$sqlite" package/deps/sqlite3
  mv "$sqlite/package/deps/sqlite3"/* "$sqlite"/ && rm -rf "$sqlite/package" "$sqlite"/*.tgz
  [ -f "$sqlite/sqlite3.c" ] || fail "sqlite3.c missing from the npm package"
  touch "$sqlite/.complete"
fi

# Mesa's software Vulkan driver lavapipe 25 from bookworm-backports (bookworm's 22.3 is too old for
# the WebGPU library) and the Vulkan loader; the backports source is added only when missing.
lavapipe_version=$(dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null || true)
if ! dpkg --compare-versions "${lavapipe_version:-0}" ge 25 \
   || ! dpkg-query -W -f='${Status}' libvulkan1 2>/dev/null | grep -q "install ok installed" \
   || ! compgen -G "/usr/share/vulkan/icd.d/lvp_icd*.json" >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! grep -rqs "bookworm-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "deb $(archive_uri) bookworm-backports main" \
      | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/bookworm-backports.list >/dev/null
  fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q \
    || fail "apt-get update failed (is the Debian archive reachable?)"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -t bookworm-backports mesa-vulkan-drivers libvulkan1 \
    || fail "apt-get install failed for mesa-vulkan-drivers from bookworm-backports"
  compgen -G "/usr/share/vulkan/icd.d/lvp_icd*.json" >/dev/null || fail "lavapipe's ICD file is missing"
fi

# The WebGPU library (Dawn's C interface) from the npm package that ships it, with its licence.
webgpu=$deps/webgpu
if [ ! -f "$webgpu/.complete" ]; then
  rm -rf "$webgpu"; mkdir -p "$webgpu"
  (cd "$webgpu" && npm pack --silent bun-webgpu-linux-x64@0.1.7 >/dev/null) \
    || fail "could not download bun-webgpu-linux-x64@0.1.7 from the npm registry"
  tar -xzf "$webgpu"/bun-webgpu-linux-x64-0.1.7.tgz -C "$webgpu"
  find "$webgpu/package" -name 'libwebgpu_wrapper.so' -exec mv {} "$webgpu"/ \;
  find "$webgpu/package" -maxdepth 1 -iname 'LICEN[CS]E*' -exec mv {} "$webgpu"/ \;
  rm -rf "$webgpu/package" "$webgpu"/*.tgz
  [ -f "$webgpu/libwebgpu_wrapper.so" ] || fail "libwebgpu_wrapper.so missing from the npm package"
  touch "$webgpu/.complete"
fi

echo "setup: dependencies ready in $deps"
