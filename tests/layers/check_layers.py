#!/usr/bin/env python3
"""Reads every #include "folder/..." under src/ and fails on one that breaks the layering.

The layers, lowest first, are those of the design: the seam, the texts, the BIOS services, the screen, the
disk layer, the DOS layer, the text interface, the subsystems (side by side), the frame and the
host. An include may point down or within its own layer, never up. Between the subsystems the
table SUBSYSTEM_USES says which folder may include which. A folder listed in a layer is a node
of its own, also when it lies inside another listed one (partition/screen inside partition);
any other subfolder belongs to the listed folder above it.

The check fails on an include up the layers, on an include between subsystems that the table
does not allow, on a cycle of folders, and on a cycle of files including each other (a source
and the header of the same name count as one file).
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform", "kernel"],
    ["text"],
    ["bios"],
    ["screen"],
    ["disk"],
    ["dos"],
    ["ui"],
    ["partition", "partition/screen", "partition/tool", "undo", "bootmgr", "bootedit", "fat",
     "sector_editor", "surface", "asm"],
    ["frame", "batch"],
    ["host"],
]

# The subsystems a subsystem may include, lowest first: the partition model; the boot manager's
# record, kernel and installer; the tool's screen with its pickers and notices, which the other
# tools share; the services (UNDO, FAT, surface test, sector editor); the boot menu editor; the
# partition tool's menus and dialogs, which reach every service.
SUBSYSTEM_USES = {
    "partition": [],
    "bootmgr": ["partition"],
    "partition/screen": ["partition", "bootmgr"],
    "undo": ["partition", "partition/screen"],
    "fat": ["partition", "partition/screen"],
    "surface": ["partition", "partition/screen"],
    "sector_editor": ["partition", "partition/screen", "fat"],
    "bootedit": ["partition", "partition/screen", "bootmgr", "undo"],
    "partition/tool": ["partition", "partition/screen", "bootmgr", "undo", "fat", "surface",
                       "sector_editor"],
}

RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+/[^"]+)"', re.M)
SUFFIXES = (".h", ".cpp", ".asm", ".inc")


def NodeOf(relative: str):
    """The listed folder that a path under src/ belongs to, or None."""
    parts = relative.split("/")[:-1]
    for length in range(len(parts), 0, -1):
        folder = "/".join(parts[:length])
        if folder in RANK:
            return folder
    return None


def Unit(relative: str) -> str:
    """A file without its suffix: a source and its header are one unit."""
    return relative.rsplit(".", 1)[0]


def Cycles(graph):
    """The strongly connected components of more than one vertex (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def Visit(vertex):
        index[vertex] = low[vertex] = len(index)
        stack.append(vertex)
        on_stack.add(vertex)
        for successor in sorted(graph.get(vertex, ())):
            if successor not in index:
                Visit(successor)
                low[vertex] = min(low[vertex], low[successor])
            elif successor in on_stack:
                low[vertex] = min(low[vertex], index[successor])
        if low[vertex] == index[vertex]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == vertex:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for vertex in sorted(graph):
        if vertex not in index:
            Visit(vertex)
    return found


def EdgeFault(relative: str, source: str, target: str):
    """Why an include from folder source to folder target is refused, or None."""
    if RANK[target] > RANK[source]:
        return f"{relative}: includes {target}/ from the lower layer {source}/"
    if source in SUBSYSTEM_USES and target in SUBSYSTEM_USES:
        if target not in SUBSYSTEM_USES[source]:
            return f"{relative}: includes {target}/, which {source}/ may not use"
    return None


def main() -> int:
    sys.setrecursionlimit(10000)
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    folders, units = {}, {}
    files = sorted(p for p in src.rglob("*") if p.suffix in SUFFIXES)
    present = {p.relative_to(src).as_posix() for p in files}
    for path in files:
        relative = path.relative_to(src).as_posix()
        source = NodeOf(relative)
        if source is None:
            faults.append(f"{path}: folder '{relative.split('/')[0]}' has no layer")
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target = NodeOf(included)
            if target is None:
                continue  # generated headers and other trees
            if included in present and Unit(included) != Unit(relative):
                units.setdefault(Unit(relative), set()).add(Unit(included))
            if target == source:
                continue
            folders.setdefault(source, set()).add(target)
            fault = EdgeFault(relative, source, target)
            if fault:
                faults.append(fault)
    for cycle in Cycles(folders):
        faults.append("folder cycle among " + ", ".join(f"{folder}/" for folder in cycle))
    for cycle in Cycles(units):
        faults.append("include cycle among " + ", ".join(cycle))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} layering fault(s)" if faults else
          "every include points down or as the subsystem table allows; no folder or file cycle")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
