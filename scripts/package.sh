#!/usr/bin/env bash
# Builds the Debian package build/package/vestrel_<version>_<arch>.deb (release build, CPack,
# dependencies from dpkg-shlibdeps) and checks it with lintian; lintian's errors fail the script.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/bootstrap.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

build=build/package-build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVESTREL_TESTS=OFF -DVESTREL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p build/package
(cd "$build" && cpack -G DEB -B "$root/build/package-work" >/dev/null)
deb="$(ls -t build/package-work/vestrel_*.deb | head -n 1)"
mv -f "$deb" build/package/
deb="build/package/$(basename "$deb")"
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown.
  lintian --fail-on error --suppress-tags no-manual-page "$deb"
  echo "lintian: no errors"
fi
