#!/usr/bin/env bash
# Builds the Debian package of the programs: a Release build in build-package/ (reused when it is
# there), then CPack's DEB generator. Prints the path of the .deb.
#
#   scripts/package.sh            build-package/rq27m_<version>_<arch>.deb
#
# RQ27M_PACKAGE_DIR sets the build folder. The package installs under /usr: the four programs,
# their manual pages, the desktop entry, the icon and the sample skin (see cmake/RqPackaging.cmake).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PACKAGE_DIR="${RQ27M_PACKAGE_DIR:-$ROOT/build-package}"

# dpkg-shlibdeps (dpkg-dev) works out the libraries the package depends on.
install_packages dpkg-dev
# Only what is installed is built: no tests, no benchmarks.
build_project_in "$PACKAGE_DIR" -DCMAKE_BUILD_TYPE=Release -DRQ_BUILD_TESTS=OFF -DRQ_BUILD_BENCHMARKS=OFF >&2
log="$(cd "$PACKAGE_DIR" && cpack -G DEB)"
echo "$log" >&2
deb="$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$log" | tail -n 1)"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "package.sh: CPack made no .deb" >&2
  exit 1
fi
echo "$deb"
