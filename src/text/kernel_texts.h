// Texts of the boot-time kernel's screens, in the order in which its data block carries their
// Chinese forms (bootmgr/kernel_data.h); the kernel keeps the English forms in its code. The form
// of the entries is that of text/catalogue.h, which does not include this list: the kernel draws
// these in the language of the menu it shows, not in the console's.
TEXT(KERNEL_HEADING_ENTRY, "激 活 選 單", "Boot entry")
TEXT(KERNEL_HEADING_SYSTEM, "檔 案 系 統", "File system")
TEXT(KERNEL_KEY_HELP, ":移動光棒  [\x11\xD9]:確認 \xCD\xCD\xCD",
     ":Move bar  [\x11\xD9]:Boot \xCD\xCD\xCD")
TEXT(KERNEL_BOOT_FAILURE, "！ 欲激活的分區不存在或不是有效的引導扇區 ！\a",
     "! The partition is missing or not bootable !\a")
TEXT(KERNEL_PASSWORD_PROMPT, "請輸入通行密碼： ", "Password: ")
TEXT(KERNEL_WRONG_PASSWORD, "!!!!!!   密 碼 錯 誤   !!!!!!", "!!!!!  Wrong password  !!!!!")
TEXT(KERNEL_TITLE, "◎ Korvana 引 導 程 序 管 理 選 單 │ 版本編號：2000-3v │ 程序設計： Zarnel",
     "◎ Korvana Boot Manager │ Version 2000-3v │ Programmed by Zarnel")
TEXT(KERNEL_UNKNOWN_TYPE, "不詳的系統ID", "Unknown type")
TEXT(KERNEL_FLOPPY, "軟盤機", "Floppy")
// An entry's state is drawn in the 23 cells from column 45 of its menu line.
TEXT_FIELD(KERNEL_NO_BACKUP_ID, "備份ID遺失", "Backup ID lost", 15)
TEXT(KERNEL_NOT_BOOTABLE, "[目前無法激活]", "[Not bootable]")
TEXT(KERNEL_HIDDEN, "[隱藏分區]", "[Hidden]")
