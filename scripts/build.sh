#!/usr/bin/env bash
# Configures and builds Nollard into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOLLARD_SKIP= >/dev/null
cmake --build build -j"$(nproc)"
