"""SIGTERM sent to the real console at random moments of a move with its data onto its own
place, checked with util-linux, dosfstools and mtools.

A FAT32 volume made by mkfs.fat and filled by mcopy moves back into the free block before it,
which is smaller than the volume: the copy writes over the old place while it runs. Whenever the
signal comes, the console ends (with the signal, or normally when it came too late) and the table
points at a whole copy: sfdisk shows a start at which the boot sector names itself, fsck.fat -n
finds nothing wrong and every file reads back byte for byte.
"""

import os
import random
import signal
import struct
import subprocess
import sys
import time

import session

CYLINDERS, HEADS, SECTORS = 260, 16, 63
CYLINDER = HEADS * SECTORS
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
FIRST, LAST = 60, 259  # the volume's cylinders; the free block 0-59 is smaller
RUNS = 5

# About panel, partition tool, the partition's row, "5. 調整分區", "2. 移動位置", towards the
# block before it, data too, sure, no UNDO file and no again; then out of the tool and the program.
MOVE_KEYS = """\
key Enter
key P
key Down
key Enter
key 5
key 2
key 1
key y
key y
key n
key n
key Esc
key q
key Enter
"""


def make_disk(directory):
    """The image with its FAT32 volume on cylinders FIRST-LAST; {name: bytes}."""
    disk = session.image(directory, CYLINDERS * CYLINDER)
    start, sectors = FIRST * CYLINDER, (LAST - FIRST + 1) * CYLINDER
    session.sfdisk(disk, f"label: dos\nunit: sectors\nstart={start}, size={sectors}, type=b\n")
    subprocess.run(["mkfs.fat", "-F", "32", "-s", "1", "-h", str(start), f"--offset={start}",
                    disk, str(sectors // 2)], check=True, capture_output=True)
    rng = random.Random(32)
    files = {}
    image = f"{disk}@@{start * 512}"
    subprocess.run(["mmd", "-i", image, "::/DIR"], check=True, env=session.MTOOLS,
                   capture_output=True)
    for i, size in enumerate([1, 5120, 70000, 1 << 20, 3 << 20, 6 << 20]):
        name = f"{'DIR/' if i % 2 else ''}F{i}.BIN"
        files[name] = rng.randbytes(size)
        local = os.path.join(directory, f"in{i}")
        with open(local, "wb") as f:
            f.write(files[name])
        subprocess.run(["mcopy", "-i", image, local, "::/" + name], check=True,
                       env=session.MTOOLS, capture_output=True)
    return disk, files


def table_start(disk):
    out = subprocess.run(["sfdisk", "--dump", disk], check=True, capture_output=True,
                         text=True).stdout
    return [int(line.split("start=")[1].split(",")[0]) for line in out.splitlines()
            if " : start=" in line]


def console(korvana, directory, disk, script):
    keys = os.path.join(directory, "script.keys")
    with open(keys, "w", encoding="utf-8") as f:
        f.write(script)
    return subprocess.Popen([korvana, "--keys", keys] + GEOMETRY + ["--disk", disk],
                            cwd=directory, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def landmarks(disk):
    """What the image file holds now: the start in the MBR's first entry, and the boot sector
    signature at the place the move goes to (its first sectors are copied first)."""
    with open(disk, "rb") as f:
        f.seek(446 + 8)
        start = struct.unpack("<I", f.read(4))[0]
        f.seek(CYLINDER * 512 + 510)
        return start, f.read(2) == b"\x55\xaa"


def window(korvana, directory, disk):
    """An uninterrupted move: the seconds from the console's start until its copy reached the
    new place and until the table pointed there (None for what never happened), and the exit
    status."""
    began = time.monotonic()
    before, _ = landmarks(disk)
    copying = moved = None
    p = console(korvana, directory, disk, MOVE_KEYS)
    while p.poll() is None and time.monotonic() - began < session.TIMEOUT:
        start, copied = landmarks(disk)
        now = time.monotonic() - began
        if copying is None and copied:
            copying = now
        if moved is None and start != before:
            moved = now
        time.sleep(0.001)
    p.communicate(timeout=session.TIMEOUT)
    return copying, moved, p.returncode


def main(korvana):
    checks = session.Checks()
    expect = checks.expect
    with session.scratch() as d:
        original, files = make_disk(d)
        pristine = os.path.join(d, "pristine.img")
        os.rename(original, pristine)

        def fresh():
            # Sparse, as made: the copy's writes reach the file as they are made.
            subprocess.run(["cp", "--sparse=always", pristine, original], check=True)

        fresh()
        # The move's window: from its first writes to the table that points at the copy.
        copying, moved, status = window(korvana, d, original)
        expect(status == 0, f"an uninterrupted move ends normally: status {status}")
        expect(table_start(original) == [CYLINDER], f"the move: {table_start(original)}")
        expect(copying is not None and moved is not None, f"the move seen: {copying} {moved}")
        if copying is None or moved is None:
            return checks.close()
        print(f"the move from {copying:.2f} s to {moved:.2f} s")
        # One moment in each fifth of the window, so that the middle of the copy is always hit.
        rng = random.Random()
        for run in range(RUNS):
            delay = copying + (run + rng.random()) * (moved - copying) / RUNS
            what = f"SIGTERM after {delay:.2f} s"
            fresh()
            p = console(korvana, d, original, MOVE_KEYS)
            time.sleep(delay)
            p.send_signal(signal.SIGTERM)
            try:
                _, err = p.communicate(timeout=session.TIMEOUT)
            except subprocess.TimeoutExpired:
                p.kill()
                p.communicate()
                expect(False, f"{what}: the console does not end")
                continue
            expect(p.returncode in (0, -signal.SIGTERM), f"{what}: status {p.returncode} "
                   f"{err.decode('utf-8', 'replace')}")
            starts = table_start(original)
            expect(len(starts) == 1 and starts[0] in (CYLINDER, FIRST * CYLINDER),
                   f"{what}: the table {starts}")
            if len(starts) != 1:
                continue
            start, sectors = starts[0], (LAST - FIRST + 1) * CYLINDER
            print(f"{what}: status {p.returncode}, the partition at {start}")
            with open(original, "rb") as f:
                f.seek(start * 512 + 0x1C)
                hidden = struct.unpack("<I", f.read(4))[0]
            expect(hidden == start, f"{what}: hidden sectors {hidden}, not {start}")
            status, out = session.fsck(d, original, start, sectors)
            expect(status == 0, f"{what}: fsck.fat -n: {out}")
            session.files_round_trip(checks, what, d, f"{original}@@{start * 512}", files)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
