#!/usr/bin/env bash
# Start-up to first paint of the desktop tool, median of N runs (default 9), in two set-ups:
# the simulator on COM1, and no serial port at all (COM1..COM4 point at nothing).
# Each run is a fresh process on a virtual display; the figure is measured inside the process
# from main() to the main window's first paint, and the wall time of the whole process
# (exec, libraries, start-up, paint, exit) is shown beside it.
#   bench/gui-first-paint.sh [BUILD_DIR] [N]
set -euo pipefail
build=${1:-build}
runs=${2:-9}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi
bin="$build/bench/bench_gui_first_paint"
sim="$build/src/sim/zr415-sim"
work=$(mktemp -d)
trap 'kill $simpid 2>/dev/null || true; rm -rf "$work"' EXIT
simpid=

registry() {  # registry() COM1_PATH
  mkdir -p "$work/config/zr415"
  cat >"$work/config/zr415/registry.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Ports]
"COM1"="$1"
"COM2"="$work/none2"
"COM3"="$work/none3"
"COM4"="$work/none4"

[HKEY_CURRENT_USER\\SOFTWARE\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Settings]
"First Run"=dword:00000000
"GUI Serial Port Index"=dword:00000000
"Current Library Directory"="$work"
REG
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() {  # measure LABEL
  local paint=() wall=()
  for _ in $(seq "$runs"); do
    local t0 t1 ms
    t0=$(date +%s%N)
    ms=$(XDG_CONFIG_HOME="$work/config" "$bin" 2>/dev/null)
    t1=$(date +%s%N)
    paint+=("$ms")
    wall+=($(((t1 - t0) / 1000000)))
  done
  printf '%-22s first paint median %4s ms (runs: %s); whole process median %4s ms\n' "$1" \
    "$(printf '%s\n' "${paint[@]}" | median)" "${paint[*]}" "$(printf '%s\n' "${wall[@]}" | median)"
}

"$sim" --link "$work/ttySim" >/dev/null 2>&1 &
simpid=$!
for _ in $(seq 50); do [[ -e "$work/ttySim" ]] && break; sleep 0.1; done

registry "$work/ttySim"
measure "simulator on COM1"
registry "$work/none1"
measure "no port at all"
