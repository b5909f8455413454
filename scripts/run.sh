#!/usr/bin/env bash
# The main job: builds the library and its command-line tool, then runs the tool's self-check
# (every feature on documents built in memory, with expected results printed beside the
# results found, followed by the timings).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$jobs" --target temporal-xmp
build/release/tools/temporal-xmp self-check "$@"
