#!/bin/bash
# Brings translations/airlinkpanel_en.ts up to date with the texts of the sources and forms:
# new texts come in unfinished, texts no longer used are dropped. Then translate the
# unfinished ones (Qt Linguist, or by hand) and check with scripts/check-translations.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate -silent -locations none -no-obsolete -source-language zh_CN -target-language en \
  src -ts translations/airlinkpanel_en.ts
