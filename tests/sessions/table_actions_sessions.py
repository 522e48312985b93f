"""The table actions on the command line against util-linux and dosfstools.

For each layout that a peer tool makes, korvana's --dump and --json equal sfdisk's, and sfdisk's
dump applied with --apply to a blank image of the same size gives back the same dump (label-id
and device aside) and a table that sfdisk --verify accepts. A bad table names its line, ends
with status 1 and leaves the image byte for byte as it was. --format makes a volume that
fsck.fat passes, and its --undo-file puts the image back with /undo.
"""

import os
import subprocess
import sys

import session

MIB = 2048
SFDISK = "sfdisk -q --no-reread --no-tell-kernel IMG"
# name, size in MiB, the command that makes the table (IMG: the image).
LAYOUTS = [
    ("primaries only", 64, "printf 'label: dos\\n,10M,83\\n,20M,7\\n,,c\\n' | " + SFDISK),
    ("extended with logicals and a bootable one", 200,
     "printf 'label: dos\\n,20M,83,*\\n,30M,7\\n,+,5\\n,10M,83\\n,,c\\n' | " + SFDISK),
    ("hidden types in slots 1 and 3", 64,
     "printf 'label: dos\\nIMG1: size=10M, type=16\\nIMG3: start=40960, size=20M, type=1b\\n"
     "IMG4: type=17\\n' | " + SFDISK),
    ("fdisk defaults with logicals", 400,
     "printf 'o\\nn\\np\\n1\\n\\n+100M\\na\\nn\\np\\n2\\n\\n+100M\\nn\\ne\\n3\\n\\n+150M\\n"
     "n\\nl\\n\\n+40M\\nn\\nl\\n\\n+40M\\nw\\n' | fdisk IMG"),
    ("parted msdos", 400,
     "parted -s IMG mklabel msdos mkpart primary 1MiB 65MiB mkpart primary 65MiB 165MiB "
     "mkpart extended 165MiB 315MiB mkpart logical 166MiB 230MiB set 1 boot on"),
]
# A table with its fault: the line that the message names, the words it holds.
BAD = [
    ("overlap", "label: dos\nstart=2048, size=4096, type=83\nstart=4000, size=100, type=83\n",
     "line 3: partition 2 overlaps partition 1 (line 2)"),
    ("unknown field", "label: dos\nstart=2048, size=4096, typo=83\n", "line 2: unknown field"),
    ("past the end", "label: dos\n,10M\nstart=4096, size=999999, type=83\n",
     "line 3: partition 2 ends past the disk's end"),
    ("truncated", "label: dos\nlabel-id: 0x1234abcd\n\nIMG1 : start=        2048, si",
     "line 4: unknown field 'si'"),
    ("logical without extended", "label: dos\nIMG5 : start=2048, size=2048, type=83\n",
     "line 2: logical partition 5 needs an extended partition"),
]


def blank(directory, name, mib):
    path = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.truncate(mib * MIB * 512)
    return path


def run(command, stdin=None):
    return subprocess.run(command, input=stdin, capture_output=True, text=True)


def body(dump):
    """A dump without its label-id and device lines, the device names cut off."""
    lines = [line for line in dump.splitlines()
             if not line.startswith(("label-id:", "device:"))]
    return [line.split(" : ", 1)[-1] for line in lines]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(korvana):
    checks = session.Checks()
    expect = checks.expect
    for name, mib, command in LAYOUTS:
        with session.scratch() as d:
            a = blank(d, "a.img", mib)
            subprocess.run(command.replace("IMG", a), shell=True, check=True, capture_output=True)
            peer = run(["sfdisk", "--dump", a]).stdout
            dump = run([korvana, "--disk", a, "--dump"])
            expect(dump.returncode == 0 and dump.stdout == peer,
                   f"({name}) --dump is sfdisk's:\n{dump.stdout}{dump.stderr}\n{peer}")
            json = run([korvana, "--disk", a, "--json"]).stdout
            expect(json == run(["sfdisk", "--json", a]).stdout, f"({name}) --json: {json}")
            b = blank(d, "b.img", mib)
            applied = run([korvana, "--disk", b, "--apply", "-"], peer)
            expect(applied.returncode == 0, f"({name}) --apply: {applied.stderr}")
            again = run(["sfdisk", "--dump", b]).stdout
            expect(body(again) == body(peer), f"({name}) the dump back:\n{again}\n{peer}")
            verify = run(["sfdisk", "--verify", b])
            expect(verify.returncode == 0 and "No errors" in verify.stdout,
                   f"({name}) sfdisk --verify: {verify.stdout}{verify.stderr}")

    for name, table, message in BAD:
        with session.scratch() as d:
            disk = blank(d, "disk.img", 64)
            subprocess.run(SFDISK.replace("IMG", disk), shell=True, check=True,
                           input="label: dos\n,20M,6\n", text=True, capture_output=True)
            before = read(disk)
            r = run([korvana, "--disk", disk, "--apply", "-"], table.replace("IMG", disk))
            expect(r.returncode == 1 and message in r.stderr, f"({name}) {r.returncode}: {r.stderr}")
            expect(read(disk) == before, f"({name}) the image is byte-identical")

    with session.scratch() as d:
        disk = blank(d, "disk.img", 64)
        r = run([korvana, "--disk", disk, "--apply", "-"], "label: dos\n,40M,6,*\n,,c\n")
        expect(r.returncode == 0, f"the FAT table: {r.stderr}")
        before = read(disk)
        undo = os.path.join(d, "format.und")
        r = run([korvana, "--disk", disk, "--format", "1", "--undo-file", undo])
        expect(r.returncode == 0, f"--format 1: {r.stderr}")
        volume = os.path.join(d, "volume.img")
        subprocess.run(["dd", f"if={disk}", f"of={volume}", "bs=512", "skip=2048",
                        "count=81920", "status=none"], check=True)
        fsck = run(["fsck.fat", "-n", volume])
        expect(fsck.returncode == 0, f"fsck.fat: {fsck.stdout}{fsck.stderr}")
        minfo = run(["minfo", "-i", disk + "@@1M"])
        expect('disk type="FAT16   "' in minfo.stdout, f"minfo: {minfo.stdout}{minfo.stderr}")
        refused = run([korvana, "--disk", disk, "--format", "2"])
        expect(refused.returncode == 1, f"--format 2 of a partition too small for FAT32")
        restore = session.run(korvana, ["--disk", disk, "/undo", undo], "key Enter\n", d)
        expect(restore.status == 0 and read(disk) == before, f"/undo: {restore.err}")

        read_only = run([korvana, "--read-only", "--disk", disk, "--format", "1"])
        expect(read_only.returncode == 1 and "read-only" in read_only.stderr,
               f"--read-only: {read_only.stderr}")
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
