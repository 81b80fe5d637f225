#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each over its seed
# corpus for a bounded time (FUZZ_SECONDS per target, 20 by default). A crash, a sanitizer
# report or a broken invariant fails the run; the input that did it is kept in
# build-fuzz/artifacts/. New inputs found while fuzzing go to a temporary folder, never into
# the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

targets=(fuzz_protocol fuzz_framejson fuzz_loaders)
seconds="${FUZZ_SECONDS:-20}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DAIRLINK_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

artifacts="$PWD/build-fuzz/artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Fontconfig keeps its caches for the life of the process.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"

for target in "${targets[@]}"; do
  echo "== $target (${seconds}s)"
  mkdir -p "$work/$target"
  leaks=1
  # The loaders run item scripts in Qt's JavaScript engine, whose caches live as long as the
  # process and read as leaks of whichever input filled them. Qt 5.15's own JSON parser leaks
  # on an object with a repeated key (QJsonDocument::fromJson alone shows it), which the JSON
  # target finds within seconds; address and undefined-behaviour checks stay on for both.
  [ "$target" = fuzz_loaders ] && leaks=0
  [ "$target" = fuzz_framejson ] && leaks=0
  if ! ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=$leaks" \
      build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
      "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzz: $target failed; the input is in $artifacts" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
done
