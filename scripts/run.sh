#!/usr/bin/env bash
# Installs what is missing, builds, starts the module simulator on a virtual serial port
# and opens the program with that port offered in its port list.
# Extra arguments go to the simulator (e.g. --model TQV30S --remotes 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The programs only; the tests and benchmarks are built by scripts/test.sh.
AIRLINK_TARGETS="AirlinkPanel airlink-sim airlink-cli airlink-frame" scripts/build.sh

# A fixed path, so that the port stored in the user's settings.ini is the simulator's again next
# time and the port dialog preselects it.
port_dir="${XDG_RUNTIME_DIR:-/tmp}/airlinkpanel-sim-$(id -u)"
port="$port_dir/port"
mkdir -p "$port_dir"
build/bin/airlink-sim --link "$port" "$@" >/dev/null &
sim_pid=$!
# The simulator may have ended or been restarted by hand meanwhile: its end says nothing about
# the session, whose status is the window's.
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT

for _ in $(seq 50); do
  [ -e "$port" ] && break
  sleep 0.1
done
echo "Simulated module on $port (pick it in the port settings after pressing connect)."
build/bin/AirlinkPanel --port "$port"
