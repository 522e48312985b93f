// Texts of the start-up, the main page, the command line, the help and about screens, the DOS shell (see text/catalogue.h).
// clang-format off

// The help of "/?", printed from the top-left corner over the whole 80-column screen.
TEXT(FRAME_HELP_WARNING_FORMAT, "◎ %s ！", "◎ %s!")
TEXT_FIELD(FRAME_HELP_WARNING, "本程式直接讀寫硬盤，使用前請先備份重要資料", "Korvana writes to hard disks directly: back up your data first", 75)
TEXT_FIELD(FRAME_HELP_ABOUT, "\nKorvana 是一套兼具激活管理及硬盤分區處理的免費軟體 ！", "\nKorvana is free software: a boot manager and a hard disk partitioner.", 79)
TEXT_FIELD(FRAME_HELP_USAGE, "\n語法：  Korvana  [/參數]\n\n", "\nUsage:  Korvana  [/option]\n\n", 79)
TEXT_FIELD(FRAME_HELP_QUIET, "    /q                  靜音模式\n", "    /q                  Quiet mode (no beeps)\n", 79)
TEXT_FIELD(FRAME_HELP_MBR, "    /mbr                重製 MBR，相當於 DOS 的 FDISK /mbr\n", "    /mbr                Rebuild the MBR, as DOS's FDISK /mbr does\n", 79)
TEXT_FIELD(FRAME_HELP_UNDO, "    /undo [filename]    回存 Korvana 的備份檔或 UNDO 檔\n", "    /undo [filename]    Restore a Korvana backup file or UNDO file\n", 79)
TEXT_FIELD(FRAME_HELP_HELP, "    /?                  本求助畫面", "    /?                  This help screen", 79)
TEXT(FRAME_HELP_README, "\n\n請閱讀 USERGUID.TXT 檔， 版本編號：%s   程式設計：Zarnel\n", "\n\nSee USERGUID.TXT.  Version %s   Written by Zarnel\n")

// The about panel: its frame has 55 cells of room from column 13.
TEXT(FRAME_ABOUT_TITLE, "Korvana = Boot Manager + FDisk   版本編號：2000-3v", "Korvana = Boot Manager + FDisk   Version 2000-3v")
TEXT_FIELD(FRAME_ABOUT_FREE, "本軟體為免費軟體，歡迎自由使用、複製與散佈。", "This is free software: use, copy and share it freely.", 55)
TEXT_FIELD(FRAME_ABOUT_BACKUP, "分割或寫入硬盤之前，請先備份重要資料或建立 UNDO 檔。", "Before you change a disk, back up or make an UNDO file.", 55)
TEXT_FIELD(FRAME_ABOUT_SHELL, "任何時候按 [F5] 可暫時回到 DOS。", "Press [F5] at any time for a DOS shell.", 55)
TEXT(FRAME_ABOUT_ANY_KEY, "請 按 任 意 鍵 繼 續 ．．．", "Press any key to continue")

// The main page.
TEXT(FRAME_TITLE_LINE, "◎ Korvana 引 導 程 序 管 理 介 面   │ 版本編號：2000-3v │ 設計者： Zarnel", "◎ Korvana Boot Manager Console   │ Version 2000-3v │ Written by Zarnel")
TEXT(FRAME_LIST_HEADING, "選 單 說 明       硬 盤   分 區   虛擬鍵", "Description      Disk    Part     Keys")
TEXT(FRAME_MESSAGE_LABEL, "訊息列：", "Message:")
TEXT_FIELD(FRAME_EXPERT_MARK, "專家", "Expert", 6)
TEXT_FIELD(FRAME_MOVE_BAR, "使 用 上 下 鍵 移 動 光 棒 選 擇 ！", "Use the Up and Down keys to move the bar and choose!", 66)
TEXT(FRAME_DISCARD_QUESTION, "確 定 放 棄 目 前 的 激 活 設 定 ？", "Discard the current boot menu?")

// The command menus: at column 54, with room up to column 77.
TEXT(FRAME_PARTITION_TOOL, "P.  硬 盤 分 區 工 具", "P.  Partition tool")
TEXT(FRAME_ADD_ENTRY, "A.  新 增 激 活 選 項", "A.  Add a boot entry")
TEXT(FRAME_CREATE_MENU, "A.  創 建 激 活 選 單", "A.  Create boot menu")
TEXT(FRAME_EDIT_MENU, "M.  編 輯 激 活 選 單", "M.  Edit boot menu")
TEXT(FRAME_ADVANCED, "O.  進 階 設 定 (非必要)", "O.  Advanced (optional)")
TEXT_FIELD(FRAME_PREVIEW, "V.  預 覽 ...", "V.  Preview ...", 24)
TEXT(FRAME_INSTALL, "G.  進 行 安 裝", "G.  Install")
TEXT_FIELD(FRAME_SAVE_FILE, "S.  儲 存 檔 案", "S.  Save to a file", 24)
TEXT(FRAME_LOAD_MENU, "L.  載 入 激 活 選 單", "L.  Load boot menu")
TEXT_FIELD(FRAME_EXPERT_SWITCH, "E.  專 家 模 示 切 換", "E.  Expert mode on/off", 24)
TEXT(FRAME_CLEAR_MENU, "U.  清 除 選 單 設 定", "U.  Clear the menu")
TEXT(FRAME_QUIT, "Q.  結 束 離 開", "Q.  Quit")
TEXT_FIELD(FRAME_MODIFY_ENTRY, "M.  修 改 ...", "M.  Modify ...", 24)
TEXT_FIELD(FRAME_DELETE_ENTRY, "D.  刪 除 ...", "D.  Delete ...", 24)
TEXT_FIELD(FRAME_INSERT_ENTRY, "I.  插 入 ...", "I.  Insert ...", 24)
TEXT(FRAME_MOVE_ENTRY, "Z.  搬 移 ...", "Z.  Move ...")
TEXT_FIELD(FRAME_BACK_TO_MAIN, "B.  回 主 選 單", "B.  Back to main menu", 24)
TEXT(FRAME_SET_TIMER, "T.  設 定 計 時 開 機", "T.  Boot timer")
TEXT(FRAME_SET_KEYS, "K.  設 定 虛 擬 按 鍵", "K.  Virtual keys")
TEXT(FRAME_SET_PASSWORD, "W.  設 定 通 行 密 碼", "W.  Passwords")
TEXT(FRAME_SET_SWAP, "S.  磁 盤 置 換 開 關", "S.  Drive swap on/off")
TEXT(FRAME_SET_HIDDEN, "N.  自 定 隱 藏 分 割", "N.  Hidden partitions")
TEXT(FRAME_SET_SAME_CLASS, "H.  (解)隱藏同類主分割", "H.  (Un)hide same type")
TEXT(FRAME_SET_KEEP_ACTIVE, "V.  保持前次活動旗號", "V.  Keep active flag")

// Start-up, the command line's actions and the way out.
TEXT_FIELD(FRAME_NO_HARD_DISK, "偵測不到硬盤設備，確定繼續使用？", "No hard disk found. Go on anyway?", 36)
TEXT(FRAME_UNDO_RESTORED, "UNDO 檔 或 備 份 檔 回 存 完 畢 ！", "UNDO or backup file restored!")
TEXT(FRAME_MBR_REBUILT, "Master Boot Record 重 製 完 畢 ！", "Master Boot Record rebuilt!")
TEXT_FIELD(FRAME_REBOOT_WARNING, "分區表有異動，請記得重新開機！", "Partitions changed: please reboot!", 36)
TEXT_FIELD(FRAME_USER_BREAK, "使 用 者 中 斷 ！", "Interrupted by the user!", 36)

// The DOS shell.
TEXT_FIELD(FRAME_SHELL_QUESTION, "確 定 要 暫 時 回 到 DOS ？\n您 可 以 執 行 'EXIT' 返 回 程 式。", "Go to the DOS shell for a while?\nType 'exit' to come back here.", 36)
TEXT_FIELD(FRAME_NO_INTERPRETER, "找 不 到 命 令 解 譯 器 ！", "Command interpreter not found!", 36)

// clang-format on
