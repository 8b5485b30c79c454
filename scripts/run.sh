#!/usr/bin/env bash
# Installs what is needed, builds the release configuration and starts the
# support tool, or the service tool when the first argument is --service-tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TZ_RUN_BUILD_DIR:-$root/build/release}

program=TZ418
if [[ ${1:-} == --service-tool ]]; then
  program=tz418ST
  shift
fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTZ_BUILD_TESTS=OFF -DTZ_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"
exec "$build/bin/$program" "$@"
