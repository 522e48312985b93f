"""Runs the console headless with a key script and reads what it showed."""

import os
import re
import struct
import subprocess
import tempfile
import zlib

TIMEOUT = 60
MTOOLS = dict(os.environ, mtools_skip_check="1")


class Run:
    """One run: its exit status, its output, and the screenshots it took by name."""

    def __init__(self, status, out, err, directory):
        self.status = status
        self.out = out
        self.err = err
        self.directory = directory

    def text(self, shot):
        with open(os.path.join(self.directory, shot + ".txt"), encoding="utf-8") as f:
            return f.read().split("\n")[:25]

    def row(self, shot, row):
        """A 1-based row of a shot's text form."""
        return self.text(shot)[row - 1]

    def background(self, shot, column, row):
        """The palette index behind the 1-based cell: a pixel of the cell's fill rows."""
        return read_png(os.path.join(self.directory, shot))[(row - 1) * 19 + 17][(column - 1) * 8]


def without_spinner(lines):
    """A screen's rows without the spinner that turns at the cursor while the console waits."""
    return [re.sub(r"(?<=[^\s-])[-\\|/](?=\s*║$)", " ", line) for line in lines]


def run(korvana, arguments, script, directory):
    """Runs korvana headless: script is the key script's text, screenshots go to directory."""
    keys = os.path.join(directory, "script.keys")
    with open(keys, "w", encoding="utf-8") as f:
        f.write(script)
    final = os.path.join(directory, "final")
    done = subprocess.run(
        [korvana, "--keys", keys, "--screenshot", final] + arguments,
        cwd=directory, capture_output=True, timeout=TIMEOUT, stdin=subprocess.DEVNULL)
    return Run(done.returncode, done.stdout.decode("utf-8", "replace"),
               done.stderr.decode("utf-8", "replace"), directory)


def read_png(path):
    """The rows of palette indices of a non-interlaced 4-bit palette PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (4, 3), "a 4-bit palette picture"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = (width + 1) // 2
    rows, previous = [], bytes(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, line = line[0], bytearray(line[1:])
        for x in range(stride):
            left = line[x - 1] if x > 0 else 0
            up = previous[x]
            corner = previous[x - 1] if x > 0 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + pred) & 0xFF
        previous = bytes(line)
        rows.append([(line[x // 2] >> (4 if x % 2 == 0 else 0)) & 0x0F for x in range(width)])
    return rows


class Checks:
    """Collects failures and prints the closing count."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED:", what)

    def close(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0



def untranslated(lines):
    """The lines of a text screenshot that still hold Chinese, for sessions in English."""
    return [line for line in lines if any(0x3000 <= ord(c) <= 0x9FFF or 0xFF00 <= ord(c) <= 0xFFEF
                                          for c in line)]

def image(directory, sectors=20160):
    """A blank hard disk image of its own."""
    path = os.path.join(directory, "disk.img")
    with open(path, "wb") as f:
        f.truncate(sectors * 512)
    return path


def sfdisk(path, script):
    """Writes the partition table of an sfdisk script into the image."""
    subprocess.run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", path],
                   input=script.encode(), check=True, capture_output=True)


def data_ranges(path):
    """The (start, end) byte ranges of a sparse file that hold data, in order."""
    ranges = []
    with open(path, "rb") as f:
        fd, at, size = f.fileno(), 0, os.fstat(f.fileno()).st_size
        while at < size:
            try:
                start = os.lseek(fd, at, os.SEEK_DATA)
            except OSError:
                break
            at = os.lseek(fd, start, os.SEEK_HOLE)
            ranges.append((start, at))
    return ranges


def volume_copy(directory, disk, start, size):
    """The size sectors of the image from start on, copied (sparse) into a file of their own."""
    volume = os.path.join(directory, "volume.img")
    subprocess.run(["dd", f"if={disk}", f"of={volume}", "bs=1M", "conv=sparse", "status=none",
                    "iflag=skip_bytes,count_bytes", f"skip={start * 512}",
                    f"count={size * 512}"], check=True)
    return volume


def fsck(directory, disk, start, size, verbose=False):
    """fsck.fat -n (with verbose: -v too) of the volume in the sectors: (status, its output)."""
    done = subprocess.run(["fsck.fat", "-n"] + (["-v"] if verbose else [])
                          + [volume_copy(directory, disk, start, size)],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def files_round_trip(checks, what, directory, image, names):
    """mcopy each file out of the mtools image again and compare it with what went in."""
    for name, data in names.items():
        out = os.path.join(directory, "out.bin")
        if os.path.exists(out):
            os.remove(out)
        done = subprocess.run(["mcopy", "-n", "-i", image, "::" + name, out], env=MTOOLS,
                              capture_output=True, text=True)
        same = done.returncode == 0 and open(out, "rb").read() == data
        checks.expect(same, f"{what}: {name} reads back as written {done.stderr}")


def scratch():
    return tempfile.TemporaryDirectory(prefix="korvana-session-")
