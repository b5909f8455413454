#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and benchmark the library.
set -euo pipefail
packages=(
    cmake make g++ pkg-config git
    clang-format             # the formatting check
    libexpat1-dev            # the XML tokeniser under the RDF/XML reader
    libgtest-dev libgmock-dev
    libbenchmark-dev
    libcli11-dev nlohmann-json3-dev  # command-line tool
    clang libclang-rt-14-dev # libFuzzer builds of the fuzz targets
    raptor2-utils            # independent RDF parser used by the tests
    libimage-exiftool-perl   # independent XMP reader and writer used by the tests
    ffmpeg                   # makes media fixtures; reads our captions and chapters back
    zlib1g-dev               # compressed PNG text chunks
    libxml2-utils            # xmllint checks the XML we write
    jq                       # reads our JSON output back
    python3                  # its csv module reads our CSV output back
    chromium                 # renders the timeline picture and drives its page in the tests
    dpkg-dev lintian         # builds and checks the Debian packages
    groff-base               # renders the manual page, warning on any fault
    pybind11-dev python3-dev python3-pytest  # the Python module and its tests
    libsqlite3-dev           # the archive index of temporal-xmp index and search
    python3-dask python3-distributed  # the archive index on a cluster, from Python
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
SUDO=
if [ "$(id -u)" != 0 ]; then
    SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
