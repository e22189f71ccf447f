#!/usr/bin/env bash
# Builds the Debian package of Mirelta: an optimised build for /usr in
# build-package/ with Debian's hardening flags, then cpack. Prints the path
# of the .deb, which installs with `sudo apt-get install ./mirelta_*.deb`.
#
#   scripts/package.sh [OUTPUT_DIR]      default: build-package/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build-package"
out=$(mkdir -p "${1:-$build}" && cd "${1:-$build}" && pwd)
# Debian's compiler and linker flags: stack protector, fortified functions,
# read-only relocations bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=OFF -DMIRELTA_GUI=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# Files and folders in the package: rw-r--r-- and rwxr-xr-x.
umask 022
(cd "$build" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/mirelta_*.deb
