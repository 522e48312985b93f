#!/usr/bin/env python3
"""Reads every #include "folder/..." under src/ and fails on one that points to a higher layer.

The layers, lowest first, are those of the design: the seam, the BIOS services, the screen, the
disk layer, the DOS layer, the text interface, the subsystems (side by side), the frame and the
host. An include may point down or within its own layer, never up.
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform", "kernel"],
    ["bios"],
    ["screen"],
    ["disk"],
    ["dos"],
    ["ui"],
    ["partition", "undo", "bootmgr", "bootedit", "fat", "sector_editor",
     "surface", "asm"],
    ["frame"],
    ["host"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".asm", ".inc"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in RANK:
            faults.append(f"{path}: folder '{folder}' has no layer")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if target not in RANK:
                continue  # generated headers and other trees
            if RANK[target] > RANK[folder]:
                faults.append(f"{path}: includes {target}/ from the lower layer {folder}/")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) pointing up" if faults else "every include points down")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
