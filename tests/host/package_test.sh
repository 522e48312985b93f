#!/usr/bin/env bash
# The console as a Linux program: its man page renders, `cmake --install` puts the binary, the
# man page, the README and the bash completion under the prefix, and `cpack -G DEB` makes a
# package that unpacks into a folder where the console runs; nothing is installed on the system.
set -u
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=$((failed + 1))
}

# check KORVANA: --version, and a headless run to the main page and out.
check_runs() {
  local korvana=$1
  [ "$("$korvana" --version)" = "korvana 2000-3v" ] || fail "$korvana --version"
  truncate -s 10M "$dir/disk.img"
  printf 'key Enter\nkey q\n' >"$dir/quit.keys"
  "$korvana" --keys "$dir/quit.keys" --screenshot "$dir/end.png" --disk "$dir/disk.img" \
    >"$dir/out" 2>&1 || fail "$korvana on a disk: status $?"
  grep -q "Korvana" "$dir/end.png.txt" || fail "$korvana showed no main page"
}

man_page=$(dirname "$0")/../../dist/korvana.1
warnings=$(groff -man -ww -z "$man_page" 2>&1)
[ -z "$warnings" ] || fail "the man page: $warnings"
MANWIDTH=80 man -l "$man_page" 2>/dev/null | grep -q "^EXIT STATUS" || fail "man -l shows no EXIT STATUS"

cmake --install "$build" --prefix "$dir/prefix" >/dev/null || fail "cmake --install"
for file in bin/korvana share/man/man1/korvana.1 share/doc/korvana/README.md \
  share/bash-completion/completions/korvana; do
  [ -f "$dir/prefix/$file" ] || fail "cmake --install made no $file"
done
check_runs "$dir/prefix/bin/korvana"
words=$(bash -c 'source "$1"; COMP_WORDS=(korvana --ver); COMP_CWORD=1; _korvana
                 echo "${COMPREPLY[*]}"' _ "$dir/prefix/share/bash-completion/completions/korvana")
[ "$words" = "--version" ] || fail "the completion of --ver gives '$words'"

(cd "$dir" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dir/package" >/dev/null) ||
  fail "cpack -G DEB"
deb=$(ls "$dir"/package/*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "cpack made no package"
else
  [ "$(dpkg-deb -f "$deb" Version)" = "2000-3v" ] || fail "the package's version"
  dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "the package has no Depends"
  dpkg-deb -x "$deb" "$dir/root"
  [ -f "$dir/root/usr/share/man/man1/korvana.1" ] || fail "the package has no man page"
  check_runs "$dir/root/usr/bin/korvana"
fi

[ "$failed" -eq 0 ] && echo "installed, packaged and run"
[ "$failed" -eq 0 ]
