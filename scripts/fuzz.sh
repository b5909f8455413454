#!/usr/bin/env bash
# Builds every fuzz target with clang as a libFuzzer program under AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each on a copy of its seed corpus for a while; any
# finding (crash, sanitizer report, leak, hang, memory past the limit) fails the script, and
# the input that caused it is kept beside the target's log.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 60)
#
# FUZZ_JOBS targets run at once (default: the number of processors). The build goes to
# build/fuzz, the runs to build/fuzz-run/<target>/: corpus/ (the seeds and what the run
# added), log, and crash-*, leak-*, timeout-* or oom-* for a finding. fuzz/corpus is never
# written.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

targets=()
for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done

CXX=clang++-14 CC=clang-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVTEMPORALXMP_WERROR=ON -DORVTEMPORALXMP_FUZZ_ENGINE=libfuzzer \
    -DORVTEMPORALXMP_BUILD_TESTS=OFF -DORVTEMPORALXMP_BUILD_BENCHMARKS=OFF \
    -DORVTEMPORALXMP_BUILD_TOOLS=OFF -DORVTEMPORALXMP_INSTALL=OFF
cmake --build build/fuzz --parallel "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The dictionary of the format a target reads, when there is one.
dictionary_of() {
    case $1 in
    fuzz_packet_parse | fuzz_document_walk) echo fuzz/xmp.dict ;;
    fuzz_media_xmp) echo fuzz/media.dict ;;
    esac
}

run_target() {
    local target=$1
    local dir=build/fuzz-run/$target
    rm -rf "$dir"
    mkdir -p "$dir/corpus"
    cp fuzz/corpus/"$target"/* "$dir/corpus/"
    # A fixed seed makes every machine walk the same sequence of inputs, a slower one only a
    # shorter stretch of it, so a run that passed here passes on CI and a finding reproduces.
    local options=(-seed=1 -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048
        -print_final_stats=1 -artifact_prefix="$dir/")
    local dictionary
    dictionary=$(dictionary_of "$target")
    if [ -n "$dictionary" ]; then
        options+=(-dict="$dictionary")
    fi
    build/fuzz/fuzz/"$target" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1
}

pids=()
names=()
failed=()
wait_for() {
    local i=$1
    if ! wait "${pids[$i]}"; then
        failed+=("${names[$i]}")
    fi
}
for target in "${targets[@]}"; do
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait_for $((${#pids[@]} - jobs))
    fi
    run_target "$target" &
    pids+=($!)
    names+=("$target")
done
for ((i = ${#pids[@]} - jobs < 0 ? 0 : ${#pids[@]} - jobs; i < ${#pids[@]}; ++i)); do
    wait_for "$i"
done

for target in "${targets[@]}"; do
    log=build/fuzz-run/$target/log
    printf '%-22s %s execs, %s new units\n' "$target" \
        "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")" \
        "$(sed -n 's/^stat::new_units_added: *//p' "$log")"
done
if [ "${#failed[@]}" -gt 0 ]; then
    for target in "${failed[@]}"; do
        echo "fuzzing $target found a fault; its log (build/fuzz-run/$target/log) ends:" >&2
        tail -n 40 "build/fuzz-run/$target/log" >&2
    done
    exit 1
fi
