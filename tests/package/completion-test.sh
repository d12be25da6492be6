#!/usr/bin/env bash
# The bash completion of zr415 against the built program: commands, a group's commands, a
# command's options (read from its help) and the values of the global options.
#   completion-test.sh COMPLETION_FILE ZR415
set -uo pipefail
shopt -s extglob
completion=$1
zr415=$2
# shellcheck source=/dev/null
source "$completion"
failed=0
check() {
  local expected=$1
  shift
  COMP_WORDS=("$zr415" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zr415
  local got="${COMPREPLY[*]}"
  if [[ $got != "$expected" ]]; then
    echo "FAIL: zr415 $* -> '$got', expected '$expected'" >&2
    failed=1
  fi
}
check "upload" u
check "upload" --device /dev/ttyUSB0 up
check "bsl" b
check "create extract show" bsl ""
check "--json --help" bsl show --
check "--dry-run --accept-truncated --quiet --verbose --keep-going --json --help" upload --
check "--sort" scan --s
check "1 2 3 4" --port ""
check "--port --device --trace --version --help" --
check "ping ports" help p
exit "$failed"
