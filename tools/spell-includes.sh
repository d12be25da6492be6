#!/usr/bin/env bash
# Rewrites the project's own includes so they spell their layer: "unit/UnitLink.h" becomes
# "core/unit/UnitLink.h", a desktop header becomes "gui/<layer>/<Name>.h" (also when it moved to
# another layer since the include was written). Same-folder includes ("CliJson.h") and includes that
# already spell their layer stay. With no arguments it rewrites every source under src tests bench
# fuzz tools; otherwise only the files given. --gui-only leaves core includes as they are (for files
# outside src/gui that only have to follow the desktop headers to their new folders).
set -euo pipefail
guiOnly=0
if [[ ${1:-} == --gui-only ]]; then
  guiOnly=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if (($# == 0)); then
  mapfile -t files < <(find src tests bench fuzz tools -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
else
  files=("$@")
fi

# Desktop headers by file name: names are unique across src/gui, so a moved header is found again.
declare -A guiByName
while IFS= read -r h; do
  guiByName[$(basename "$h")]=${h#src/}
done < <(find src/gui -name '*.h')

respell() {
  local inc=$1
  case $inc in
    core/* | gui/*) echo "$inc"; return ;;
  esac
  if [[ -f src/core/$inc ]]; then
    if ((guiOnly)); then echo "$inc"; else echo "core/$inc"; fi
  elif [[ -f src/gui/$inc ]]; then
    echo "gui/$inc"
  elif [[ $inc == */* && -n ${guiByName[$(basename "$inc")]:-} ]]; then
    echo "${guiByName[$(basename "$inc")]}"
  else
    echo "$inc"
  fi
}

for f in "${files[@]}"; do
  changed=0
  out=$(mktemp)
  while IFS= read -r line || [[ -n $line ]]; do
    if [[ $line =~ ^([[:space:]]*#[[:space:]]*include[[:space:]]*\")([^\"]+)(\".*)$ ]]; then
      inc=${BASH_REMATCH[2]}
      new=$(respell "$inc")
      if [[ $new != "$inc" ]]; then
        line="${BASH_REMATCH[1]}${new}${BASH_REMATCH[3]}"
        changed=1
      fi
    fi
    printf '%s\n' "$line"
  done <"$f" >"$out"
  if ((changed)); then
    cat "$out" >"$f"
    echo "respelled: $f"
  fi
  rm -f "$out"
done
