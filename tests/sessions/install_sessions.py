"""The installer in the real console, driven by key scripts: an MBR install and a partition
install made with an UNDO file and undone with "/undo" leave the image byte for byte as it was;
the menu installed is read back with "L" from the MBR and from the partition; the disk itself,
by its name or a link, is no file to save the menu to.
"""

import os
import sys

import session

CYLINDER = 16 * 63
SECTORS = 20 * CYLINDER
INSTALLED = "啟 動 管 理 程 式 安 裝 完 畢 ！"
RESTORED = "UNDO 檔 或 備 份 檔 回 存 完 畢 ！"
LOAD_MENU = "key Enter\nkey L\nkey 4\ntext menu.kvn\nkey Enter\n"
# After the install's box: the page, "Q", and the reminder that a table was written.
LEAVE = "shot installed\nkey Enter\nkey q\nkey Enter\n"
TARGETS = {
    # name: the keys from "G" to the UNDO question; the list shows cylinder 0 free, the two
    # partitions and the free block behind them, and the partition goes to that block's end
    "mbr": "key G\nkey 2\nkey y\n",
    "partition": "key G\nkey 1\nkey Down 3\nkey Enter\nkey 2\nkey y\n",
}


def disk_with_table(directory):
    path = session.image(directory, SECTORS)
    layout = f"start={CYLINDER}, size={4 * CYLINDER}, type=6\n"
    layout += f"start={5 * CYLINDER}, size={4 * CYLINDER}, type=b\n"
    session.sfdisk(path, "label: dos\n" + layout)
    with open(path, "r+b") as f:
        f.seek(CYLINDER * 512)
        f.write(b"\xEB\x3C\x90MSWIN4.1" + bytes(499) + b"\x55\xAA")
    return path


def menu_file(directory):
    """A boot menu file of two entries, written in the file's layout."""
    header = bytes([0x80, 0xFF, 12, 30, 0, 1, 2]) + (-1 & 0xFFFF).to_bytes(2, "little")
    header += bytes(37 - len(header))
    items = b""
    for name, partition in ((b"DOS", 1), (b"Windows", 2)):
        item = bytearray(106)
        item[:len(name)] = name
        item[16], item[17] = 0x80, partition
        items += bytes(item)
    data = b"KVN Boot Manager\x1A\x07\x44\x55\xAA" + b"\x00\x20\x01" + header + b" " * 30 + items
    with open(os.path.join(directory, "menu.kvn"), "wb") as f:
        f.write(data)
    return data


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_menu_file_on_the_disk(checks, korvana):
    """"S" on the main page with the disk's own name, then with a link to it: refused both
    times, the image byte for byte as it was."""
    expect = checks.expect
    with session.scratch() as d:
        disk = disk_with_table(d)
        menu_file(d)
        os.symlink("disk.img", os.path.join(d, "link.img"))
        before = read(disk)
        script = LOAD_MENU
        # "y" closes the refusal, and would allow the overwrite where a name got through
        for name in ("disk.img", "link.img"):
            script += f"key S\ntext {name}\nkey Enter\nshot refused-{name}\nkey y\n"
        r = session.run(korvana, ["--disk", disk], script + "key q\n", d)
        expect(r.status == 0, f"menu file on the disk: ends normally: {r.status} {r.err}")
        for name in ("disk.img", "link.img"):
            expect("此 檔 是 本 程 式 的 磁 盤 機，" in "\n".join(r.text(f"refused-{name}")),
                   f"{name} as the menu file is refused")
        expect(read(disk) == before, "menu file on the disk: the image is byte for byte as it was")


def main(korvana):
    checks = session.Checks()
    expect = checks.expect
    check_menu_file_on_the_disk(checks, korvana)
    for name, steps in TARGETS.items():
        with session.scratch() as d:
            disk = disk_with_table(d)
            menu = menu_file(d)
            before = read(disk)
            script = LOAD_MENU + steps + "key y\ntext undo.und\nkey Enter\nkey y\n" + LEAVE
            r = session.run(korvana, ["--disk", disk], script, d)
            expect(INSTALLED in "\n".join(r.text("installed")), f"{name}: installed")
            after = read(disk)
            expect(after != before, f"{name}: the install changed the image")
            expect(os.path.getsize(os.path.join(d, "undo.und")) > 53, f"{name}: an UNDO file")

            source = "key 2\n" if name == "mbr" else "key 1\nkey Down 4\nkey Enter\n"
            os.remove(os.path.join(d, "menu.kvn"))
            r = session.run(korvana, ["--disk", disk],
                            f"key Enter\nkey L\n{source}key S\ntext back.kvn\nkey Enter\n"
                            "key q\n", d)
            back = os.path.join(d, "back.kvn")
            saved = read(back) if os.path.exists(back) else b""
            expect(saved[91:] == menu[91:], f"{name}: the entries read back from the disk")
            expect(len(saved) == len(menu), f"{name}: a menu of {len(menu)} bytes saved again")

            r = session.run(korvana, ["--disk", disk, "/undo", "undo.und"],
                            "shot box\nkey Enter\n", d)
            expect(RESTORED in "\n".join(r.text("box")), f"{name}: restored")
            expect(read(disk) == before, f"{name}: the image is byte for byte as before")
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
