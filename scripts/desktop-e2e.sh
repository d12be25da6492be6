#!/usr/bin/env bash
# Drives the built desktop tool with real X input on a virtual display, against zr415-sim:
# open a library folder, drag two bitstreams to the upload list, upload, refresh, save the
# list as a .bsl, start a new list and reopen the saved one, erase the unit (its window drawn
# while the unit takes its time), stop an upload with Escape during its first file, queue a
# file by double-click and stop the next upload with the progress window's Cancel button,
# switch to a second unit on COM2 from the menu, and release the port for the command line. A
# screenshot of each step goes to docs/screenshots/features/.
#   scripts/desktop-e2e.sh [BUILD_DIR]        (needs xvfb-run, xdotool, imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/desktop-drive.sh
build=${1:-build}
app="$PWD/$build/src/gui/zr415-ozevez"
geometry="$PWD/$build/src/gui/zr415-feature-geometry"
sim="$PWD/$build/src/sim/zr415-sim"
cli="$PWD/$build/src/cli/zr415"
# The geometry tool is left out of the default build: build what this script runs.
cmake --build "$build" --target zr415-ozevez zr415-feature-geometry zr415-sim zr415 >/dev/null
out="$PWD/docs/screenshots/features"
work=$(mktemp -d /tmp/zr415-e2e-XXXXXX)
sim_pid=""
sim2_pid=""

cleanup() {
  for pid in "$sim_pid" "$sim2_pid"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$out" "$work/library" "$work/root" "$work/empty" "$work/lists" "$work/big" \
         "$work/config/zr415"
for spec in D3_2L448___K_1k_:4000 DP1_0_384__B_1k_:3000 D2_0_448___A_48k:2400 \
            E_1_2___Q99Y_48k:3000 DP2_0__96__Z____:1600; do
  stem=${spec%%:*}
  size=${spec##*:}
  { printf '%s' "$stem"; head -c $((size - 16)) /dev/urandom; } >"$work/library/$stem.bin"
done
cp "$work/library/DP2_0__96__Z____.bin" "$work/root/"
# About 5 s each on the paced line: long enough to press Escape while one is in flight.
for stem in E5.1+2__P20C_400 D1_0__96___B____ DP4_0__96__Z____; do
  { printf '%s' "$stem"; head -c 59984 /dev/urandom; } >"$work/big/$stem.bin"
done

# Paced at the real line rate, and an erase that takes 4 s as a real unit's takes seconds.
"$sim" --link "$work/tty" --names "E2.0____F24A_1k_:9000" --pace --erase-ms 4000 \
  >"$work/sim.out" 2>&1 &
sim_pid=$!
# A second unit, on COM2: half the memory, other bitstreams.
"$sim" --link "$work/tty2" --total 8M --names "D1_0__96___B____:7000,DP1_0_384__B_1k_:5000" \
  >"$work/sim2.out" 2>&1 &
sim2_pid=$!
for _ in $(seq 100); do [[ -e "$work/tty" && -e "$work/tty2" ]] && break; sleep 0.05; done

zr415_settings "$work" "$work/tty" "$work/tty2"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$app" "$geometry" "$work" "$out" "$cli" \
  "$PWD/scripts/desktop-drive.sh" <<'DRIVE'
set -euo pipefail
app=$1 geometry=$2 work=$3 out=$4 cli=$5
source "$6"
"$app" & app_pid=$!
trap 'kill $app_pid 2>/dev/null || true' EXIT
zr415_window "$geometry" "$work/library"
# The window has no frame on the bare display, so its title is written above the picture.
shot() {
  sleep 0.5
  import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out/$1.png"
  local title
  title=$(xdotool getwindowname "$wid")
  # A font file named outright: ImageMagick's default font needs Ghostscript's fonts.
  convert "$out/$1.png" -background '#dcdcdc' -gravity north -splice 0x24 -pointsize 14 \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -annotate +0+4 "$title" "$out/$1.png"
  echo "$out/$1.png: $title"
}
# A folder or file dialog: type the path into its name field and accept.
answer_dialog() {
  sleep 1.5
  xdotool key ctrl+a type --delay 20 "$1"
  sleep 0.3
  xdotool key Return
  sleep 1.5
}
drag_rows() {  # drags rows $1 and $2 (selected with Ctrl) onto the upload list
  click "row$1" 0.3
  xdotool keydown ctrl; click "row$2" 0.3; xdotool keyup ctrl
  read -r sx sy < <(centre "row$1")
  read -r tx ty < <(centre uploadlist)
  xdotool mousemove "$sx" "$sy" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + (tx - sx) * i / 10)) $((sy + (ty - sy) * i / 10)); sleep 0.05
  done
  sleep 0.3
  shot "${3}-dragging"
  xdotool mouseup 1
  sleep 1
}

shot 01-start
click browse 0.2
answer_dialog "$work/library"
shot 02-library-folder
drag_rows 0 1 03
shot 04-two-queued
click upload 4
shot 05-uploaded
click refresh 2
shot 06-refreshed
drag_rows 2 4 07
xdotool key ctrl+s
answer_dialog "$work/lists/demo"
shot 08-saved
xdotool key ctrl+n
sleep 1
shot 09-new
xdotool key ctrl+o
answer_dialog "$work/lists/demo.bsl"
shot 10-reopened
ls -l "$work/lists"
# Erase All: Yes to the question, then the erase window stays drawn while the unit erases.
click eraseall 1
shot 11-erase-question
# No is the default of this question: focus Yes, then press it.
xdotool key shift+Tab space
sleep 1.5
shot 12-erasing
sleep 4
shot 13-erased
# Escape during the first of two long files: the notice at once, then the summary once the
# file in flight has gone out whole.
xdotool key ctrl+n
sleep 1
click browse 0.2
answer_dialog "$work/big"
drag_rows 0 1 14
click upload 2
xdotool key Escape
sleep 0.5
shot 15-stopping
sleep 6
shot 16-stopped
xdotool key Return
sleep 1
shot 17-after-stop
# Queueing by double-click: the third long file joins the one still queued.
xdotool mousemove $(centre row2) sleep 0.2 click --repeat 2 --delay 80 1
sleep 1
shot 18-double-click-queued
# Cancel with the mouse during the first of the two: the same stop as Escape.
click upload 2
pwid=$(xdotool search --onlyvisible --name "Uploading Bitstreams" | head -1)
eval "$(xdotool getwindowgeometry --shell "$pwid")"
# The Cancel button sits centred, 104 of the window's 116 dialog units down.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 104 / 116)) sleep 0.2 click 1
sleep 0.5
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out/19-cancel-pressed.png"
echo "$out/19-cancel-pressed.png"
sleep 6
shot 20-cancel-stopped
xdotool key Return
sleep 1
shot 21-after-cancel
# A message box the step before left open would take the keys meant for the menu.
for _ in 1 2 3; do
  box=$(xdotool search --onlyvisible --name '^ZR415 Zidavuzuz Ozevez$' 2>/dev/null | grep -vx "$wid" | head -1 || true)
  [[ -z "$box" ]] && break
  echo "closing a message box left open before the port change"
  xdotool windowfocus "$box"; sleep 0.3; xdotool key Return; sleep 1.5
done
# Settings > Communication Setup > COM 2 with the keyboard: the window then shows the unit on
# COM2 (its two bitstreams, its 8 MB) and the status line names COM2. Without a window manager
# the keyboard focus went with the message box just closed: give it back to the window.
xdotool windowfocus "$wid"; sleep 0.5
xdotool key alt+s; sleep 0.5; xdotool key c; sleep 0.8
shot 22-port-menu
xdotool key Down Return
sleep 2
shot 23-port-changed
# The tool holds COM2: the command line is refused and told how to release it ...
if "$cli" --port 2 info >"$work/held.out" 2>&1; then
  echo "zr415 info succeeded while the desktop tool held the port" >&2; exit 1
fi
cat "$work/held.out"
if grep -q "zr415-ozevez" "$work/held.out" && ! grep -q "Release Port" "$work/held.out"; then
  echo "the in-use message does not say how to release the port" >&2; exit 1
fi
# ... Settings > Release Port lets it in, and Refresh takes the port back.
xdotool windowfocus "$wid"; sleep 0.3
xdotool key alt+s; sleep 0.5; xdotool key r; sleep 1
shot 24-port-released
"$cli" --port 2 info
click refresh 2
shot 25-port-taken-back
xdotool key alt+f; sleep 0.5; xdotool key x; sleep 1
DRIVE
