#!/usr/bin/env bash
# The front end as the command line chooses it, for a run without a terminal: nothing to show
# the screen on, a bad key script or a window that cannot open is refused (status 2) before the
# program starts; a key script that runs out ends the run with status 3, one that ends the
# program with its status, and both write the final screenshot.
set -u
korvana=$1
# No display to open a window on, and no other way for SDL to make one.
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

fail() {
  echo "FAILED: $1"
  sed 's/^/  | /' "$dir/out" "$dir/err"
  failed=$((failed + 1))
}

# run STATUS ARGUMENTS...: runs the console without a terminal; false when the status differs.
run() {
  local status=$1
  shift
  "$korvana" "$@" >"$dir/out" 2>"$dir/err" </dev/null
  local got=$?
  if [ "$got" -ne "$status" ]; then
    fail "korvana $*: exit status $got, not $status"
    return 1
  fi
  return 0
}

# refused TEXT ARGUMENTS...: status 2, TEXT on standard error, and the program never ran.
refused() {
  local text=$1
  shift
  run 2 "$@" || return
  if ! grep -qF -- "$text" "$dir/err"; then
    fail "korvana $*: no \"$text\" on stderr"
  elif [ -s "$dir/out" ] || [ -e "$dir/shot.png" ]; then
    fail "korvana $*: the program ran"
  else
    passed=$((passed + 1))
  fi
}

# shot_has TEXT: the final screenshot was written and its text holds TEXT.
shot_has() {
  if [ ! -s "$dir/shot.png" ] || ! grep -qF -- "$1" "$dir/shot.png.txt"; then
    fail "no final screenshot with \"$1\""
  else
    passed=$((passed + 1))
  fi
  rm -f "$dir/shot.png" "$dir/shot.png.txt"
}

truncate -s 16M "$dir/disk.img"
printf 'key Nope\n' >"$dir/bad.keys"
: >"$dir/empty.keys"
printf '# the about panel, then Ctrl-Break\nkey Ctrl-C\n' >"$dir/break.keys"

refused "not a terminal" --disk "$dir/disk.img" --screenshot "$dir/shot.png"
refused "$dir/bad.keys:1: unknown key \"Nope\"" --disk "$dir/disk.img" --keys "$dir/bad.keys" \
  --screenshot "$dir/shot.png"
refused "$dir/missing.keys: cannot open the key script" --keys "$dir/missing.keys"
refused "cannot open a window" --disk "$dir/disk.img" --window
# Left to choose, SDL falls back on a driver that shows nothing: no window that nobody can see.
unset SDL_VIDEODRIVER
refused "cannot open a window: no display to show it on" --disk "$dir/disk.img" --window
# Without XDG_RUNTIME_DIR no Wayland compositor can be reached, and the libraries under SDL
# would say so themselves: standard error holds the console's own line alone.
(
  unset XDG_RUNTIME_DIR
  "$korvana" --disk "$dir/disk.img" --window >"$dir/out" 2>"$dir/err" </dev/null
)
if [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q "^korvana: cannot open a window" "$dir/err"; then
  passed=$((passed + 1))
else
  fail "korvana --window without XDG_RUNTIME_DIR: more than its own message on stderr"
fi
export SDL_VIDEODRIVER=x11

if run 3 --disk "$dir/disk.img" --keys "$dir/empty.keys" --screenshot "$dir/shot.png"; then
  shot_has "Korvana = Boot Manager + FDisk"
fi
if run 0 --disk "$dir/disk.img" --keys "$dir/break.keys" --screenshot "$dir/shot.png"; then
  if grep -qF "Bye Bye!" "$dir/out"; then
    passed=$((passed + 1))
  else
    fail "Ctrl-C did not end the console with \"Bye Bye!\""
  fi
  shot_has "Korvana = Boot Manager + FDisk"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
