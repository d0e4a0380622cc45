#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/prepare.sh
mirlet_install_packages
mirlet_build
if [ "${1:-}" = "--demo" ]; then
    # A whole client run on 127.0.0.1 with fake setups, in a scratch folder (tooling of tests/support).
    exec "$BUILD_DIR/tests/support/demo/mirlet_demo" "$BUILD_DIR/src/app/MirletSetup"
fi
exec "$BUILD_DIR/src/app/MirletSetup" "$@"
