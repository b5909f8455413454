#!/usr/bin/env bash
# The main job: builds the library and its command-line tool, runs the tool's self-check
# (every feature on documents built in memory, with expected results printed beside the
# results found, followed by the timings), then writes the example composition, collects its
# markers and draws its timeline picture and page.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$jobs" --target temporal-xmp
tool=build/release/tools/temporal-xmp
"$tool" self-check "$@"

# Then what the collector sees in a composition: the example, built with the library itself,
# its timeline picture and page, and its markers as collect lists them.
example=build/example
echo
"$tool" example -o "$example" >/dev/null
"$tool" timeline "$example/composition.xmp" -o "$example/timeline.svg"
"$tool" view "$example/composition.xmp" -o "$example/page.html"
echo "The example composition and its sources are in $example/ (composition.xmp first)."
echo "Its timeline picture: $example/timeline.svg; a page to browse it: $example/page.html"
echo "What collect finds in it:"
"$tool" collect "$example/composition.xmp"
