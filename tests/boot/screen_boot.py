#!/usr/bin/env python3
"""Boots a kernel that draws the test screen on a real BIOS under QEMU and compares the result with
the same screen drawn on the virtual PC.

The kernel reports where ScreenCells lies; the monitor saves those 4000 bytes and the picture
(`screendump`, PPM). The cells must equal the virtual PC's byte for byte. In the picture, every
cell of a Big5 character drawn from the glyph tables must equal the virtual PC's pixel for pixel,
compared by palette index. Cells drawn from the BIOS font use QEMU's font there, so only what
holds for any font is checked: their pixels show just the cell's two colours, blanks are blank,
the fill rows of characters that do not join the row below hold only the background (and the
cursor bar), and those of characters that do repeat font rows 11-14.
"""

import argparse
import os
import re
import subprocess
import sys

from qemu_machine import Machine, MachineError

QEMU_SECONDS = 60
DISK_SIZE = 4 * 1024 * 1024
COLUMNS, ROWS = 80, 25
CELL_WIDTH, CELL_HEIGHT = 8, 19
GLYPH_ROWS = 15
WIDTH, HEIGHT = 640, 480
CELLS_SIZE = COLUMNS * ROWS * 2
BLANK = 0x20
# The BIOS characters whose font rows 11-14 continue into the fill rows: the shade and the
# double-line pieces with a stroke running down.
JOINS_ROW_BELOW = {0xB0, 0xB9, 0xBA, 0xBB, 0xC9, 0xCB, 0xCC, 0xCE}
SHOWN_FAULTS = 30


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM with 8-bit samples."""
    with open(path, "rb") as f:
        data = f.read()
    tokens = []
    at = 0
    while len(tokens) < 4:
        match = re.compile(rb"\s*(?:#[^\n]*\n\s*)*(\S+)").match(data, at)
        if match is None:
            raise ValueError(f"{path}: not a PPM file")
        tokens.append(match.group(1))
        at = match.end()
    if tokens[0] != b"P6" or tokens[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM file")
    width, height = int(tokens[1]), int(tokens[2])
    pixels = data[at + 1:at + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: the picture is cut short")
    return width, height, pixels


def to_indices(rgb, palette):
    """Each pixel as the palette index of the nearest colour: the VGA's DAC has 6-bit values,
    which QEMU widens in its own way."""
    colours = [tuple(palette[i:i + 3]) for i in range(0, 48, 3)]
    nearest = {}
    indices = bytearray(len(rgb) // 3)
    for i in range(len(indices)):
        pixel = rgb[3 * i:3 * i + 3]
        index = nearest.get(pixel)
        if index is None:
            index = min(range(16), key=lambda c: sum((a - b) ** 2
                                                     for a, b in zip(pixel, colours[c])))
            nearest[pixel] = index
        indices[i] = index
    return bytes(indices)


def cell_row(picture, x, y, row):
    start = (y * CELL_HEIGHT + row) * WIDTH + x * CELL_WIDTH
    return picture[start:start + CELL_WIDTH]


def compare_cells(got, expected):
    faults = []
    for i in range(0, CELLS_SIZE, 2):
        if got[i:i + 2] != expected[i:i + 2]:
            word = int.from_bytes(got[i:i + 2], "little")
            wanted = int.from_bytes(expected[i:i + 2], "little")
            faults.append(f"ScreenCells[{i // 2 // COLUMNS}][{i // 2 % COLUMNS}]: "
                          f"{word:04X}h, expected {wanted:04X}h")
    return faults


def compare_picture(got, expected, cells, wide):
    faults = []
    for y in range(ROWS):
        for x in range(COLUMNS):
            where = f"cell {x},{y}"
            rows = range(CELL_HEIGHT)
            if wide[y][x] == "W":
                for row in rows:
                    if cell_row(got, x, y, row) != cell_row(expected, x, y, row):
                        faults.append(f"{where} (glyph table), pixel row {row}: "
                                      f"{cell_row(got, x, y, row).hex()}, "
                                      f"expected {cell_row(expected, x, y, row).hex()}")
                continue
            ch, attr = cells[2 * (y * COLUMNS + x)], cells[2 * (y * COLUMNS + x) + 1]
            colours = {attr & 0x0F, attr >> 4}
            for row in range(GLYPH_ROWS):
                stray = set(cell_row(got, x, y, row)) - colours
                if stray:
                    faults.append(f"{where} (BIOS font {ch:02X}h, colour {attr:02X}h), pixel "
                                  f"row {row}: colours {sorted(stray)}")
            if ch == BLANK:
                checked = rows
            elif ch in JOINS_ROW_BELOW:
                checked = []
                for row in range(GLYPH_ROWS, CELL_HEIGHT):
                    if cell_row(got, x, y, row) != cell_row(got, x, y, row - 4):
                        faults.append(f"{where} (BIOS font {ch:02X}h): fill row {row} does not "
                                      f"repeat pixel row {row - 4}")
            else:
                checked = range(GLYPH_ROWS, CELL_HEIGHT)
            for row in checked:
                if cell_row(got, x, y, row) != cell_row(expected, x, y, row):
                    faults.append(f"{where} (BIOS font {ch:02X}h, colour {attr:02X}h), pixel "
                                  f"row {row}: {cell_row(got, x, y, row).hex()}, "
                                  f"expected {cell_row(expected, x, y, row).hex()}")
    bottom = ROWS * CELL_HEIGHT * WIDTH
    if got[bottom:] != expected[bottom:]:
        faults.append(f"pixel rows {ROWS * CELL_HEIGHT}-{HEIGHT - 1} below the cells differ")
    return faults


def screen_address(report):
    match = re.search(r"\nSCREEN cells=([0-9A-F]{8}) size=([0-9A-F]{4})\n", report)
    if match is None:
        return None
    return int(match.group(1), 16), int(match.group(2), 16)


def run(args):
    """The list of what the booted screen gets wrong."""
    reference = os.path.join(args.work_dir, "reference")
    os.makedirs(reference, exist_ok=True)
    subprocess.run([args.reference, reference], check=True, timeout=60)

    def read(name):
        with open(os.path.join(reference, name), "rb") as f:
            return f.read()

    cells, picture, palette = read("cells.bin"), read("picture.bin"), read("palette.bin")
    wide = read("wide.txt").decode().split("\n")

    disk = os.path.join(args.work_dir, "disk.img")
    serial = os.path.join(args.work_dir, "serial.txt")
    saved_cells = os.path.join(args.work_dir, "cells.bin")
    dump = os.path.join(args.work_dir, "screen.ppm")
    for path in (saved_cells, dump):
        if os.path.exists(path):
            os.remove(path)
    with open(args.disk_head, "rb") as f:
        head = f.read()
    with open(disk, "wb") as f:
        f.write(head)
        f.truncate(max(DISK_SIZE, len(head)))

    problem = None
    with Machine(args.qemu, disk, serial, QEMU_SECONDS, monitor=True) as machine:
        address = screen_address(machine.report()) if machine.wait_for_line("END") else None
        if address is None:
            problem = "the kernel did not report where ScreenCells lies"
        elif address[1] != CELLS_SIZE:
            problem = f"ScreenCells is {address[1]} bytes, not {CELLS_SIZE}"
        else:
            saves = {saved_cells: f'pmemsave {address[0]} {CELLS_SIZE} "{saved_cells}"',
                     dump: f'screendump "{dump}"'}
            for path, command in saves.items():
                answer = machine.command(command)
                if not os.path.exists(path):
                    problem = f"the monitor did not write {path}: {answer.strip()!r}"
                    break
    if problem is not None:
        return [problem, f"serial report: {machine.report()!r}", f"qemu: {machine.output!r}"]

    with open(saved_cells, "rb") as f:
        faults = compare_cells(f.read(), cells)
    width, height, rgb = read_ppm(dump)
    if (width, height) != (WIDTH, HEIGHT):
        return faults + [f"QEMU's picture is {width}x{height}, not {WIDTH}x{HEIGHT}"]
    return faults + compare_picture(to_indices(rgb, palette), picture, cells, wide)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--disk-head", required=True, help="loader sector followed by the kernel")
    parser.add_argument("--reference", required=True,
                        help="program that draws the screen on the virtual PC")
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)
    try:
        faults = run(args)
    except (MachineError, OSError, ValueError, subprocess.SubprocessError) as error:
        faults = [str(error)]
    if faults:
        for fault in faults[:SHOWN_FAULTS]:
            print("FAULT: " + fault)
        if len(faults) > SHOWN_FAULTS:
            print(f"... and {len(faults) - SHOWN_FAULTS} more")
        print(f"files in {args.work_dir}")
        return 1
    print("the screen on a real BIOS is the virtual PC's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
