#!/usr/bin/env bash
# Installs what is missing, builds, starts the module simulator on a virtual serial port
# and opens the program with that port offered in its port list.
# Extra arguments go to the simulator (e.g. --model TQV30S --remotes 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

port_dir=$(mktemp -d /tmp/airlinkpanel.XXXXXX)
port="$port_dir/sim-port"
build/bin/airlink-sim --link "$port" "$@" >/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -rf "$port_dir"' EXIT

for _ in $(seq 50); do
  [ -e "$port" ] && break
  sleep 0.1
done
echo "Simulated module on $port (pick it in the port settings after pressing connect)."
build/bin/AirlinkPanel --port "$port"
