#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages listed in packages.txt that are
# missing, then configures and builds into build/. Sourced, not run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${MIRLET_BUILD_DIR:-$ROOT/build}"

mirlet_install_packages() {
    local missing=() foreign=()
    local p arch native known
    native="$(dpkg --print-architecture)"
    known=" $native all $(dpkg --print-foreign-architectures | tr '\n' ' ')"
    while read -r p; do
        p="${p%%#*}"
        p="$(echo "$p" | tr -d '[:space:]')"
        [ -z "$p" ] && continue
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
            # A package of another architecture (name:arch) needs that architecture in dpkg's list.
            if [[ "$p" == *:* ]]; then
                arch="${p##*:}"
                if [[ "$known" != *" $arch "* ]]; then
                    foreign+=("$arch")
                    known+="$arch "
                fi
            fi
        fi
    done < "$ROOT/packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        local SUDO=""
        if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
        export DEBIAN_FRONTEND=noninteractive
        for arch in "${foreign[@]}"; do
            echo "Adding the architecture $arch to dpkg"
            $SUDO dpkg --add-architecture "$arch"
        done
        $SUDO apt-get update -qq
        $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

mirlet_build() {
    local jobs
    jobs="$(nproc 2>/dev/null || echo 2)"
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    fi
    cmake --build "$BUILD_DIR" -j "$jobs"
}
