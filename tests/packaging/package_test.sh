#!/usr/bin/env bash
# Builds the Debian packages in a tree of their own (library and tool only), checks what they
# hold and declare, installs them into a scratch root with dpkg-deb -x, and builds and runs a
# host against that root through find_package and through pkg-config; then runs the installed
# tool from the root, where only its RUNPATH can find the library.
#
# With ORVTEMPORALXMP_PACKAGE_TEST_DPKG=1 (as root, on a throwaway machine such as CI) it also
# installs the packages into the machine with dpkg -i, checks the same from /usr, and removes
# them again.
#
# Usage: package_test.sh SOURCE_DIR WORK_DIR TOOL_NAME EXPECTED_VERSION
# Exits 77 (skipped) where the Debian tools are missing.
set -euo pipefail
src=$1
work=$2
tool=$3
version=$4
major=${version%%.*}
jobs=${ORVTEMPORALXMP_PACKAGE_TEST_JOBS:-2}

for program in dpkg-deb dpkg-shlibdeps cpack pkg-config readelf; do
    if ! command -v "$program" >/dev/null; then
        echo "skipped: $program is not installed"
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORVTEMPORALXMP_BUILD_TESTS=OFF -DORVTEMPORALXMP_BUILD_BENCHMARKS=OFF \
    -DORVTEMPORALXMP_BUILD_FUZZERS=OFF -DORVTEMPORALXMP_BUILD_TOOLS=ON >"$work/configure.log"
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log"
(cd "$work/build" && cpack -G DEB -B "$work/packages" >"$work/cpack.log")

library_package=liborvtemporalxmp$major
packages=("$library_package" liborvtemporalxmp-dev temporal-xmp)
# The Python module is packaged when the build made it (pybind11 installed).
python_package=python3-orvtemporalxmp
if ls "$work"/packages/"${python_package}"_"${version}"_*.deb >/dev/null 2>&1; then
    packages+=("$python_package")
fi
declare -A deb
for package in "${packages[@]}"; do
    deb[$package]=$(ls "$work"/packages/"${package}"_"${version}"_*.deb 2>/dev/null || true)
    if [ -z "${deb[$package]}" ]; then
        fail "no package $package $version in $work/packages"
    fi
done
if [ "$failures" -ne 0 ]; then
    ls "$work/packages" >&2
    exit 1
fi

# What each package declares.
field() { dpkg-deb --field "${deb[$1]}" "$2"; }
expect_field() { # package field extended-regex
    local value
    value=$(field "$1" "$2")
    [[ $value =~ $3 ]] || fail "$1: $2 is '$value', expected to match '$3'"
}
for package in "${packages[@]}"; do
    expect_field "$package" Package "^$package\$"
    expect_field "$package" Version "^$version\$"
done
expect_field "$library_package" Depends "libexpat1"
expect_field "$library_package" Depends "libstdc\+\+6"
expect_field "$library_package" Section "^libs\$"
expect_field liborvtemporalxmp-dev Depends "$library_package \(= $version\)"
expect_field temporal-xmp Depends "$library_package"
expect_field temporal-xmp Depends "libstdc\+\+6"
# Other packages learn from the shlibs file which package provides the soname.
shlibs=$(dpkg-deb --ctrl-tarfile "${deb[$library_package]}" | tar -xO ./shlibs 2>/dev/null || true)
[[ $shlibs == "liborvtemporalxmp $major $library_package"* ]] ||
    fail "$library_package: shlibs is '$shlibs'"

# What each package holds: every file in exactly one package, each where it belongs.
contents() { dpkg-deb --contents "${deb[$1]}" | awk '{ print $6 }' | sed 's|^\./|/|'; }
expect_file() { # package path-regex
    # Matched on the whole listing: grep -q stops at its first match, and under pipefail the
    # listing's broken pipe would count as a failure.
    grep -Eq "$2" <<<"$(contents "$1")" || fail "$1 holds no file matching $2"
}
refuse_file() {
    if grep -Eq "$2" <<<"$(contents "$1")"; then fail "$1 holds a file matching $2"; fi
}
expect_file "$library_package" "^/usr/lib/.*/liborvtemporalxmp\.so\.$major\$"
expect_file "$library_package" "^/usr/lib/.*/liborvtemporalxmp\.so\.$version\$"
refuse_file "$library_package" "\.so\$|^/usr/include|\.pc\$|cmake"
expect_file liborvtemporalxmp-dev "^/usr/lib/.*/liborvtemporalxmp\.so\$"
expect_file liborvtemporalxmp-dev "^/usr/include/orvtemporalxmp/orvtemporalxmp\.h\$"
expect_file liborvtemporalxmp-dev "^/usr/include/orvtemporalxmp/version\.h\$"
expect_file liborvtemporalxmp-dev "^/usr/lib/.*/pkgconfig/orvtemporalxmp\.pc\$"
expect_file liborvtemporalxmp-dev "^/usr/lib/.*/cmake/orvtemporalxmp/orvtemporalxmpConfigVersion\.cmake\$"
refuse_file liborvtemporalxmp-dev "\.so\.[0-9]"
expect_file temporal-xmp "^/usr/bin/$tool\$"
if [ -n "${deb[$python_package]:-}" ]; then
    expect_field "$python_package" Depends "$library_package"
    expect_file "$python_package" "^/usr/lib/python3/dist-packages/orvtemporalxmp/__init__\.py\$"
    expect_file "$python_package" "^/usr/lib/python3/dist-packages/orvtemporalxmp/_native\..*\.so\$"
fi
expect_file temporal-xmp "^/usr/share/man/man1/$tool\.1\.gz\$"
expect_file temporal-xmp "^/usr/share/bash-completion/completions/$tool\$"
for package in "${packages[@]}"; do
    expect_file "$package" "^/usr/share/doc/$package/copyright\$"
    expect_file "$package" "^/usr/share/doc/$package/changelog\.gz\$"
done
shared=$(for package in "${packages[@]}"; do contents "$package" | grep -v '/$'; done |
    sort | uniq -d)
[ -z "$shared" ] || fail "files in more than one package: $shared"

# Unpack into a scratch root, as dpkg would, without touching the machine.
root=$work/root
mkdir -p "$root"
for package in "${packages[@]}"; do
    dpkg-deb -x "${deb[$package]}" "$root"
done
library=$(find "$root/usr/lib" -name "liborvtemporalxmp.so.$major" | head -n 1)
libdir=$(dirname "$library")
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = "liborvtemporalxmp.so.$major" ] || fail "soname is '$soname'"
runpath=$(readelf -d "$root/usr/bin/$tool" | sed -n 's/.*Library runpath: \[\(.*\)\]/\1/p')
[ "$runpath" = "\$ORIGIN/../${libdir#"$root"/usr/}" ] || fail "$tool has RUNPATH '$runpath'"

# A host built against the unpacked root, both ways.
consumer=$src/tests/consumer
cmake -S "$consumer/find_package" -B "$work/host-fp" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$root/usr" -DEXPECTED_VERSION="$version" >"$work/host-fp.log" ||
    fail "find_package against the packages (see $work/host-fp.log)"
if cmake --build "$work/host-fp" >>"$work/host-fp.log" 2>&1; then
    LD_LIBRARY_PATH=$libdir "$work/host-fp/host" || fail "find_package host failed"
else
    fail "find_package host does not build (see $work/host-fp.log)"
fi
export PKG_CONFIG_PATH=$libdir/pkgconfig
pc_version=$(pkg-config --modversion orvtemporalxmp)
[ "$pc_version" = "$version" ] || fail "pkg-config reports version '$pc_version'"
# shellcheck disable=SC2046
if c++ -std=c++17 "$consumer/host_main.cpp" $(pkg-config --cflags --libs orvtemporalxmp) \
    -o "$work/host-pc" 2>"$work/host-pc.log"; then
    LD_LIBRARY_PATH=$libdir "$work/host-pc" || fail "pkg-config host failed"
else
    fail "pkg-config host does not build (see $work/host-pc.log)"
fi
unset PKG_CONFIG_PATH

# The unpacked tool finds the unpacked library by its RUNPATH alone.
resolved=$(env -u LD_LIBRARY_PATH ldd "$root/usr/bin/$tool" | awk '/liborvtemporalxmp/ { print $3 }')
[ "$(readlink -f "$resolved")" = "$(readlink -f "$library")" ] ||
    fail "$tool loads '$resolved', not the unpacked library"
env -u LD_LIBRARY_PATH "$root/usr/bin/$tool" self-check --general >"$work/self-check.log" ||
    fail "$tool self-check failed (see $work/self-check.log)"
# The closing count line is the summary; any other line naming a MISMATCH is one.
grep -q '^[0-9]* OK, 0 MISMATCH$' "$work/self-check.log" ||
    fail "$tool self-check reports a MISMATCH (see $work/self-check.log)"

# The unpacked module finds the unpacked library by its RUNPATH alone.
if [ -n "${deb[$python_package]:-}" ]; then
    env -u LD_LIBRARY_PATH PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
        "import orvtemporalxmp as tx; assert tx.__version__ == '$version'; tx.new().to_packet()" ||
        fail "the unpacked Python module does not import"
fi

if command -v lintian >/dev/null; then
    # Errors fail the test; warnings are shown for the record.
    if ! lintian --fail-on error --suppress-tags-from-file "$src/tests/packaging/lintian-suppressed" \
        "${deb[@]}" >"$work/lintian.log" 2>&1; then
        cat "$work/lintian.log" >&2
        fail "lintian reports errors"
    fi
    cat "$work/lintian.log"
fi

if [ "${ORVTEMPORALXMP_PACKAGE_TEST_DPKG:-0}" = 1 ]; then
    dpkg -i "${deb[@]}" || fail "dpkg -i refused the packages"
    trap 'dpkg -P temporal-xmp liborvtemporalxmp-dev "$library_package" >/dev/null || true' EXIT
    cmake -S "$consumer/find_package" -B "$work/host-sys" -DCMAKE_BUILD_TYPE=Release \
        -DEXPECTED_VERSION="$version" >"$work/host-sys.log" &&
        cmake --build "$work/host-sys" >>"$work/host-sys.log" 2>&1 &&
        "$work/host-sys/host" || fail "host against the installed packages (see $work/host-sys.log)"
    # shellcheck disable=SC2046
    c++ -std=c++17 "$consumer/host_main.cpp" $(pkg-config --cflags --libs orvtemporalxmp) \
        -o "$work/host-sys-pc" && "$work/host-sys-pc" || fail "pkg-config host against /usr"
    "/usr/bin/$tool" self-check --general >/dev/null || fail "installed $tool self-check failed"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "packages good: ${packages[*]}"
