#!/usr/bin/env python3
"""Runs the README's shell snippets in order, as a new user would, in an empty folder.

Every ```sh block is run with bash (errexit, pipefail) under a pseudo-terminal of 80x25, where
`build/korvana` is the console under test; Enter is typed now and then for the boxes of the
program options (/undo, /mbr), which show their result and wait for a key. Blocks that set up a
machine or only show a command's form are skipped by their first line. After each block the
results the README states for it are checked.
"""
import os
import pathlib
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios

# First lines of blocks that are not run here: set-up of the machine, the boot demo (it downloads
# a kernel and boots QEMU) and the forms of the command line.
SKIPPED = ("scripts/demo", "scripts/boot-demo", "build/korvana --disk disk.img [--disk")
BLOCK_SECONDS = 120


def sfdisk_line(start, size, rest):
    return rf"start=\s*{start}, size=\s*{size}, {rest}"


def file_bytes(folder, name):
    return (folder / name).read_bytes()


def check_sector_file(folder):
    disk = file_bytes(folder, "disk.img")
    return file_bytes(folder, "run.img") == disk[5000 * 512:5100 * 512] or "run.img differs"


def check_copy(folder):
    copy = file_bytes(folder, "copy.img")
    if not any(copy[:446]):
        return "copy.img has no boot code after /mbr"
    return not any(copy[446:]) or "copy.img holds more than boot code after /undo and /mbr"


def check_menu(folder):
    return file_bytes(folder, "menu.kvn").startswith(b"KVN Boot Manager") or "no menu.kvn"


def check_text_menu(folder):
    installed = (folder / "installed.txt").read_text()
    if "  description: Windows\n" in installed and "secret" not in installed:
        return True
    return "installed.txt does not hold the text's menu, or holds the password"


# The README's stated results: (a text of the block, patterns its output shows, a check).
EXPECTED = [
    ("make.keys", [sfdisk_line(63, 40257, "type=4, bootable")], None),
    ("add.keys", [sfdisk_line(2048, 614400, "type=83, bootable"),
                  sfdisk_line(616448, 614400, "type=7"),
                  sfdisk_line(1233792, 2959488, "type=b")], None),
    ("/undo disk.und", ["copy.img is blank again"], check_copy),
    ("save.keys", [], check_sector_file),
    ("menu.keys", [], check_menu),
    ("install.keys", ["disk.img is as before the install"], None),
    ("--menu-import menu.txt", [r"the boot manager is installed in the MBR track of disk.img",
                                r"  password: set [0-9A-F]{24}",
                                "the menu file holds the same menu",
                                "disk.img is as before the text's install"], check_text_menu),
    ("format.keys", [r"root directory slots:\s*512", r"cluster size:\s*1 sectors"], None),
    ("script.und", [sfdisk_line(2048, 81920, "type=6, bootable"),
                    sfdisk_line(83968, 47104, "type=c")], None),
]


def blocks(readme):
    found, lines, inside = [], [], False
    for line in readme.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            if inside:
                found.append("\n".join(lines) + "\n")
            inside, lines = (not inside and line.strip() == "```sh"), []
        elif inside:
            lines.append(line)
    return found


def run_in_terminal(script, folder):
    """Runs script under a pty; returns (status, everything it printed)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
        os.execvp("bash", ["bash", "-e", "-o", "pipefail", "-c", script])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output, deadline, next_key = b"", time.monotonic() + BLOCK_SECONDS, time.monotonic() + 1
    while True:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if not data:
                break
            output += data
        now = time.monotonic()
        if now > deadline:
            os.kill(pid, 9)
            break
        if now >= next_key:
            try:
                os.write(fd, b"\r")
            except OSError:
                pass
            next_key = now + 1
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    text = re.sub(r"\x1b(\[[0-9;?]*[A-Za-z]|[()][0-9A-B]|[=>])", "", output.decode("utf-8", "replace"))
    return os.waitstatus_to_exitcode(status), text


def main():
    korvana, readme = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    folder = pathlib.Path(tempfile.mkdtemp(prefix="readme-"))
    faults, ran = [], 0
    try:
        (folder / "build").mkdir()
        (folder / "build" / "korvana").symlink_to(korvana)
        expected = list(EXPECTED)
        for block in blocks(readme):
            if block.startswith(SKIPPED):
                continue
            ran += 1
            first = block.splitlines()[0]
            status, output = run_in_terminal(block, folder)
            if status != 0:
                faults.append(f"block '{first}': status {status}\n{output[-2000:]}")
                break
            for i, (marker, patterns, check) in enumerate(expected):
                if marker not in block:
                    continue
                for pattern in patterns:
                    if not re.search(pattern, output):
                        faults.append(f"block '{first}': no /{pattern}/ in its output")
                result = check(folder) if check else True
                if result is not True:
                    faults.append(f"block '{first}': {result}")
                del expected[i]
                break
        faults += [f"no block holds '{marker}'" for marker, _, _ in expected if not faults]
    finally:
        shutil.rmtree(folder)
    for fault in faults:
        print("FAILED:", fault)
    print(f"{ran} README blocks run in order, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
