#!/usr/bin/env bash
# The test "prepare": tools/prepare.sh's package step against stand-ins of dpkg, dpkg-query and apt-get that
# record what they are asked. Each case: packages.txt, the installed packages, the foreign architectures dpkg
# already has, and the calls expected (in order).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin"

cat >"$WORK/bin/dpkg" <<'EOF'
#!/usr/bin/env bash
case "$1" in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) cat "$STATE/foreign" ;;
--add-architecture) echo "$2" >>"$STATE/foreign"; echo "dpkg --add-architecture $2" >>"$STATE/calls" ;;
*) exit 2 ;;
esac
EOF
cat >"$WORK/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# dpkg-query -W -f=FORMAT PACKAGE
if grep -qx -- "${!#}" "$STATE/installed"; then printf 'install ok installed'; else exit 1; fi
EOF
cat >"$WORK/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STATE/calls"
EOF
printf '#!/bin/sh\necho 0\n' >"$WORK/bin/id" # as root: no sudo
chmod +x "$WORK/bin/"*

failures=0
# check NAME PACKAGES-TXT INSTALLED FOREIGN EXPECTED-CALLS
check() {
    local name="$1"
    export STATE="$WORK/$name"
    mkdir -p "$STATE"
    printf '%b' "$2" >"$STATE/packages.txt"
    printf '%b' "$3" >"$STATE/installed"
    printf '%b' "$4" >"$STATE/foreign"
    : >"$STATE/calls"
    (
        export PATH="$WORK/bin:$PATH"
        source "$HERE/prepare.sh"
        ROOT="$STATE"
        mirlet_install_packages >/dev/null
    ) || { echo "FAIL $name: the package step failed"; failures=$((failures + 1)); return; }
    local expected
    expected="$(printf '%b' "$5")"
    if [ "$(cat "$STATE/calls")" != "$expected" ]; then
        echo "FAIL $name"
        echo "  expected: $(echo "$expected" | paste -sd '|')"
        echo "  called:   $(paste -sd '|' "$STATE/calls")"
        failures=$((failures + 1))
    fi
}

install="apt-get install -y -qq --no-install-recommends"
check everything-installed "libc6   # a\nwine32:i386 # b\n" "libc6\nwine32:i386\n" "" ""
check foreign-architecture-added-once "libc6\nwine32:i386   # b\nlibwine:i386\n" "libc6\n" "" \
    "dpkg --add-architecture i386\napt-get update -qq\n$install wine32:i386 libwine:i386"
check foreign-architecture-already-known "wine32:i386\n" "" "i386\n" \
    "apt-get update -qq\n$install wine32:i386"
check own-architecture-and-all "zlib1g:amd64\ntzdata:all\nwine\n" "wine\n" "" \
    "apt-get update -qq\n$install zlib1g:amd64 tzdata:all"
check installed-foreign-package-adds-nothing "wine32:i386\nwine\n" "wine32:i386\n" "" \
    "apt-get update -qq\n$install wine"

if [ "$failures" -gt 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "prepare: 5 cases passed"
