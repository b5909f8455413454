#!/usr/bin/env bash
# Prints the library's own exported symbols, demangled and sorted, one a line. The standard
# library's template instances that the compiler exports along with them (some return one of
# our types, so they start with our namespace too) are left out.
# Usage: exported-symbols.sh path/to/liborvtemporalxmp.so
set -euo pipefail
nm -D --defined-only -C "$1" |
    sed -E 's/^[0-9a-f]+ [A-Za-z] //' |
    grep -E '^(typeinfo (name )?for |vtable for )?orvtemporalxmp::' |
    awk '{ head = $0; sub(/\(.*/, "", head); if (head !~ / std::/) print }' |
    LC_ALL=C sort -u
