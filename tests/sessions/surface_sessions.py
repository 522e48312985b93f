"""The whole-disk surface test in the real console: a clean image written out in full is read
and left as it was, the text file says no bad track was found, and the safe-area window shows
one stretch over every cylinder and stays until Esc.
"""

import hashlib
import os
import sys

import session

CYLINDERS, HEADS, SECTORS = 81, 16, 63  # the geometry the console gives a 40 MiB image

SCRIPT = """key Enter
key P
# the blank disk has no table yet: close that notice
key Enter
# TAB, 3 the surface test menu, 1 the whole disk: sure? y, a file? y, its name
key Tab
key 3
key 1
key y
key y
text report.txt
key Enter
shot result
key Enter
# TAB, 3, 2: the safe-area window, which Enter does not close
key Tab
key 3
key 2
shot table
key Enter
shot still
key Esc
shot after
key Esc
key q
key Enter
"""


def main(korvana):
    checks = session.Checks()
    with session.scratch() as directory:
        disk = os.path.join(directory, "disk.img")
        with open(disk, "wb") as f:
            f.write(bytes(512))
            f.write(os.urandom(40 * 1024 * 1024 - 512))
        before = hashlib.sha256(open(disk, "rb").read()).hexdigest()
        run = session.run(korvana, ["--disk", disk], SCRIPT, directory)
        checks.expect(run.status == 0, f"the console ends normally (status {run.status}: {run.err})")
        after = hashlib.sha256(open(disk, "rb").read()).hexdigest()
        checks.expect(before == after, "the image is unchanged")
        report = os.path.join(directory, "report.txt")
        text = open(report, encoding="big5").read() if os.path.exists(report) else None
        checks.expect(text == "損壞磁柱  盤面\n================\n沒 有 發 現 損 壞 磁 軌 ！\n",
                      f"the report says no bad track: {text!r}")
        result = "\n".join(run.text("result"))
        checks.expect("第 0 磁柱 ～ 第 80 磁柱" in result, "the range is the whole disk")
        checks.expect("沒 有 發 現 損 壞 磁 軌 ！" in result, "the result box")
        row = " 1.        0      80         39.87 MB"
        for shot in ("table", "still"):
            checks.expect(any(row in line for line in run.text(shot)),
                          f"{shot}: the one safe area over every cylinder")
        checks.expect(not any(row in line for line in run.text("after")),
                      "Esc closes the window")
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
