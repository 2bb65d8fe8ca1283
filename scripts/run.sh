#!/usr/bin/env bash
# Installs what is missing, builds a Release and starts the configurator.
# Its workspace folders (MASTER, PROJECTS, LANGUAGE, PROFINET_Catalog) appear
# beside the executable in build-release/bin.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

BUILD=build-release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILDOR_TESTS=OFF
cmake --build "$BUILD"
exec "$BUILD/bin/Quildor" "$@"
