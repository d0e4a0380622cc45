#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/prepare.sh
mirlet_install_packages
mirlet_build
exec "$BUILD_DIR/src/app/MirletSetup" "$@"
