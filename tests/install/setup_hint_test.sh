#!/usr/bin/env bash
# scripts/setup.sh run by a user who is not root, with packages missing: one line names them all
# and says how to install them, with sudo where there is one and as root where there is none;
# nothing is installed or built.
#   usage: setup_hint_test.sh SOURCE_DIR
set -uo pipefail
src=$(realpath "${1:?usage: setup_hint_test.sh SOURCE_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-setup.XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A copy of the tree's scripts and lists, so that nothing in the tree is touched; a PATH of the
# few tools the script needs, a dpkg-query that finds no package, and sudo only where asked.
mkdir -p "$work/tree/scripts"
cp "$src"/scripts/setup.sh "$src"/scripts/packages-*.txt "$work/tree/scripts/"
for sudo in yes no; do
    bin=$work/bin-$sudo
    mkdir -p "$bin"
    for tool in bash sed cat grep dirname env nproc; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
    printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\necho "cmake ran" >&2\nexit 1\n' >"$bin/cmake"
    [[ $sudo == yes ]] && printf '#!/bin/sh\nexit 1\n' >"$bin/sudo"
    chmod 755 "$bin"/*
    if ((EUID == 0)); then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    else
        as_user=()
    fi
    out=$(cd "$work" && "${as_user[@]}" "$bin/env" -i PATH="$bin" bash tree/scripts/setup.sh --tests 2>&1)
    status=$?
    ((status == 1)) || fail "with sudo=$sudo the script ended with $status: $out"
    [[ $(wc -l <<<"$out") == 1 ]] || fail "with sudo=$sudo more than one line: $out"
    if [[ $sudo == yes ]]; then
        want="install them with: sudo apt-get install --no-install-recommends build-essential "
    else
        want="install them with: as root: apt-get install --no-install-recommends build-essential "
    fi
    [[ $out == *"$want"* ]] || fail "with sudo=$sudo the hint is: $out"
    [[ $out == *" xvfb "* && $out == *" libgtest-dev "* ]] || fail "not every package named: $out"
done

((failures == 0)) || exit 1
echo "setup hint test passed"
