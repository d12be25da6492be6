#!/usr/bin/env bash
# Drives the built desktop tool on a virtual display with COM1 on a port of a real ser2net
# (rfc2217://127.0.0.1:PORT, the accepter on the loopback only) in front of zr415-sim: the port
# dialog shows the URL like a device path, and Refresh lists the unit's bitstreams. Screenshots
# go to docs/screenshots/network-*.png.
#   scripts/desktop-network.sh [BUILD_DIR]        (needs xvfb-run, xdotool, imagemagick, ser2net)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/desktop-drive.sh
build=${1:-build}
app="$PWD/$build/src/gui/zr415-ozevez"
geometry="$PWD/$build/src/gui/zr415-feature-geometry"
sim="$PWD/$build/src/sim/zr415-sim"
cmake --build "$build" --target zr415-ozevez zr415-feature-geometry zr415-sim >/dev/null
out="$PWD/docs/screenshots"
work=$(mktemp -d /tmp/zr415-net-XXXXXX)
sim_pid="" server_pid=""

stop() {  # SIGTERM, then SIGKILL after 5 s
  local pid=$1
  [[ -n "$pid" ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$server_pid"
  stop "$sim_pid"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root" "$work/empty" "$work/config/zr415"
"$sim" --link "$work/tty" --names "E2.0____F24A_1k_:9000,D3_2L448___K_1k_:4000,DP2_0__96__Z____:1600" \
  >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [[ -e "$work/tty" ]] && break; sleep 0.05; done

cat >"$work/ser2net.yaml" <<YAML
connection: &unit
  accepter: telnet(rfc2217),tcp,127.0.0.1,0
  connector: serialdev,$(readlink -f "$work/tty"),115200n81,local
YAML
ser2net -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 250); do
  port=$(ss -ltnpH | awk -v pid="pid=$server_pid," '$0 ~ pid { n = split($4, a, ":"); print a[n] }' | head -1)
  [[ -n "$port" ]] && break
  sleep 0.02
done
[[ -n "$port" ]] || { echo "ser2net listens on no port" >&2; exit 1; }
url="rfc2217://127.0.0.1:$port"
echo "COM1 -> $url"

zr415_settings "$work" "$url"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$app" "$geometry" "$work" "$out" \
  "$PWD/scripts/desktop-drive.sh" <<'DRIVE'
set -euo pipefail
app=$1 geometry=$2 work=$3 out=$4
source "$5"
"$app" & app_pid=$!
trap 'kill $app_pid 2>/dev/null || true' EXIT
zr415_window "$geometry" "$work/root"
shot() {  # the window has no frame on the bare display: its title is written above it
  sleep 0.5
  import -window root -crop "${3:-$ww}x${4:-$wh}+${5:-$wx}+${6:-$wy}" +repage "$out/$1.png"
  convert "$out/$1.png" -background '#dcdcdc' -gravity north -splice 0x24 -pointsize 14 \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -annotate +0+4 "$2" "$out/$1.png"
  echo "$out/$1.png"
}
click refresh 3
shot network-refresh "$(xdotool getwindowname "$wid")"
# Settings > Communication Setup > Devices...: the port dialog with the URL as COM1's device.
xdotool key alt+s; sleep 0.5; xdotool key Return; sleep 0.5
xdotool key Up Return; sleep 2
did=$(xdotool search --onlyvisible --name "ZR415 COM Port Selection" | head -1 || true)
if [[ -n "$did" ]]; then
  eval "$(xdotool getwindowgeometry --shell "$did")"
  shot network-port-dialog "ZR415 COM Port Selection" "$WIDTH" "$HEIGHT" "$X" "$Y"
  xdotool key Escape
fi
sleep 0.5
DRIVE
