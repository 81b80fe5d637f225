#!/usr/bin/env bash
# Builds the Debian package airlinkpanel_<version>_<arch>.deb into the top folder of the tree,
# from a build of its own (build-package/, Release, without tests and benchmarks).
# AIRLINK_PACKAGE_FROM=DIR packages an existing build folder instead (CI packages the tree it
# has just tested, without building it again).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
from="${AIRLINK_PACKAGE_FROM:-}"
if [ -z "$from" ]; then
  from=build-package
  cmake -S . -B "$from" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DAIRLINK_TESTS=OFF >/dev/null
fi
cmake --build "$from" --parallel "$(nproc)"
rm -f "$from"/airlinkpanel_*.deb
(cd "$from" && cpack -G DEB >/dev/null)
deb=$(ls "$from"/airlinkpanel_*.deb)
cp "$deb" .
echo "$(basename "$deb")"
