#!/usr/bin/env bash
# The manual page renders without a warning, and the manual and the bash completion know every
# subcommand the tool lists in its help, and every option of each.
#
# Usage: manual_test.sh TOOL MANUAL COMPLETION
# Exits 77 (skipped) where groff is not installed.
set -euo pipefail
tool=$1
manual=$2
completion=$3
command -v groff >/dev/null || { echo "skipped: groff is not installed"; exit 77; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

warnings=$(groff -ww -z -man "$manual" 2>&1) || fail "groff could not render $manual"
[ -z "$warnings" ] || fail "groff warns: $warnings"

# The names listed under a heading ("Subcommands:", "Options:") of a help text.
listed() { # heading [subcommand]
    local heading=$1
    shift
    "$tool" "$@" --help | awk -v heading="$heading" '
        /^[A-Za-z].*:$/ { inside = ($0 == heading); next }
        inside && /^  [^ ]/ {
            sub(/^ +/, "")
            n = split($1, names, ",")
            for (i = 1; i <= n; i++) print names[i]
        }'
}

# What the completion offers after the given words (the last one is completed).
offered() {
    bash -c '
        source "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _temporal_xmp
        printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" "$tool" "$@"
}

subcommands=$(listed Subcommands:)
[ -n "$subcommands" ] || fail "$tool --help lists no subcommands"
for sub in $subcommands; do
    grep -q "^\.SS \"$sub\\b" "$manual" || fail "the manual has no section for '$sub'"
    # Read whole before matching: grep -q stops reading at its first match, and under pipefail
    # the writer's broken pipe would count as a failure.
    grep -qx "$sub" <<<"$(offered "")" || fail "the completion does not offer '$sub'"
    for option in $(listed Options: "$sub"); do
        case $option in -h | --help) continue ;; esac
        # In roff a hyphen of an option is written \-.
        grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual does not mention $sub $option"
        grep -qx -- "$option" <<<"$(offered "$sub" "${option:0:3}")" ||
            fail "the completion does not offer $sub $option"
    done
done

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "manual and completion cover: $(echo $subcommands)"
