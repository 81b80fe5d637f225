#!/usr/bin/env bash
# Makes the man page of one program from its own help, in one language, at build time:
#   man-page.sh PROGRAM LANGUAGE SUMMARY VERSION OUTPUT.gz [INCLUDE.h2m ...]
# LANGUAGE is zh or en (the program's AIRLINK_LANG). The help's blocks ("Port: …",
# "Exit status: …") become paragraphs of their own, and a program with commands ("PROGRAM help
# COMMAND") gets a COMMANDS section with every command's own help, so the page lists every
# command and option the program describes.
set -euo pipefail
program="$1" language="$2" summary="$3" version="$4" output="$5"
shift 5
name="$(basename "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export AIRLINK_LANG="$language" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
# The builder's own settings must not count: the help is read with a settings folder of its own.
export XDG_CONFIG_HOME="$work/config" HOME="$work"
unset LANGUAGE

# roff text: backslashes, dashes and lines that would read as requests.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# help2man reads the help through this filter: a line that starts a block ("Word: …", "词：…")
# begins a paragraph, rather than running on with the block before it.
cat >"$work/$name" <<EOF
#!/usr/bin/env bash
if [ "\${1:-}" = --help ]; then
  "$program" --help | perl -CSD -ne 'print "\\n" if \$. > 1 && \$prev =~ /\\S/ && /^\\S[^:\\x{FF1A}]{0,24}[:\\x{FF1A}]/; print; \$prev = \$_;'
else
  exec "$program" "\$@"
fi
EOF
chmod +x "$work/$name"

# The name line goes in through an include: help2man would take --name as Latin-1.
printf '[NAME]\n%s \\- %s\n' "$name" "$summary" >"$work/name.h2m"
includes=("--include=$work/name.h2m")

help="$("$program" --help)"
if grep -q "$name help " <<<"$help"; then
  section="COMMANDS"
  [ "$language" = zh ] && section="命令"
  {
    echo "[$section]"
    # The command list: indented names, each followed by its description.
    grep -E '^  [a-z][a-z0-9-]*  ' <<<"$help" | awk '{ print $1 }' | while read -r command; do
      text="$("$program" help "$command")"
      echo ".TP"
      echo "\\fB$(head -n 1 <<<"$text" | roff)\\fR"
      tail -n +2 <<<"$text" | sed 's/^ *//' | roff | sed '2,$s/^/.br\n/'
    done
  } >"$work/commands.h2m"
  includes+=("--include=$work/commands.h2m")
fi
for include in "$@"; do includes+=("--include=$include"); done

help2man --no-info --no-discard-stderr --locale=C.UTF-8 --version-string="$version" \
  "${includes[@]}" --output="$work/$name.1" "$work/$name"
gzip -9nc "$work/$name.1" >"$output"
