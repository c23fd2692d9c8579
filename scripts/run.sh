#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded databases with the
# demo company when they are missing, and starts the server on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target balemo
exec build/src/app/balemo "$@"
