#!/usr/bin/env bash
# The console's host command line as a user meets it: a refusal is one line on standard error
# with exit status 2 and the program does not start; the help goes to standard output.
set -u
korvana=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

# expect STATUS STREAM TEXT ARGUMENTS...: the exit status, and TEXT in "out" or "err".
expect() {
  local status=$1 stream=$2 text=$3
  shift 3
  "$korvana" "$@" >"$dir/out" 2>"$dir/err" </dev/null
  local got=$?
  local fault=""
  [ "$got" -eq "$status" ] || fault="exit status $got, not $status"
  grep -qF -- "$text" "$dir/$stream" || fault="$fault; no \"$text\" on std$stream"
  if [ "$status" -eq 2 ] && [ -s "$dir/out" ]; then fault="$fault; the program ran"; fi
  if [ -n "$fault" ]; then
    echo "FAILED: korvana $*: $fault"
    sed 's/^/  | /' "$dir/out" "$dir/err"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

: >"$dir/empty.img"
head -c 1000 /dev/zero >"$dir/odd.img"
truncate -s 1M "$dir/disk.img"

expect 2 err "cannot open $dir/missing.img: No such file or directory" --disk "$dir/missing.img"
expect 2 err "cannot open $dir/missing.img" --disk "$dir/disk.img" --disk "$dir/missing.img"
expect 2 err "$dir/empty.img is empty (0 bytes)" --disk "$dir/empty.img"
expect 2 err "$dir/odd.img is 1000 bytes, not a whole number of 512-byte sectors" \
  --disk "$dir/odd.img"
expect 2 err "$dir/disk.img is 1048576 bytes, not the size of a floppy image" \
  --floppy "$dir/disk.img"
expect 2 err "unknown option --bogus" --disk "$dir/disk.img" --bogus /q
expect 2 err "--disk needs an argument" --disk
expect 2 err "bad geometry '10,300,63'" --geometry 10,300,63 --disk "$dir/disk.img"
expect 0 out "Usage: korvana [host options] [program options]" --help
expect 0 out "4 when a screenshot or a drive's writes could not be written" --help
expect 0 out "korvana 2000-3v" --version --bogus
# Without a drive the program shows its own box, and standard error says how to give one.
printf 'key Enter\n' >"$dir/close.keys"
expect 1 err "no drive was given: add a disk image or a block device with --disk FILE" \
  --keys "$dir/close.keys"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
