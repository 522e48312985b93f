"""The partition tool on a GPT disk made by gdisk's sgdisk, checked with util-linux.

The tool lists the GPT's partitions when it opens the disk; after the table is reset and a
partition made, "n" to the save's GPT question leaves the image byte for byte as it was, and
"y" leaves a DOS table that sfdisk --verify accepts and in which neither wipefs nor blkid finds
a GPT.
"""

import re
import subprocess
import sys

import session

SECTORS = 80 * 16 * 63
GEOMETRY = ["--geometry", "80,16,63"]
SGDISK = ["-o", "-n", "1:2048:4095", "-t", "1:ef00", "-c", "1:EFI system",
          "-n", "2:4096:40959", "-t", "2:8300", "-c", "2:root",
          "-n", "3:40960:49151", "-t", "3:8200"]
# number, name, type, first sector: the rows of the GPT's panel.
LISTED = [(1, "EFI system", "EFI system", 2048), (2, "root", "Linux filesystem", 4096),
          (3, "", "Linux swap", 40960)]

# The tool on the disk, the GPT's panel, the reset, a primary over the whole free block, the save
# up to the GPT question.
OPEN = "key Enter\nkey P\nshot gpt\nkey Enter\n"
REPLACE = ("key Tab\nkey 2\nkey y\nkey Enter\nkey 1\nkey 1\nkey y\n"
           "key Tab\nkey 9\nkey y\nshot question\n")
# "n": the cancel notice, Esc, no save, leave; "y": the disk, destructive, no UNDO file, the
# notice that no partition is active.
DECLINE = "key n\nkey Enter\nkey Esc\nkey n\nkey y\nkey Esc\nkey q\nkey Enter\n"
ACCEPT = "key y\nkey y\nkey y\nkey n\nkey Enter\nkey Esc\nkey Esc\nkey q\nkey Enter\n"


def panel_rows(lines):
    """The partition rows of the GPT's panel: [(number, name, type, first sector)]."""
    rows = []
    for line in session.without_spinner(lines[6:19]):
        m = re.match(r"^║ +(\d+) (.{14}) (.{36}) +(\d+) ", line)
        if m:
            rows.append((int(m.group(1)), m.group(2).strip(), m.group(3).strip(),
                         int(m.group(4))))
    return rows


def tool(command, disk):
    return subprocess.run(command + [disk], capture_output=True, text=True)


def main(korvana):
    checks = session.Checks()
    expect = checks.expect
    for answer, keys in (("n", DECLINE), ("y", ACCEPT)):
        with session.scratch() as d:
            disk = session.image(d, SECTORS)
            subprocess.run(["sgdisk"] + SGDISK + [disk], check=True, capture_output=True)
            with open(disk, "rb") as f:
                before = f.read()
            r = session.run(korvana, GEOMETRY + ["--disk", disk], OPEN + REPLACE + keys, d)
            expect(r.status == 0, f"({answer}) the session ends normally, not {r.status}: {r.err}")
            expect(panel_rows(r.text("gpt")) == LISTED,
                   f"({answer}) the GPT's partitions: {panel_rows(r.text('gpt'))}")
            expect(any("分區發生重疊" in line for line in r.text("gpt")) is False,
                   f"({answer}) no overlap error")
            expect(any("儲 存 會 清 除 整 個 GPT" in line for line in r.text("question")),
                   f"({answer}) the save says the GPT goes")
            with open(disk, "rb") as f:
                after = f.read()
            wipefs = tool(["wipefs", "--no-act"], disk).stdout
            if answer == "n":
                expect(after == before, "(n) the image is byte-identical")
                continue
            expect("gpt" not in wipefs and "PMBR" not in wipefs, f"(y) wipefs: {wipefs}")
            blkid = tool(["blkid", "-p", "-o", "export"], disk).stdout
            expect("PTTYPE=dos" in blkid, f"(y) blkid: {blkid}")
            verify = tool(["sfdisk", "--verify"], disk)
            expect(verify.returncode == 0, f"(y) sfdisk --verify: {verify.stdout}{verify.stderr}")
            dump = tool(["sfdisk", "--dump"], disk).stdout
            expect(re.search(r"start= +63, size= +80577, type=", dump) is not None,
                   f"(y) the new partition: {dump}")
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
