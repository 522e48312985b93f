// Texts of the boot menu editor: the panel, entry commands, advanced settings, install and load
// dialogs (see text/catalogue.h).

// The boot-manager page's panel beside the entry list.
TEXT(EDIT_PANEL_DEFAULT, "默認開機選項：", "Default entry:")
TEXT_FIELD(EDIT_PANEL_LAST_CHOICE, "前次選擇", "Last boot", 11)
TEXT(EDIT_PANEL_NO_DEFAULT, "尚未設定", "None")
TEXT(EDIT_PANEL_TIMER, "開機數秒設定：", "Countdown:")
TEXT(EDIT_PANEL_NO_COUNTDOWN, "不計時", "Off")
TEXT_FIELD(EDIT_PANEL_NO_WAIT, "不等待", "No wait", 11)
TEXT(EDIT_PANEL_FLOPPIES, "軟式磁盤機數：%3d  部", "Floppy drives:%3d")
TEXT(EDIT_PANEL_HARD_DISKS, "硬式磁盤機數：%3d  部", "Hard disks:   %3d")

// Adding, modifying, deleting and moving entries.
TEXT(EDIT_FLOPPY_NAME, "[第一部軟盤機]", "[First floppy]")
TEXT(EDIT_ASK_BOOT_DISK, "所 要 激 活 的 是 第 幾 部 磁 盤？ ", "Boot from which disk? ")
TEXT(EDIT_ASK_BOOT_PARTITION, "所 要 激 活 的 是 那 一 個 分 區？ ", "Boot which partition? ")
TEXT(EDIT_ASK_DESCRIPTION, "請 輸 入 選 單 說 明(英文)， 按 [Esc] 取 消",
     "Type the entry's name, [Esc] to cancel")
TEXT(EDIT_CONFIRM_DELETE, "確 定 要 刪 除 此 開 機 選 項 ？", "Delete this boot entry?")
TEXT(EDIT_ASK_MOVE_FROM, "搬 移 那 一 個 選 項 ？", "Move which entry?")
TEXT(EDIT_ASK_MOVE_TO, "搬 移 到 那 一 個 選 項 位 置 ？", "Move it to which place?")

// The default entry and the countdown: three choices at columns 13, 29 and 49 of row 23.
TEXT_FIELD(EDIT_DEFAULT_FIXED, "1) 固定默認 ", "1) Fixed entry", 16)
TEXT(EDIT_DEFAULT_LAST, "2) 儲存上次開機 ", "2) Last booted ")
TEXT_FIELD(EDIT_DEFAULT_NONE, "3) 清除默認 ", "3) No default ", 20)
TEXT(EDIT_ASK_DEFAULT_ENTRY, "請 選 擇 默 認 開 機 選 項 (ESC:取消)",
     "Pick the default entry (Esc: cancel)")
TEXT(EDIT_ASK_SECONDS, "請 輸 入 開 機 等 待 秒 數 (0:不等待，1-99)？ ",
     "Seconds to wait (0: no wait, 1-99)? ")

// Virtual keys.
TEXT(EDIT_RECORD_KEYS, "現 在 請 開 始 輸 入 按 鍵 或 組 合 鍵 (Alt-Z:結束)： %d ",
     "Type the keys to record (Alt-Z ends): %d ")

// Passwords: four choices at columns 13, 30, 47 and 64 of row 23.
TEXT_FIELD(EDIT_PASSWORD_SET_SYSTEM, "1)設定系統密碼", "1) Set system", 16)
TEXT_FIELD(EDIT_PASSWORD_CLEAR_SYSTEM, "2)清除系統密碼", "2) Clear system", 16)
TEXT_FIELD(EDIT_PASSWORD_SET_ENTRY, "3)設定單項密碼", "3) Set entry", 16)
TEXT_FIELD(EDIT_PASSWORD_CLEAR_ENTRY, "4)清除單項密碼", "4) Clear entry", 16)
TEXT(EDIT_ASK_PASSWORD, "請 輸 入 密 碼 ：", "New password: ")
TEXT(EDIT_ASK_PASSWORD_AGAIN, "再 輸 入 一 次 ：", "Type it again: ")
TEXT(EDIT_PASSWORD_CLEARED, "完 成 解 除 通 行 碼 ！", "Password cleared!")
TEXT(EDIT_NO_PASSWORD, "尚 未 設 定 通 行 碼 ！", "No password is set!")
TEXT(EDIT_NO_RANDOM, "無 法 取 得 亂 數 ！", "No random numbers!")

// The yes/no settings of an entry.
TEXT(EDIT_ASK_HIDE_SAME_CLASS, "開 機 時 隱 藏 同 類 主 分 區 ？",
     "Hide other same-type primaries?")
TEXT(EDIT_ASK_KEEP_ACTIVE, "保持活動分區在前次開機狀態？", "Leave the active flag alone?")
TEXT(EDIT_ASK_DISK_SWAP, "開機時設為第一部硬盤 (用INT 13h)？\nDOS、Windows 專用。",
     "Make it the first disk (INT 13h)?\nFor DOS & Windows.")

// The hidden partitions of an entry.
TEXT(EDIT_ASK_HIDDEN_ENTRY, "請 選 擇 欲 設 定 之 選 項 (ESC:取消)",
     "Pick the entry to edit (Esc: cancel)")
TEXT(EDIT_HIDDEN_KEYS, "[Esc]:設定完成， [TAB]:切換硬盤， [\x18][\x19]\x11\xD9 :設定/取消",
     "[Esc]:Done  [TAB]:Other disk  [\x18][\x19]\x11\xD9 :Hide/unhide")
TEXT(EDIT_HIDDEN_COUNT, "  隱藏: %-2d", "Hidden: %-2d")
TEXT(EDIT_HIDDEN_FULL, "  數量已滿", " List full")

// The places a menu is installed to or loaded from, side by side on row 23.
TEXT(EDIT_PLACE_PARTITION, "1) 硬盤分區[ID20h]", "1) Partition [20h]")
TEXT(EDIT_PLACE_MBR, "2) ＭＢＲ", "2) MBR")
TEXT_FIELD(EDIT_PLACE_FLOPPY, "3) 軟盤", "3) Floppy", 9)
TEXT(EDIT_PLACE_FILE, "4) 檔案", "4) File")

// Installing the boot manager.
TEXT(EDIT_INSTALL_TO, "欲 安 裝 到 ", "Install to ")
TEXT(EDIT_ASK_INSTALL_FLOPPY, "安 裝 在 第 幾 部 軟 盤？ ", "Install on which floppy? ")
TEXT(EDIT_ASK_INSTALL_DISK, "欲 安 裝 到 那 部 硬 盤 ？", "Install on which disk?")
TEXT(EDIT_ASK_INSTALL_PARTITION, "安 裝 到 那 個 分 區 ？", "Into which partition?")
TEXT(EDIT_PLACE_FRONT, "1) 向 前 方 貼 緊 ", "1) At the front ")
TEXT(EDIT_PLACE_BACK, "2) 向 後 後 貼 緊 ", "2) At the back ")
TEXT(EDIT_TARGET_FLOPPY, "%s　第 %d 部軟盤機", "%sfloppy %d")
TEXT(EDIT_TARGET_MBR, "%s　第 %d 部硬盤的 MBR", "%shard disk %d's MBR")
TEXT(EDIT_TARGET_PARTITION, "%s　第 %d 部硬盤， 第 %d 個分區", "%shard disk %d, partition %d")
TEXT(EDIT_LILO_FOUND, "發現疑似 LILO 程式在安裝區，繼續嗎？", "LILO may be installed there. Go on?")
TEXT(EDIT_CONFIRM_INSTALL, "確 定 要 進 行 安 裝 ？", "Start the install?")
TEXT(EDIT_FLOPPY_WARNING, "這 張 磁 盤 的 資 料 將 被 破 壞 ！\n仍 確 定 要 進 行 安 裝 ？",
     "All data on this disk will be lost!\nInstall anyway?")
TEXT(EDIT_INSTALLING, "正 在 進 行 安 裝， 請 稍 候．．．", "Installing, please wait...")
TEXT(EDIT_INSTALL_DONE, "啟 動 管 理 程 式 安 裝 完 畢 ！", "The boot manager is installed!")

// Loading a menu.
TEXT(EDIT_LOAD_FROM, "讀 取 來 源 ", "Load from ")
TEXT(EDIT_ASK_LOAD_FLOPPY, "讀 取 第 幾 部 軟 盤？ ", "Read which floppy? ")
TEXT(EDIT_ASK_LOAD_DISK, "讀 取 那 部 硬 盤 ？", "Read which disk?")
TEXT(EDIT_ASK_LOAD_PARTITION, "讀 取 那 個 分 區 ？", "Which partition?")
