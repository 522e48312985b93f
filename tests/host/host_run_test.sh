#!/usr/bin/env bash
# What the host writes besides the drives, and what it says about the drives: a screenshot never
# replaces a drive, a device or any other file that is not a regular file (refused with status 2
# before the program runs for --screenshot, with status 4 for a key script's shot); a screenshot
# that cannot be written ends the run with status 4 and leaves no partial file; one file cannot
# be two drives; a drive opened read-only against the options, or left out of the drive table,
# is named on standard error; an endless key script is refused, not swallowed.
set -u
korvana=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

# check STATUS TEXT ARGUMENTS...: the exit status, and TEXT on standard error.
check() {
  local status=$1 text=$2
  shift 2
  "$korvana" "$@" >"$dir/out" 2>"$dir/err" </dev/null
  local got=$?
  local fault=""
  [ "$got" -eq "$status" ] || fault="exit status $got, not $status"
  [ -z "$text" ] || grep -qF -- "$text" "$dir/err" || fault="$fault; no \"$text\" on stderr"
  if [ -n "$fault" ]; then
    echo "FAILED: korvana $*: $fault"
    sed 's/^/  | /' "$dir/out" "$dir/err"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

# same FILE SUM WHAT: FILE still has the checksum SUM.
same() {
  if [ "$(cksum <"$1")" = "$2" ]; then
    passed=$((passed + 1))
  else
    echo "FAILED: $3 changed $1"
    failed=$((failed + 1))
  fi
}

# absent FILE WHAT: FILE does not exist.
absent() {
  if [ -e "$1" ]; then
    echo "FAILED: $2 left $1"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

truncate -s 16M "$dir/disk.img"
printf 'stamp' | dd of="$dir/disk.img" conv=notrunc status=none
ln -s disk.img "$dir/link.img"
truncate -s 1440K "$dir/floppy.img"
disk_sum=$(cksum <"$dir/disk.img")
: >"$dir/empty.keys"
mkfifo "$dir/fifo"

# --screenshot onto a drive or a device: refused before the program runs.
check 2 "refusing to write a screenshot to $dir/disk.img: it is drive 80h" \
  --keys "$dir/empty.keys" --screenshot "$dir/disk.img" --disk "$dir/disk.img"
check 2 "refusing to write a screenshot to $dir/link.img: it is drive 80h" \
  --keys "$dir/empty.keys" --screenshot "$dir/link.img" --read-only --disk "$dir/disk.img"
check 2 "refusing to write a screenshot to $dir/floppy.img: it is drive 00h" \
  --keys "$dir/empty.keys" --screenshot "$dir/floppy.img" --disk "$dir/disk.img" \
  --floppy "$dir/floppy.img"
cp "$dir/disk.img" "$dir/disk.img.txt"
check 2 "refusing to write a screenshot to $dir/disk.img.txt: it is drive 80h" \
  --keys "$dir/empty.keys" --screenshot "$dir/disk.img" --disk "$dir/disk.img.txt"
rm "$dir/disk.img.txt"
check 2 "refusing to write a screenshot to /dev/null: it is a character device" \
  --keys "$dir/empty.keys" --screenshot /dev/null --disk "$dir/disk.img"
check 2 "refusing to write a screenshot to $dir/fifo: it is not a regular file" \
  --keys "$dir/empty.keys" --screenshot "$dir/fifo" --disk "$dir/disk.img"
same "$dir/disk.img" "$disk_sum" "--screenshot"

# A key script's shot onto a drive or a device: refused when it comes, and the run fails.
printf 'shot %s\n' "$dir/link.img" >"$dir/link.keys"
printf 'key Esc\nshot %s\n' "$dir/disk.img" >"$dir/disk.keys"
check 4 "refusing to write a screenshot to $dir/link.img: it is drive 80h" \
  --keys "$dir/link.keys" --read-only --disk "$dir/disk.img"
check 4 "refusing to write a screenshot to $dir/disk.img: it is drive 80h" \
  --keys "$dir/disk.keys" --screenshot "$dir/shot.png" --disk "$dir/link.img"
same "$dir/disk.img" "$disk_sum" "shot"
printf 'shot /dev/full\n' >"$dir/full.keys"
check 4 "refusing to write a screenshot to /dev/full: it is a character device" \
  --keys "$dir/full.keys" --disk "$dir/disk.img"

# A screenshot that cannot be written, or only in part.
check 4 "cannot write /nonexistent/x.png: No such file or directory" \
  --keys "$dir/empty.keys" --screenshot /nonexistent/x.png --disk "$dir/disk.img"
printf 'key Ctrl-C\n' >"$dir/break.keys"
check 4 "cannot write /nonexistent/x.png" \
  --keys "$dir/break.keys" --screenshot /nonexistent/x.png --disk "$dir/disk.img"
grep -qF "Bye Bye!" "$dir/out" && passed=$((passed + 1)) ||
  { echo "FAILED: the program's own way out lost its output"; failed=$((failed + 1)); }
(
  ulimit -f 1
  trap '' XFSZ
  check 4 "cannot write $dir/big.png: File too large" \
    --keys "$dir/empty.keys" --screenshot "$dir/big.png" --disk "$dir/disk.img"
  exit $((failed > 0))
) && passed=$((passed + 1)) || failed=$((failed + 1))
absent "$dir/big.png" "a screenshot that did not fit"
check 3 "" --keys "$dir/empty.keys" --screenshot "$dir/good.png" --disk "$dir/disk.img"
[ -s "$dir/good.png" ] && [ -s "$dir/good.png.txt" ] && passed=$((passed + 1)) ||
  { echo "FAILED: no screenshot in a run that could write it"; failed=$((failed + 1)); }

# One file, two drives.
check 2 "$dir/disk.img is already drive 80h: a file or device can be one drive only" \
  --keys "$dir/empty.keys" --disk "$dir/disk.img" --disk "$dir/disk.img"
check 2 "$dir/link.img is already drive 80h (as $dir/disk.img)" \
  --keys "$dir/empty.keys" --disk "$dir/disk.img" --disk "$dir/link.img"
check 2 "$dir/floppy.img is already drive 00h" \
  --keys "$dir/empty.keys" --floppy "$dir/floppy.img" --floppy "$dir/floppy.img"

# More drives than the drive table takes: the ones left out are named.
drives=(--floppy "$dir/floppy.img")
for i in $(seq 1 29); do
  truncate -s 1M "$dir/d$i.img"
  drives+=(--disk "$dir/d$i.img")
done
check 3 "ignored: $dir/d28.img (9Bh), $dir/d29.img (9Ch)" --keys "$dir/empty.keys" "${drives[@]}"
check 3 "" --keys "$dir/empty.keys" "${drives[@]:0:56}"
if grep -qF "ignored" "$dir/err"; then
  echo "FAILED: 28 drives that fit were reported as ignored"
  failed=$((failed + 1))
fi

# A file that cannot be written (immutable even for root, or read-only for anyone else).
cp "$dir/d1.img" "$dir/locked.img"
chmod 444 "$dir/locked.img"
if [ "$(id -u)" -ne 0 ] || chattr +i "$dir/locked.img" 2>/dev/null; then
  check 3 "$dir/locked.img cannot be opened for writing" \
    --keys "$dir/empty.keys" --disk "$dir/locked.img"
  check 3 "drive 80h is read-only" --keys "$dir/empty.keys" --disk "$dir/locked.img"
  [ "$(id -u)" -ne 0 ] || chattr -i "$dir/locked.img"
fi

# A key script read as it goes: an endless line ends the run with a message, not an abort.
check 2 "/dev/zero:1: the line is longer than 4096 bytes" --keys /dev/zero --disk "$dir/disk.img"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
