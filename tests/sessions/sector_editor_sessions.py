"""The sector editor in the real console, checked against dd, cmp, sfdisk and mtools.

(a) 100 sectors saved to a file are what `dd skip=X count=100` reads; a file written back from
byte 1024 with count 5 changes exactly five sectors, to the file's bytes; a fill of 5Ah over N
sectors leaves exactly N sectors of 5Ah. (b) The byte at 1BEh edited in the master boot record
changes only that byte (`cmp -l`) and sfdisk reads the new boot flag. (c) The hexadecimal, boot
sector and directory displays show the image's bytes and the FAT volume that mkfs.fat and mtools
made. (d) The disk itself, by its name or a link, is no file to save sectors to.
"""

import os
import random
import subprocess
import sys

import session

CYLINDERS, HEADS, SECTORS = 80, 16, 63
CYLINDER = HEADS * SECTORS
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
START, SIZE = SECTORS, 20 * CYLINDER - SECTORS  # the FAT16 partition on cylinders 0-19
NOISE = range(30000, 31000)  # sectors of random bytes

# From the tools menu to the editor at a linear sector (choice 2, the fourth field).
OPEN_AT = ("key Enter\nkey P\nkey Tab\nkey 1\nkey Down\nkey Enter\nkey Enter 3\ntext {lba}\n"
           "key Enter\n")
LEAVE = "key Esc\nkey Esc\nkey q\n"


def make_disk(directory):
    """The FAT16 partition with a few files, random sectors behind it, no boot flag."""
    disk = session.image(directory, CYLINDERS * CYLINDER)
    session.sfdisk(disk, f"label: dos\nunit: sectors\nstart={START}, size={SIZE}, type=6\n")
    subprocess.run(["mkfs.fat", "-F", "16", "-n", "KORVANA", "-i", "1234ABCD", "-h", str(START),
                    f"--offset={START}", disk, str(SIZE // 2)], check=True, capture_output=True)
    volume = f"{disk}@@{START * 512}"
    note = os.path.join(directory, "note.txt")
    with open(note, "w") as f:
        f.write("x" * 1234)
    for target in ["::NOTE.TXT", "::A long file name.txt"]:
        subprocess.run(["mcopy", "-i", volume, note, target], check=True, env=session.MTOOLS,
                       capture_output=True)
    subprocess.run(["mmd", "-i", volume, "::SUBDIR"], check=True, env=session.MTOOLS,
                   capture_output=True)
    rng = random.Random(9)
    with open(disk, "r+b") as f:
        f.seek(NOISE.start * 512)
        f.write(bytes(rng.getrandbits(8) for _ in range(len(NOISE) * 512)))
    return disk


def sectors_of(data):
    return [data[i:i + 512] for i in range(0, len(data), 512)]


def sectors(path):
    with open(path, "rb") as f:
        return sectors_of(f.read())


def check_transfers(checks, korvana):
    """(a) save, write back and fill, each at its own place among the random sectors."""
    expect = checks.expect
    save_at, back_at, fill_at, fill_count = 30100, 30400, 30700, 37
    with session.scratch() as d:
        disk = make_disk(d)
        before = sectors(disk)
        with open(os.path.join(d, "back.img"), "wb") as f:
            back = bytes(random.Random(4).getrandbits(8) for _ in range(10 * 512))
            f.write(back)
        keys = (OPEN_AT.format(lba=save_at) + "key s\ntext saved.img\nkey Enter\ntext 100\n"
                "key Enter\nkey F3\nkey Enter 3\n" + f"text {back_at}\nkey Enter\n"
                "key r\ntext back.img\nkey Enter\ntext 1024\nkey Enter\nkey y\ntext 5\nkey Enter\n"
                "key F3\nkey Enter 3\n" + f"text {fill_at}\nkey Enter\n"
                "key f\ntext 5A\nkey Enter\n" + f"text {fill_count}\nkey Enter\nkey y\n" + LEAVE)
        r = session.run(korvana, GEOMETRY + ["--disk", disk], keys, d)
        expect(r.status == 0, f"(a) ends normally: {r.status} {r.err}")

        reference = os.path.join(d, "dd.img")
        subprocess.run(["dd", f"if={disk}", f"of={reference}", f"skip={save_at}", "count=100",
                        "status=none"], check=True)
        saved = os.path.join(d, "saved.img")
        same = subprocess.run(["cmp", saved, reference], capture_output=True)
        expect(same.returncode == 0, f"(a) the saved file is dd's: {same.stdout}{same.stderr}")

        after = sectors(disk)
        changed = [i for i in range(len(after)) if after[i] != before[i]]
        fill = list(range(fill_at, fill_at + fill_count))
        expect(changed == list(range(back_at, back_at + 5)) + fill,
               f"(a) changed sectors: {changed[:8]}... ({len(changed)})")
        expect(after[back_at:back_at + 5] == sectors_of(back[1024:1024 + 5 * 512]),
               "(a) the five sectors hold the file's bytes from 1024 on")
        filled = [i for i, s in enumerate(after) if s == b"\x5a" * 512]
        expect(filled == fill, f"(a) {len(filled)} sectors of 5Ah, not {fill_count}")


def check_boot_flag(checks, korvana):
    """(b) the MBR's first entry made active by hand, in the second half of the sector."""
    expect = checks.expect
    with session.scratch() as d:
        disk = make_disk(d)
        original = os.path.join(d, "original.img")
        subprocess.run(["cp", disk, original], check=True)
        # 1BEh is row 11 of the second half, byte 14: Down 11 times, Tab 14 times, then "80".
        keys = ("key Enter\nkey P\nkey Tab\nkey 1\nkey Enter\nkey Down\nkey e\nkey Down 11\n"
                "key Tab 14\ntext 80\nshot edited\nkey Esc\nkey y\n" + LEAVE)
        r = session.run(korvana, GEOMETRY + ["--disk", disk], keys, d)
        expect(r.status == 0, f"(b) ends normally: {r.status} {r.err}")
        cmp = subprocess.run(["cmp", "-l", original, disk], capture_output=True, text=True)
        expect(cmp.stdout.split() == ["447", "0", "200"], f"(b) cmp -l: {cmp.stdout!r}")
        dump = subprocess.run(["sfdisk", "--dump", disk], capture_output=True, text=True).stdout
        line = next((x for x in dump.splitlines() if "start=" in x), "")
        expect(f"start={START:>12}" in line and "bootable" in line, f"(b) sfdisk --dump: {line}")

        edited = r.text("edited")
        expect(edited[14].startswith("║ 1B0(432): ") and " 00 00 80 01 |" in edited[14],
               f"(b) the edited row: {edited[14]}")
        expect(r.background("edited", 13 + 3 * 14, 15) == 5, "(b) the changed byte is marked")
        expect(r.background("edited", 13 + 3 * 13, 15) == 1, "(b) its neighbour is not")


def check_displays(checks, korvana):
    """(c) the three displays, from the partition menu's "8" at the partition's first sector."""
    expect = checks.expect
    with session.scratch() as d:
        disk = make_disk(d)
        with open(disk, "rb") as f:
            f.seek(START * 512)
            boot = f.read(512)
        reserved = int.from_bytes(boot[14:16], "little")
        per_fat = int.from_bytes(boot[22:24], "little")
        root = START + reserved + 2 * per_fat
        keys = ("key Enter\nkey P\nkey Enter\nkey 8\nshot hex\nkey b\nshot boot\nkey F3\n"
                f"key Enter 3\ntext {root}\nkey Enter\nkey d\nshot directory\n" + LEAVE)
        r = session.run(korvana, GEOMETRY + ["--disk", disk], keys, d)
        expect(r.status == 0, f"(c) ends normally: {r.status} {r.err}")

        hex_rows = r.text("hex")
        first = " ".join(f"{b:02X}" for b in boot[:16])
        first = first[:23] + "-" + first[24:]
        chars = "".join(bytes([b]).decode("cp437") if 0x20 <= b <= 0xFE else "." for b in boot[:16])
        expect(hex_rows[3] == f"║ 000(000): {first} |{chars}  ║", f"(c) hex row: {hex_rows[3]}")
        expect(hex_rows[19].startswith("║ 磁軌:0000  磁頭:001  扇區:01,  線性扇區:(0000003Fh) 63"),
               f"(c) position line: {hex_rows[19]}")
        expect("[E]:編輯， [F]:填滿， [S]:存檔， [R]:由檔案回存目前扇區， [H/B/D]:切換顯示"
               in hex_rows[20], "(c) the command help")

        fields = {line.split("：")[0].strip("║ "): line.split("：", 1)[1].strip(" ║")
                  for line in r.text("boot")[3:21] if "：" in line}
        want = {"OEM ID": "mkfs.fat", "每個磁區的位元組": "512", "FAT 份數": "2",
                "根目錄固定扇區數": "32", "每份 FAT 的扇區數": f"{per_fat:<10} ({per_fat:04X}h)",
                "引導扇區前的扇區數(隱藏扇區數)": f"{START:<10} ({START:08X}h)",
                "分區總扇區數(大於32M使用)": "未使用", "磁盤序號": "1234-ABCD(hex)",
                "磁盤標名": "KORVANA....", "檔案系統種類": "FAT16..."}
        for label, value in want.items():
            expect(fields.get(label) == value, f"(c) {label}: {fields.get(label)!r}")
        expect("線性扇區:(0000003Fh) 63" in r.row("boot", 23), "(c) position on the message line")

        rows = r.text("directory")
        expect("主檔名   附加名 型態       大小    日期     時間    啟始磁簇  R H S V D A" in rows[3],
               f"(c) heading: {rows[3]}")
        listing = session.without_spinner(rows[5:21])
        expect(listing[0].startswith("║  KORVANA         標籤          0  ")
               and listing[0].endswith("  - - - V - -   ║"), f"(c) the volume label: {listing[0]}")
        expect(any(line.startswith("║  NOTE      TXT   檔案       1234") for line in listing),
               "(c) NOTE.TXT with its size")
        expect(any(line.startswith("║  A long file n   長檔名  序號： 1h   加總檢驗：") for line in listing),
               "(c) the first piece of the long name")
        expect(any(line.startswith("║  SUBDIR          目錄          0") for line in listing),
               "(c) the directory")
        expect(listing[-1].startswith("║  ＜未使用＞"), "(c) unused entries")


def check_save_to_the_disk(checks, korvana):
    """(d) "S" with the disk's own name, then with a link to it: refused both times, the image
    byte for byte as it was."""
    expect = checks.expect
    with session.scratch() as d:
        disk = session.image(d, CYLINDERS * CYLINDER)
        session.sfdisk(disk, f"label: dos\nunit: sectors\nstart={START}, size={SIZE}, type=6\n")
        os.symlink("disk.img", os.path.join(d, "link.img"))
        before = open(disk, "rb").read()
        keys = OPEN_AT.format(lba=START)
        # "y" closes the refusal, and would allow the overwrite where a name got through
        for name in ("disk.img", "link.img"):
            keys += f"key s\ntext {name}\nkey Enter\nshot refused-{name}\nkey y\n"
        r = session.run(korvana, GEOMETRY + ["--disk", disk], keys + LEAVE, d)
        expect(r.status == 0, f"(d) ends normally: {r.status} {r.err}")
        for name in ("disk.img", "link.img"):
            expect("此 檔 是 本 程 式 的 磁 盤 機，" in "\n".join(r.text(f"refused-{name}")),
                   f"(d) {name} is refused")
        expect(open(disk, "rb").read() == before, "(d) the image is byte for byte as it was")


def main(korvana):
    checks = session.Checks()
    check_transfers(checks, korvana)
    check_boot_flag(checks, korvana)
    check_displays(checks, korvana)
    check_save_to_the_disk(checks, korvana)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
