#!/usr/bin/env bash
# Checks the formatting, then builds the library and runs the whole suite twice: a release
# build (warnings are errors, benchmarks run one short pass), then a debug build under
# AddressSanitizer and UndefinedBehaviorSanitizer that halts on the first report. Then the
# threaded tests alone under ThreadSanitizer (about a minute on two cores, nearly all of it the
# build). Last, clang builds every fuzz target as a libFuzzer program and runs each for a minute
# on its corpus (scripts/fuzz.sh; about five minutes on two cores: two of build, three of fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/check-format.sh

build_and_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DORVTEMPORALXMP_WERROR=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

build_and_test build/release -DCMAKE_BUILD_TYPE=Release

# The Debian packages, built in a tree of their own, checked, unpacked and built against; as root
# (CI's throwaway machine) also installed with dpkg -i and removed again.
version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
ORVTEMPORALXMP_PACKAGE_TEST_DPKG=$([ "$(id -u)" = 0 ] && echo 1 || echo 0) \
    ORVTEMPORALXMP_PACKAGE_TEST_JOBS=$jobs \
    bash tests/packaging/package_test.sh "$PWD" "$PWD/build/packages" temporal-xmp "$version"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build_and_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVTEMPORALXMP_SANITIZE=ON \
    -DORVTEMPORALXMP_BUILD_BENCHMARKS=OFF

# Only the library and the host-side tests that use it from many threads at once: the rest of
# the suite runs on one thread and has nothing for ThreadSanitizer to find.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S . -B build/tsan -DORVTEMPORALXMP_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVTEMPORALXMP_SANITIZE_THREAD=ON -DORVTEMPORALXMP_BUILD_BENCHMARKS=OFF \
    -DORVTEMPORALXMP_BUILD_FUZZERS=OFF -DORVTEMPORALXMP_BUILD_TOOLS=OFF
cmake --build build/tsan --parallel "$jobs" --target public_tests
build/tsan/tests/public_tests --gtest_filter='ConcurrentUse.*'

bash scripts/fuzz.sh 60
