#!/usr/bin/env bash
# Installs what is needed, builds the test configuration (warnings as errors,
# address and undefined-behaviour sanitizers), checks the sources with clang
# as well and runs every test through ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TZ_TEST_BUILD_DIR:-$root/build/test}
jobs=${TZ_JOBS:-$(nproc)}

bash "$root/scripts/setup.sh"

# Line tables (-g1) are all the sanitizers' reports need, and build faster.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DTZ_SANITIZE=ON -DTZ_BUILD_TESTS=ON -DTZ_BUILD_BENCH=ON
# Moc runs again when a file added through a folder glob declares a Qt class;
# an old build folder would otherwise miss it.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" --parallel "$jobs"
# What ships and what the tests share through clang's diagnostics as well:
# warning-free under both compilers.
python3 "$root/scripts/clang-check.py" "$build" "$jobs"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Most shards spend much of their time waiting on simulated scales, links
# and timeouts rather than computing: two per core keep the cores busy.
if ! ctest --test-dir "$build" --output-on-failure --parallel "$((jobs * 2))" --timeout 300; then
  # A long run's output may be seen only by its ends: what failed, once more, last.
  log="$build/Testing/Temporary/LastTest.log"
  echo "---- what failed ----"
  grep -E -A8 ': Failure$|ERROR: [A-Za-z]+Sanitizer|runtime error:' "$log" | head -n 300 || true
  grep -h '\[  FAILED  \]' "$log" | sort -u || true
  # A shard that timed out names no failure: the case it hung in started and never ended.
  awk '/^\[ RUN      \]/ { open[$4] = 1 } /^\[ *(OK|FAILED) *\]/ { delete open[$4] }
       END { for (c in open) print "never ended: " c }' "$log" || true
  exit 1
fi

# The programs must start and leave cleanly.
"$build/bin/TZ418" --exit-after-start
"$build/bin/tz418ST" --exit-after-start
