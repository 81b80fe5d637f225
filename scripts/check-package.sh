#!/usr/bin/env bash
# Checks a built package (the newest airlinkpanel_*.deb in the top folder, or the one named):
# its contents, the desktop entry and metainfo validators, and the installed layout unpacked
# into a temporary root: the programs start there without a build folder, read the model data
# from the data folder and write settings to the user's folder, never beside themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
deb="${1:-$(ls -t airlinkpanel_*.deb | head -n 1)}"
work="$(mktemp -d)"
sim_pid=""
window_pid=""
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null && wait "$window_pid" 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== contents of $deb"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/AirlinkPanel /usr/bin/airlink-cli /usr/bin/airlink-sim /usr/bin/airlink-frame \
    /usr/share/airlinkpanel/configure/cmdHelp.txt \
    /usr/share/airlinkpanel/simdata/HR17.json \
    /usr/share/applications/org.airlinkpanel.airlinkpanel.desktop \
    /usr/share/metainfo/org.airlinkpanel.airlinkpanel.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/airlinkpanel.svg \
    /usr/share/icons/hicolor/48x48/apps/airlinkpanel.png \
    /usr/share/icons/hicolor/256x256/apps/airlinkpanel.png \
    /usr/share/doc/airlinkpanel/changelog.gz \
    /usr/share/bash-completion/completions/airlink-cli \
    /usr/lib/udev/rules.d/70-airlinkpanel.rules \
    /usr/share/doc/airlinkpanel/copyright; do
  grep -qx "$path" "$work/contents" || fail "missing $path"
done
programs=(AirlinkPanel airlink-cli airlink-sim airlink-frame)
for program in "${programs[@]}"; do
  for folder in man1 zh_CN/man1; do
    grep -qx "/usr/share/man/$folder/$program.1.gz" "$work/contents" || fail "missing the man page $folder/$program.1.gz"
  done
done
for model in HR17 TQV30S TQV300 TQV301 TQV700 TQV701; do
  for file in commandString.json property.json frame.js; do
    grep -qx "/usr/share/airlinkpanel/configure/$model/$file" "$work/contents" || fail "missing $model/$file"
  done
done
if grep -E 'settings\.ini|usrcmdHelp\.txt|/tests?/|bench_|tst_' "$work/contents"; then
  fail "the package carries files that belong to the user or the build"
fi
depends="$(dpkg-deb --field "$deb" Depends)"
for lib in libqt5serialport5 libqt5widgets5 libqt5qml5 libqwt-qt5; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

echo "== validators"
dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.airlinkpanel.airlinkpanel.desktop"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/org.airlinkpanel.airlinkpanel.metainfo.xml"
zcat "$work/root/usr/share/man/man1/airlink-cli.1.gz" | grep -q '^\.SH "\?EXIT STATUS' || fail "airlink-cli.1 has no exit status"
zcat "$work/root/usr/share/man/zh_CN/man1/airlink-cli.1.gz" | grep -q '用法' || fail "zh_CN/airlink-cli.1 is not the Chinese page"
for program in "${programs[@]}"; do
  if zcat "$work/root/usr/share/man/man1/$program.1.gz" | LC_ALL=C.UTF-8 grep -P '\p{Han}'; then
    fail "the English $program.1 has Chinese text"
  fi
done
# The package's own lint, as a Debian maintainer reads it: no errors, no warnings.
lintian --fail-on error,warning --allow-root "$deb"
bash -n "$work/root/usr/share/bash-completion/completions/airlink-cli"

echo "== the installed layout, unpacked into $work/root"
unset AIRLINKPANEL_CONFIGURE AIRLINK_PORT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
chmod -R a-w "$work/root"   # a read-only data folder never stops the program
bin="$work/root/usr/bin"
version="$("$bin/airlink-cli" --version)"
[ "$version" = "airlink-cli $(dpkg-deb --field "$deb" Version)" ] || fail "version: $version"
echo "$version"

"$bin/airlink-sim" --link "$work/port" --model TQV700 >/dev/null &
sim_pid=$!
for _ in $(seq 100); do [ -e "$work/port" ] && break; sleep 0.1; done
[ -e "$work/port" ] || fail "the installed simulator did not start"
info="$("$bin/airlink-cli" --port "$work/port" info)"
grep -q '"model":"TQV700"' <<<"$info" || fail "info: $info"
"$bin/airlink-cli" --port "$work/port" get >"$work/get" || fail "the model data was not read"
[ "$(wc -l <"$work/get")" -gt 3 ] || fail "too few properties: $(cat "$work/get")"
echo "$info"
[ -f "$XDG_CONFIG_HOME/airlinkpanel/settings.ini" ] || fail "no settings.ini in the user's folder"

# Every man page lists every command and option its program's help names (the lists are
# read from the programs, in both languages), in sections rather than one run-on paragraph.
for program in "${programs[@]}"; do
  for language in en zh; do
    page="$work/root/usr/share/man/man1/$program.1.gz"
    [ "$language" = zh ] && page="$work/root/usr/share/man/zh_CN/man1/$program.1.gz"
    text="$(zcat "$page" | sed 's/\\-/-/g')"
    help="$(AIRLINK_LANG=$language "$bin/$program" --help)"
    if grep -q "$program help " <<<"$help"; then
      for command in $(grep -E '^  [a-z][a-z0-9-]*  ' <<<"$help" | awk '{ print $1 }'); do
        grep -qF "\\fB$program $command" <<<"$text" || fail "$page lacks the command $command"
        help+=$'\n'"$(AIRLINK_LANG=$language "$bin/$program" help "$command")"
      done
    fi
    options="$(grep -oE -- '(^|[^a-zA-Z0-9-])--?[a-zA-Z][a-zA-Z0-9-]*' <<<"$help" | sed 's/^[^-]*//' | sort -u)"
    [ -n "$options" ] || fail "no options read from $program --help"
    for option in $options; do
      grep -qF -- "$option" <<<"$text" || fail "$page lacks $option"
    done
    sections="$(grep -c '^\.SH' <<<"$text")"
    paragraphs="$(grep -cE '^\.(PP|TP|IP|SS)' <<<"$text")"
    [ "$sections" -ge 3 ] && [ "$paragraphs" -ge 3 ] || fail "$page: $sections sections, $paragraphs paragraphs"
  done
done
echo "man pages: every command and option is listed"

# With no port stored or named, nothing is opened.
set +e
"$bin/airlink-cli" info 2>"$work/noport"
status=$?
set -e
[ "$status" = 2 ] && grep -q 'airlink-cli ports' "$work/noport" || fail "no port: status $status, $(cat "$work/noport")"

# The window starts from the unpacked tree and writes nothing beside itself.
"$bin/AirlinkPanel" >/dev/null 2>&1 &
window_pid=$!
for _ in $(seq 100); do
  kill -0 "$window_pid" 2>/dev/null || fail "AirlinkPanel ended at start"
  [ -d "$XDG_DATA_HOME" ] || [ -f "$XDG_CONFIG_HOME/airlinkpanel/settings.ini" ] && break
  sleep 0.1
done
sleep 1
kill -0 "$window_pid" 2>/dev/null || fail "AirlinkPanel ended at start"
echo "package ok"
