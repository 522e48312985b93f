"""'/undo FILE' in the real console: the restore, its box, its exit status, and the image; and the
save's UNDO file, which may not be the drive itself."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sessions"))
import session  # noqa: E402

SECTOR = 512


def undo_file(records, format_number=0x2000, checksum_delta=0):
    """records: (drive, lba, bytes of whole sectors)."""
    body = b"".join(struct.pack("<BIH", d, lba, len(data) // SECTOR) + data
                    for d, lba, data in records)
    checksum = (0xFF + sum(body) + checksum_delta) & 0xFF
    header = b"Korvana UndoFile\0" + struct.pack("<HHHB", 0x2345, 0xAA55, format_number, 1)
    header += bytes(28) + bytes([checksum])
    return header + body


def screen(run, shot):
    return "\n".join(run.text(shot))


# A blank disk: a partition on cylinders 0-39, made active, then TAB 9 saves it with an UNDO
# file (the right disk, destructive, an UNDO file: y, y, y); the name is asked next.
SAVE_ASKING_UNDO_NAME = ("key Enter\nkey P\nkey Enter\nkey Enter\nkey 1\nkey 1\nkey n\nkey Enter\n"
                  "text 39\nkey Enter\nkey Enter\nkey 2\nkey Tab\nkey 9\nkey y\nkey y\nkey y\n")
DRIVE_REFUSED = "此 檔 是 本 程 式 的 磁 盤 機，"


def check_undo_file_on_the_drive(checks, korvana):
    """The drive's own name, and a link to it, are refused as the UNDO file; Escape at the name
    asked again stops the save: the image stays byte for byte as it was."""
    expect = checks.expect
    with session.scratch() as d:
        disk = session.image(d, 40 * 16 * 63)
        os.symlink("disk.img", os.path.join(d, "link.img"))
        with open(disk, "rb") as f:
            before = f.read()
        script = SAVE_ASKING_UNDO_NAME
        # "y" closes the refusal, and would allow the overwrite where a name got through
        for name in ("disk.img", "link.img"):
            script += f"text {name}\nkey Enter\nshot refused-{name}\nkey y\n"
        # Escape at the name; the notice; out of the tool without saving; out of the program
        script += "key Esc\nshot stopped\nkey Enter\nkey Esc\nkey n\nkey y\nkey q\n"
        r = session.run(korvana, ["--disk", disk], script, d)
        expect(r.status == 0, f"the UNDO file on the drive: exit status 0, not {r.status} {r.err}")
        for name in ("disk.img", "link.img"):
            expect(DRIVE_REFUSED in screen(r, f"refused-{name}"),
                   f"{name} as the UNDO file is refused")
        expect("取 消 執 行" in screen(r, "stopped"), "Escape at the name stops the save")
        expect(os.path.exists(disk), "the image is still there")
        expect(os.path.exists(disk) and open(disk, "rb").read() == before,
               "the image is byte for byte as it was")
        expect(os.path.islink(os.path.join(d, "link.img")), "the link is still a link")


# On a blank disk of 20 cylinders: one primary over all of them, made active, saved with an UNDO
# file named changes.und (the notice of the blank disk, the save's questions, its notice).
SAVE_WITH_UNDO = """key Enter
key P
key Enter
key Enter
key 1
key 1
key n
key Enter
text 19
key Enter
key Enter
key 2
key Tab
key 9
key y
key y
key y
text changes.und
key Enter
key y
key Enter
key Esc
key Esc
key q
key Enter
"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


def other_disk_cases(korvana, expect):
    """A file made by a save on a.img: refused on b.img of the same size, restored on a.img."""
    with session.scratch() as d:
        mine = os.path.join(d, "a.img")
        other = os.path.join(d, "b.img")
        for path, fill in ((mine, 0), (other, 0x22)):
            with open(path, "wb") as f:
                f.write(bytes([fill]) * (20160 * SECTOR))
        blank = read(mine)
        r = session.run(korvana, ["--disk", mine], SAVE_WITH_UNDO, d)
        expect(r.status == 0, f"the save with its UNDO file: exit status 0, not {r.status}")
        expect(read(mine) != blank, "the save changed a.img")
        path = os.path.join(d, "changes.und")
        expect(os.path.exists(path), "the save made changes.und")

        before = read(other)
        r = session.run(korvana, ["--disk", other, "/undo", path], "shot box\nkey Enter\n", d)
        expect(r.status == 1, f"another image: exit status 1, not {r.status}")
        text = screen(r, "box")
        expect("此 UNDO 檔 屬 於 另 一 個 磁 盤" in text, "another image: the box says so")
        expect("a.img" in text, "another image: the box names a.img")
        expect(read(other) == before, "another image: b.img is untouched")

        r = session.run(korvana, ["--disk", mine, "/undo", path], "shot box\nkey Enter\n", d)
        expect(r.status == 0, f"its own image: exit status 0, not {r.status}")
        expect(read(mine) == blank, "its own image: a.img is back byte for byte")


def main(korvana):
    checks = session.Checks()
    expect = checks.expect
    check_undo_file_on_the_drive(checks, korvana)
    good = [(0x80, 0, b"\xA5" * SECTOR), (0x80, 2000, b"\x5A" * (2 * SECTOR))]
    cases = [
        # name, file bytes (None: no file), exit status, text on the screen, image changed
        ("a good file", undo_file(good), 0, "UNDO 檔 或 備 份 檔 回 存 完 畢 ！", True),
        ("no such file", None, 1, "無法開啟或創建此檔！", False),
        ("a wrong checksum", undo_file(good, checksum_delta=1), 1,
         "UNDO 檔總和值(Check SUM)不正確！", False),
        ("an old format", undo_file(good, format_number=0x1FFF), 1, "檔案內容錯誤或版本不相容！",
         False),
        ("a second disk that is not there", undo_file(good + [(0x81, 0, b"\0" * SECTOR)]), 1,
         "硬盤寫入失敗！", False),
    ]
    for name, contents, status, text, changed in cases:
        with session.scratch() as d:
            disk = session.image(d)
            with open(disk, "r+b") as f:
                f.write(b"\x11" * (2002 * SECTOR))
            with open(disk, "rb") as f:
                before = f.read()
            path = os.path.join(d, "changes.und")
            if contents is not None:
                with open(path, "wb") as f:
                    f.write(contents)
            r = session.run(korvana, ["--disk", disk, "/undo", path], "shot box\nkey Enter\n", d)
            expect(r.status == status, f"{name}: exit status {status}, not {r.status}")
            expect(text in screen(r, "box"), f"{name}: the box says {text}")
            expect("Bye Bye!" not in r.out, f"{name}: no Bye Bye")
            with open(disk, "rb") as f:
                after = f.read()
            if changed:
                expect(after[:SECTOR] == b"\xA5" * SECTOR, f"{name}: the first record written")
                expect(after[2000 * SECTOR:2002 * SECTOR] == b"\x5A" * (2 * SECTOR),
                       f"{name}: the second record written")
                expect(after[SECTOR:2000 * SECTOR] == before[SECTOR:2000 * SECTOR],
                       f"{name}: nothing else written")
            else:
                expect(after == before, f"{name}: the image is untouched")
            if contents is None:
                expect(f"filename: {path}" in screen(r, "box"), f"{name}: the name is printed")
    other_disk_cases(korvana, expect)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
