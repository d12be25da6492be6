#!/usr/bin/env bash
# The desktop tool's first run from where a package or an administrator puts it: a copy under
# /opt (in a private mount namespace with a tmpfs there, so the machine's /opt is untouched) and
# a copy in a folder the user cannot write (run as an unprivileged user) both store the user's
# home folder as the library and the installed documentation folder as help. The program run
# from its build folder keeps its own folder.
#   installed-first-run-test.sh PROGRAM
# Exits 77 (skipped) where it cannot make a mount namespace or change user.
set -euo pipefail
program=$(realpath "$1")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $(id -u) == 0 ]] || skip "a private mount namespace and another user need root"
command -v unshare >/dev/null && command -v setpriv >/dev/null || skip "no unshare or setpriv"
unshare -m true 2>/dev/null || skip "mount namespaces are not permitted here"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# Starts the program offscreen with an empty settings folder and the given home, waits until its
# first run has stored the defaults (it then waits in the port dialog), ends it and prints the
# settings file. Arguments: PROGRAM HOME [COMMAND PREFIX...]
first_run() {
  local exe=$1 home=$2
  shift 2
  local config=$home/config runtime=$home/runtime
  mkdir -p "$config" "$runtime"
  chmod 700 "$runtime"
  chown -R "$(stat -c %u:%g "$home")" "$config" "$runtime"
  local file=$config/zr415/registry.reg
  env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen "$@" "$exe" >"$home/out.log" 2>&1 &
  local pid=$! waited=0
  until grep -q '^"Help Directory"=' "$file" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$home/out.log" >&2
      fail "$exe ended before it stored its settings"
    fi
    ((waited++ < 600)) || { kill "$pid"; fail "$exe stored no settings in 60 s"; }
    sleep 0.1
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  cat "$file"
}

expect_value() {  # SETTINGS NAME VALUE
  grep -qxF "\"$2\"=\"$3\"" <<<"$1" || fail "expected \"$2\"=\"$3\" in:
$1"
}

# Installed under /opt.
mkdir -p "$work/root"
settings=$(unshare -m --propagation private bash -c '
  set -e
  mount -t tmpfs tmpfs /opt
  mkdir -p /opt/zr415/bin
  cp "$1" /opt/zr415/bin/zr415-ozevez
  '"$(declare -f first_run fail)"'
  first_run /opt/zr415/bin/zr415-ozevez "$2"' _ "$program" "$work/root")
for name in "Library Root Directory" "Current Library Directory"; do
  expect_value "$settings" "$name" "$work/root"
done
expect_value "$settings" "Help Directory" "/opt/zr415/share/doc/zr415"

# In a folder that the user (nobody) cannot write.
mkdir -p "$work/tools/zr415/bin" "$work/nobody"
cp "$program" "$work/tools/zr415/bin/zr415-ozevez"
chown 65534:65534 "$work/nobody"
settings=$(first_run "$work/tools/zr415/bin/zr415-ozevez" "$work/nobody" \
  setpriv --reuid=65534 --regid=65534 --clear-groups)
for name in "Library Root Directory" "Current Library Directory"; do
  expect_value "$settings" "$name" "$work/nobody"
done
expect_value "$settings" "Help Directory" "$work/tools/zr415/share/doc/zr415"

# From a writable folder outside /usr and /opt, as a build or an unpacked archive is.
mkdir -p "$work/unpacked/zr415" "$work/user"
cp "$program" "$work/unpacked/zr415/zr415-ozevez"
settings=$(first_run "$work/unpacked/zr415/zr415-ozevez" "$work/user")
for name in "Library Root Directory" "Current Library Directory"; do
  expect_value "$settings" "$name" "$work/unpacked/zr415"
done
expect_value "$settings" "Help Directory" "$work/unpacked/zr415/Help"
echo "first runs checked: under /opt, unwritable, unpacked"
