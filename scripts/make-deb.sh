#!/usr/bin/env bash
# Makes the Debian package kurvanta_<version>_<arch>.deb in a build folder of its own (default
# build-deb): the build for /usr with Debian's hardening flags and libpng and zlib linked shared,
# then cpack -G DEB, which strips the programs and works out their dependencies. Prints the
# package's path.
# Needs the packages of scripts/packages-run.txt (bash scripts/setup.sh installs them).
#   usage: bash scripts/make-deb.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
mkdir -p "$dir"
log=$dir/make-deb.log
# Debian's hardening flags, as a package build of Debian's own would have them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
         -DKV_EMBED_PNG=OFF -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF \
         -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" &&
       cmake --build "$dir" -j"${KV_JOBS:-$(nproc)}" &&
       (cd "$dir" && rm -f kurvanta_*.deb && cpack -G DEB); } >"$log" 2>&1; then
  cat "$log" >&2
  echo "make-deb: failed (the log: $log)" >&2
  exit 1
fi
ls "$dir"/kurvanta_*.deb
