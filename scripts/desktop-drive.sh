# Sourced by the desktop walk-throughs (desktop-e2e.sh, desktop-network.sh); runs nothing itself.

# zr415_settings WORK DEVICE1 [DEVICE2]: the settings file a walk-through starts from, in
# WORK/config (XDG_CONFIG_HOME): COM1 (and COM2) on the given devices, COM1 chosen, no first
# run, the library root WORK/root and the current folder WORK/empty.
zr415_settings() {
  local work=$1 com1=$2 com2=${3:-}
  mkdir -p "$work/config/zr415"
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Ports]\n'
    printf '"COM1"="%s"\n' "$com1"
    [[ -n "$com2" ]] && printf '"COM2"="%s"\n' "$com2"
    printf '\n[HKEY_CURRENT_USER\\Software\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Settings]\n'
    printf '"First Run"=dword:00000000\n"GUI Serial Port Index"=dword:00000000\n'
    printf '"Library Root Directory"="%s"\n' "$work/root"
    printf '"Current Library Directory"="%s"\n' "$work/empty"
    printf '"Help Directory"="%s"\n' "$work/Help"
  } >"$work/config/zr415/registry.reg"
  export XDG_CONFIG_HOME="$work/config"
}

# zr415_window GEOMETRY_TOOL FOLDER (on the display, the program started): waits for the main
# window and sets wid, its place wx wy ww wh, and where each control sits (the tool run in FOLDER,
# whose rows it reports), for centre and click.
zr415_window() {
  wid=$(xdotool search --sync --onlyvisible --name "ZR415 Zidavuzuz Ozevez" | head -1)
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
  declare -gA gx gy gw gh
  local name x y w h
  while read -r name x y w h; do
    gx[$name]=$x gy[$name]=$y gw[$name]=$w gh[$name]=$h
  done < <(cd "$2" && "$1")
}
centre() { echo $((wx + gx[$1] + gw[$1] / 2)) $((wy + gy[$1] + gh[$1] / 2)); }
click() { xdotool mousemove $(centre "$1") sleep 0.2 click 1; sleep "${2:-0.8}"; }
