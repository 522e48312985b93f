#!/usr/bin/env python3
"""The window front end under Xvfb shows the virtual PC's picture pixel for pixel.

Usage: window_front_end_test.py PROBE

Starts the probe with --window --screenshot on a 640x480 Xvfb screen, waits until the real window
(captured with xwd) shows a steady picture, types Down into it (through the X server's XTEST
extension) and waits for the menu's bar to move, captures the window, ends the probe the way
closing the window does (SIGTERM, which SDL turns into a close request: Ctrl-C, the console's
Ctrl-Break way out), and compares the capture with the PNG of the virtual PC's picture written at
the end. The capture is kept as window_capture.png in the working directory, for a person to
look at. A probe waiting for a key wakes the window about once a timer tick. Exit status 77 (skipped) without Xvfb or xwd.
"""
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
WIDTH, HEIGHT = 640, 480
CELL_WIDTH, CELL_HEIGHT = 8, 19
MENU_ROWS, MENU_COLUMN = (16, 17), 29  # the probe's first two items (0-based cells)


def read_xwd(data):
    """An XWD dump (ZPixmap, true colour) as (width, height, RGB bytes)."""
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks = header[14:17]
    colors = header[19]
    pixels = data[header_size + colors * 12:]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    step = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    rgb = bytearray()
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        for x in range(0, width * step, step):
            value = int.from_bytes(row[x:x + step], endian)
            rgb += bytes((value & m) >> s for m, s in zip(masks, shifts))
    return width, height, bytes(rgb)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """A palette PNG (bit depth 1-8, no interlace) as (width, height, RGB bytes)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    pos, idat, palette = 8, b"", b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert color_type == 3 and interlace == 0, "not a plain palette PNG"
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    previous = bytearray(stride)
    rgb = bytearray()
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - 1] if i > 0 else 0
            up, corner = previous[i], previous[i - 1] if i > 0 else 0
            row[i] = (row[i] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 255
        per_byte = 8 // depth
        for x in range(width):
            byte = row[x // per_byte]
            index = (byte >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
            rgb += palette[index * 3:index * 3 + 3]
        previous = row
    return width, height, bytes(rgb)


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0,
                                                                      0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def start_xvfb():
    """An Xvfb of one 640x480 screen on a free display: (process, display)."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.time() + 20
    while not number.endswith(b"\n") and time.time() < deadline:
        if select.select([read], [], [], 0.5)[0]:
            got = os.read(read, 16)
            if not got:
                break
            number += got
    os.close(read)
    if not number.strip():
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class FakeKeyboard:
    """Key presses into the X server through its XTEST extension, as a user types them."""

    def __init__(self, display):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.x11 = x11
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def capture(display):
    data = subprocess.run(["xwd", "-root", "-silent", "-display", display],
                          capture_output=True, check=True).stdout
    return read_xwd(data)


def steady_picture(display, program, seconds=30):
    """The window's picture once two captures in a row agree and it is not blank; None else."""
    previous = None
    deadline = time.time() + seconds
    while time.time() < deadline and program.poll() is None:
        time.sleep(0.3)
        current = capture(display)
        colours = {current[2][i:i + 3] for i in range(0, len(current[2]), 3 * 997)}
        if current == previous and len(colours) > 2:
            return current
        previous = current
    return None


def item_colours(picture):
    """The background colour of the probe's first two menu items, in their cells' fill rows."""
    width = picture[0]
    def pixel(row):
        i = ((row * CELL_HEIGHT + CELL_HEIGHT - 2) * width + MENU_COLUMN * CELL_WIDTH + 3) * 3
        return picture[2][i:i + 3]
    return pixel(MENU_ROWS[0]), pixel(MENU_ROWS[1])


def menu_follows_keys(display, program):
    """Down typed into the window moves the bar from the first item to the second."""
    bar, normal = item_colours(capture(display))
    if bar == normal:
        return False
    keyboard = FakeKeyboard(display)
    try:
        keyboard.press("Down")
        deadline = time.time() + 10
        while time.time() < deadline and program.poll() is None:
            if item_colours(capture(display)) == (normal, bar):
                return True
            time.sleep(0.1)
        return False
    finally:
        keyboard.close()


# A program waiting for a key with its spinner turning: the window wakes about once a timer tick
# (18.2 a second) and draws the spinner's turns, not a picture every few milliseconds.
IDLE_LINE = r"idle [\d.]+ s: ([\d.]+) turns a second, ([\d.]+) redraws a second"


def idle_failures(probe, display, env):
    program = subprocess.Popen([probe, "--window", "/idle"], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    try:
        if steady_picture(display, program) is None:
            return ["the idling probe never showed a steady picture"]
        keyboard = FakeKeyboard(display)
        try:
            keyboard.press("a")
            time.sleep(2)
            keyboard.press("b")
        finally:
            keyboard.close()
        out, err = program.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        return ["the idling probe did not end"]
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    found = re.search(IDLE_LINE, out)
    if not found:
        return ["no idle report: %r %r" % (out, err[-2000:])]
    turns, redraws = float(found.group(1)), float(found.group(2))
    if turns > 40 or not 5 <= redraws <= 25:
        return ["idle: %.1f wake-ups and %.1f redraws a second" % (turns, redraws)]
    return []


def main():
    if shutil.which("Xvfb") is None or shutil.which("xwd") is None:
        print("Xvfb or xwd (package x11-apps) is missing")
        return SKIP
    probe = sys.argv[1]
    work = tempfile.mkdtemp(prefix="korvana-window-")
    xvfb, display = start_xvfb()
    # The GL driver that SDL loads for an X11 window leaks, and it is unloaded before the leak
    # check, which then cannot tell it by name: leaks are not checked here, the rest of the
    # sanitizers' checks are.
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
               LSAN_OPTIONS="detect_leaks=0")
    final = os.path.join(work, "final.png")
    failures = []
    try:
        program = subprocess.Popen([probe, "--window", "--screenshot", final], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        shot = steady_picture(display, program)
        if shot is None:
            failures.append("the window never showed a steady picture")
        elif not menu_follows_keys(display, program):
            failures.append("Down pressed in the window did not move the menu's bar")
        else:
            shot = steady_picture(display, program)
            if shot is None:
                failures.append("the window's picture did not settle after Down")
        if shot is not None:
            write_png("window_capture.png", *shot)
        program.send_signal(signal.SIGTERM)
        try:
            out, err = program.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            program.kill()
            out, err = program.communicate()
            failures.append("closing the window did not end the program")
        if program.returncode != 0 or "Bye Bye!" not in out:
            failures.append("closing the window ended with status %d, output %r, errors %r" %
                            (program.returncode, out, err[-2000:]))
        if shot is not None and os.path.exists(final):
            width, height, expected = read_png(final)
            if (shot[0], shot[1]) != (WIDTH, HEIGHT) or (width, height) != (WIDTH, HEIGHT):
                failures.append("sizes %dx%d (window) and %dx%d (picture)" %
                                (shot[0], shot[1], width, height))
            else:
                cells = {(i // 3 % WIDTH // CELL_WIDTH, i // 3 // WIDTH // CELL_HEIGHT)
                         for i in range(0, len(expected), 3)
                         if shot[2][i:i + 3] != expected[i:i + 3]}
                # The cursor bar goes when the screen stops: one cell may differ.
                if len(cells) > 1:
                    failures.append("the window differs from the picture in %d cells, such as %s" %
                                    (len(cells), sorted(cells)[:5]))
        elif shot is not None:
            failures.append("no final screenshot was written")
        failures += idle_failures(probe, display, env)
    finally:
        if program.poll() is None:
            program.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    checks = 5  # a picture, the keys, the close request, the picture's likeness, the idling
    print("%d passed, %d failed" % (max(checks - len(failures), 0), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
