#!/usr/bin/env bash
# Prints every symbol the library exports, demangled and sorted, one a line: the binary
# interface that tests/data/exported-symbols.txt records. The linker's version script already
# limits the exports to the library's namespace, so anything else showing up here is a leak
# that the check reports.
# Usage: exported-symbols.sh path/to/liborvtemporalxmp.so
set -euo pipefail
nm -D --defined-only -C "$1" |
    sed -E 's/^[0-9a-f]+ [A-Za-z] //' |
    LC_ALL=C sort -u
