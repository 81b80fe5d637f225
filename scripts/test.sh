#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# With ASAN=1 it also builds the protocol code and its tests, and the property window's
# reconnect test, with AddressSanitizer in build-asan/ and runs them there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
if [ "${ASAN:-0}" = 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAIRLINK_ASAN=ON >/dev/null
  cmake --build build-asan --parallel "$(nproc)" --target tst_frameprotocol tst_bytehelpers tst_frametool airlink-frame \
    tst_PropertyReconnect airlink-sim
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure \
    -R 'tst_frameprotocol|tst_bytehelpers|tst_frametool|tst_PropertyReconnect')
fi
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
