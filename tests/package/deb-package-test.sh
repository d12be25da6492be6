#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it as dpkg would and checks what a user
# gets: programs that run, a launcher desktops accept, the list-file type, icons, dependencies.
#   deb-package-test.sh BUILD_DIR SOURCE_DIR [CPACK]
set -euo pipefail
build=$1
src=$2
cpack=${3:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! (cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
debs=("$work"/out/zr415_*.deb)
[[ -f ${debs[0]} ]] || fail "no zr415_*.deb in $(ls "$work/out")"
deb=${debs[0]}
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr

# The programs run from where the package puts them, stripped.
version=$("$usr/bin/zr415" --version) || fail "zr415 --version exited $?"
[[ $version == "zr415 "* ]] || fail "zr415 --version printed: $version"
"$usr/bin/zr415-sim" --version >/dev/null || fail "zr415-sim --version exited $?"

# Dependencies come from the binaries, not from a hand-kept list.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done

if [[ -x $usr/bin/zr415-ozevez ]]; then
  launcher=$usr/share/applications/zr415-ozevez.desktop
  desktop-file-validate "$launcher" || fail "desktop-file-validate rejected the launcher"
  exec_line=$(grep '^Exec=' "$launcher")
  [[ $exec_line == "Exec=zr415-ozevez %f" ]] || fail "launcher runs: $exec_line"
  [[ $depends == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries: $depends"

  # The list-file type: a shared MIME database built from the package alone knows *.bsl.
  update-mime-database "$usr/share/mime" >"$work/mime.log" 2>&1 ||
    fail "update-mime-database rejected the type: $(cat "$work/mime.log")"
  grep -q '^[0-9]*:application/x-zr415-bitstream-list:\*\.bsl$' "$usr/share/mime/globs2" ||
    fail "*.bsl is not registered: $(cat "$usr/share/mime/globs2")"
  grep -q 'application/x-zr415-bitstream-list' "$launcher" || fail "launcher does not take list files"

  for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    icon=$usr/share/icons/hicolor/$size/apps/zr415-ozevez.png
    [[ -f $icon ]] || fail "no $size icon"
    [[ $(file -b "$icon") == "PNG image data, ${size/x/ x }"* ]] || fail "$icon is $(file -b "$icon")"
  done
  [[ -f $usr/share/icons/hicolor/scalable/apps/zr415-ozevez.svg ]] || fail "no scalable icon"
fi

# What a distribution asks of a package: the licence and changelog where Debian's tools look,
# compressed manual pages for every program, the shell completion.
doc=$usr/share/doc/zr415
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "no machine-readable copyright in $doc"
grep -q '^Copyright: .*The ZR415 Ozevez authors$' "$doc/copyright" || fail "copyright holder"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file names no MIT (Expat) licence"
changelog=$(gzip -cd "$doc/changelog.Debian.gz") || fail "changelog.Debian.gz is not gzip data"
package_version=$(dpkg-deb -f "$deb" Version)
[[ $package_version == *-1 ]] || fail "Debian revision is not 1: $package_version"
[[ $changelog == "zr415 ($package_version) unstable; urgency=medium"* ]] ||
  fail "changelog does not start with this version: $changelog"
programs=(zr415 zr415-sim)
[[ -x $usr/bin/zr415-ozevez ]] && programs+=(zr415-ozevez)
for program in "${programs[@]}"; do
  page=$usr/share/man/man1/$program.1.gz
  [[ -f $page ]] || fail "no manual page for $program"
  # -n: no name or time stamp in the header, so the bytes depend only on the page.
  [[ $(od -An -tu1 -j4 -N4 "$page" | tr -s ' ') == " 0 0 0 0" ]] || fail "$page carries a time stamp"
  gzip -cd "$page" | groff -man -ww -z 2>"$work/groff.log" || fail "groff rejected $page"
  [[ ! -s $work/groff.log ]] || fail "groff warns on $page: $(cat "$work/groff.log")"
done
for section in "EXIT STATUS" "UNIT STATUS CODES" "SEE ALSO"; do
  gzip -cd "$usr/share/man/man1/zr415.1.gz" | grep -q "^\.SH $section\$" || fail "zr415.1 lacks $section"
done
completion=$usr/share/bash-completion/completions/zr415
[[ -f $completion ]] || fail "no bash completion for zr415"
bash -n "$completion" || fail "the completion is no valid bash"

# Debian's own checker; errors fail the package, the warnings kept are listed in docs/packaging.md.
if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.log")"
  cat "$work/lintian.log"
else
  fail "lintian is missing (scripts/install-deps.sh installs it)"
fi

# The documentation sits where an installed first run points the help folder.
[[ -f $usr/share/doc/zr415/README.md && -f $usr/share/doc/zr415/settings.md ]] ||
  fail "the documentation is not in /usr/share/doc/zr415"
echo "package $(basename "$deb") checked"
