#!/usr/bin/env bash
# Installs the Debian packages Kurvanta needs (only the missing ones) and builds it into build/.
#   bash scripts/setup.sh           what building and running need; builds the two programs
#   bash scripts/setup.sh --tests   also what the tests need; builds everything, tests included
# Installing needs root; a user who is not root is told which packages to install, and with
# everything installed nothing needs root. A second run only rebuilds. KV_JOBS=N caps the build's
# parallel jobs (default: one per processor), for a machine shared with others.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KV_JOBS:-$(nproc)}

tests=0
case "${1:-}" in
  "") ;;
  --tests) tests=1 ;;
  *) echo "usage: bash scripts/setup.sh [--tests]" >&2; exit 2 ;;
esac

# The fuzzing runtime must be the one of the clang that builds the fuzz targets: the installed
# clang's version, else (clang comes in the same install) the one of Debian's default clang.
fuzz_runtime() {
  local major
  if command -v clang >/dev/null && major=$(clang -dumpversion 2>/dev/null); then
    major=${major%%.*}
    if apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1 ||
        dpkg-query -W "libclang-rt-$major-dev" >/dev/null 2>&1; then
      echo "libclang-rt-$major-dev"
      return
    fi
  fi
  echo libclang-rt-dev
}

lists=(scripts/packages-run.txt)
((tests)) && lists+=(scripts/packages-test.txt)
wanted=()
while read -r p; do
  [[ $p == libclang-rt-dev ]] && p=$(fuzz_runtime)
  wanted+=("$p")
done < <(cat "${lists[@]}" | sed -e 's/#.*//' -e 's/\s//g' -e '/^$/d')

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if ((EUID != 0)); then
    # Where there is no sudo, the user becomes root some other way (su, a root shell).
    how="sudo apt-get"
    command -v sudo >/dev/null || how="as root: apt-get"
    echo "setup: missing Debian packages; install them with: $how install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ((tests)); then
  # The tests read numbers under a German locale, whose decimal mark is a comma.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if ((EUID == 0)); then
      localedef -i de_DE -f UTF-8 de_DE.UTF-8
    else
      echo "setup: no de_DE.UTF-8 locale, one test will skip (as root: localedef -i de_DE -f UTF-8 de_DE.UTF-8)"
    fi
  fi
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=ON -DKV_BUILD_BENCH=ON >/dev/null
  cmake --build build -j"$jobs"
else
  # A build folder made for the tests keeps its settings; only the programs are built.
  if [[ -f build/CMakeCache.txt ]]; then
    cmake -S . -B build >/dev/null
  else
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build build -j"$jobs" --target kurvanta kurvanta-window
fi
