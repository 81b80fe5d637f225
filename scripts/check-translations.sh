#!/bin/bash
# Fails when the English translation misses a text of the sources or leaves one unfinished.
set -euo pipefail
cd "$(dirname "$0")/.."
ts=translations/airlinkpanel_en.ts
fresh=$(mktemp --suffix=.ts)
trap 'rm -f "$fresh"' EXIT
cp "$ts" "$fresh"
lupdate -silent -locations none -no-obsolete -source-language zh_CN -target-language en src -ts "$fresh"
missing=$(grep -c 'type="unfinished"' "$fresh" || true)
if [ "$missing" != 0 ]; then
  echo "translations: $missing text(s) without a finished English translation:" >&2
  grep -B3 'type="unfinished"' "$fresh" | grep '<source>' | sed 's/^ */  /' >&2
  exit 1
fi
if ! cmp -s "$ts" "$fresh"; then
  echo "translations: $ts is not up to date with the sources; run scripts/update-translations.sh" >&2
  diff "$ts" "$fresh" | head -40 >&2
  exit 1
fi
echo "translations: every text has a finished English translation"
