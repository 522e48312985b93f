// Texts of boxes, prompts, dialogs, sizes and error messages of the text interface (see text/catalogue.h).
// clang-format off

// The message box: its title and bottom lines are centred over 36 cells, its text rows are 36
// cells wide.
TEXT_FIELD(UI_BOX_WARNING, "警  告", "Warning", 36)
TEXT_FIELD(UI_BOX_INFO, "訊  息", "Message", 36)
TEXT(UI_BOX_ERROR, "錯  誤", "Error")
TEXT_FIELD(UI_BOX_ATTENTION, "注 意！ 此 動 作 會 立 刻 執 行", "Attention! This is done at once", 36)
TEXT_FIELD(UI_BOX_DIALOGUE, "交  談", "Question", 36)
TEXT(UI_BOX_FOUND_BUG, "Found Bug", "Bug found")
TEXT(UI_ANY_KEY_LINE, "[ 按 任 意 鍵 繼 續 ]", "[ Press any key ]")
TEXT_FIELD(UI_YES_NO_BUTTONS, "[Y]是   [N]否", "[Y] Yes   [N] No", 36)
TEXT(UI_CANCELLED, "取 消 執 行．．．", "Cancelled ...")

// The error messages by code, one box row each.
TEXT_FIELD(UI_ERR_NO_MEMORY, "記憶體不足！", "Not enough memory!", 36)
TEXT_FIELD(UI_ERR_NO_ACTIVE, "沒有設定活動分區可能無法激活！", "No active partition: may not boot!", 36)
TEXT_FIELD(UI_ERR_MBR_REBUILD, "ＭＢＲ重建失敗！", "Could not rebuild the MBR!", 36)
TEXT_FIELD(UI_ERR_NO_DEVICE, "偵測不到任何儲存設備", "No storage device found", 36)
TEXT_FIELD(UI_ERR_BAD_PARAM, "無效的參數！", "Invalid option!", 36)
TEXT_FIELD(UI_ERR_BAD_TABLE, "無效的硬盤分區表！", "Invalid partition table!", 36)
TEXT_FIELD(UI_ERR_TABLE_IO, "分區表存取失敗！", "Partition table access failed!", 36)
TEXT_FIELD(UI_ERR_DRIVE_IO, "磁盤機存取失敗！", "Drive access failed!", 36)
TEXT_FIELD(UI_ERR_FILE_OPEN, "無法開啟或創建此檔！", "Cannot open or create this file!", 36)
TEXT_FIELD(UI_ERR_EXT_EXISTS, "擴充分區已經存在！", "Extended partition already exists!", 36)
TEXT_FIELD(UI_ERR_FILE_FORMAT, "檔案內容錯誤或版本不相容！", "Bad file or incompatible version!", 36)
TEXT_FIELD(UI_ERR_NO_EXT, "擴充分區不存在！", "No extended partition!", 36)
TEXT(UI_ERR_TABLE_CUT, "分區表內容發現錯誤，切除其餘分區！", "Table error: the rest is cut off!")
TEXT_FIELD(UI_ERR_TOO_MANY, "超過 99 個的分區將被切除！", "Partitions beyond 99 are cut off!", 36)
TEXT_FIELD(UI_ERR_NO_PRIMARY_SLOT, "主分區已沒有空間可安裝！", "No free primary partition entry!", 36)
TEXT_FIELD(UI_ERR_MISMATCH, "兩次輸入不相同！", "The two inputs do not match!", 36)
TEXT(UI_ERR_UNDO_CHECKSUM, "UNDO 檔總和值(Check SUM)不正確！", "UNDO file checksum is wrong!")
TEXT_FIELD(UI_ERR_DISK_WRITE, "硬盤寫入失敗！", "Hard disk write failed!", 36)
TEXT_FIELD(UI_ERR_NO_SPACE, "磁盤空間不足！", "Not enough disk space!", 36)
TEXT_FIELD(UI_ERR_DISK_SERVICE, "磁盤服務工作失敗，可能是硬件錯誤！", "Disk service failed: hardware error?", 36)
TEXT_FIELD(UI_ERR_FILE_SHORT, "此檔案長度不足一個扇區！", "This file is shorter than a sector!", 36)
TEXT(UI_ERR_NOT_DOS_BOOT, "這個引導扇區不是 MS-DOS 作業系統！", "This boot sector is not MS-DOS!")
TEXT(UI_ERR_OVERLAP_NEXT, "與下一個分區的區域發生重疊！", "Overlaps the next partition!")
TEXT_FIELD(UI_ERR_SYSTEM_AREA_BAD, "系統扇區的區域內有損壞！", "The system area has bad sectors!", 36)
TEXT_FIELD(UI_ERR_OVERLAP, "分區發生重疊或資料不正確！", "Overlapping or invalid partitions!", 36)
TEXT_FIELD(UI_ERR_INSTALL_SPACE, "空間不足無法安裝！", "Not enough room to install!", 36)
TEXT_FIELD(UI_ERR_SYSTEM_SECTOR, "系統磁區資料不正確或者遺失！", "System sectors are bad or missing!", 36)
TEXT_FIELD(UI_ERR_NOT_BOOT_MENU, "不是 Korvana 啟動選單或版本不相容！", "Not a Korvana menu or wrong version!", 36)
TEXT_FIELD(UI_ERR_NOT_FOUND, "找不到符合的資料！", "No match found!", 36)
TEXT_FIELD(UI_ERR_NO_LOGICAL, "邏輯分區不存在！", "No such logical partition!", 36)
TEXT(UI_ERR_FAT_ENTRY, "FAT 進入點錯誤！", "Bad FAT entry!")
TEXT_FIELD(UI_ERR_FAT_DIFFER, "兩份 FAT 不是相同的！", "The two FATs differ!", 36)

// The file name dialogs; their boxes have 36 cells a row, the message line 66.
TEXT_FIELD(UI_FILE_IS_DRIVE, "此 檔 是 本 程 式 的 磁 盤 機，\n不 能 寫 入 ！", "This file is one of the drives:\nit cannot be written to!", 36)
TEXT_FIELD(UI_FILE_NOT_REGULAR, "此 名 稱 不 是 一 般 檔 案，\n不 能 寫 入 ！", "This name is not a regular file:\nit cannot be written to!", 36)
TEXT(UI_FILE_NAME_PROMPT, "請 輸 入 檔 案 名 稱： ", "Enter a file name: ")
TEXT_FIELD(UI_FILE_OVERWRITE, "此檔已存在，要覆蓋它嗎？", "This file exists. Overwrite it?", 36)

// The position dialog: the labels are as wide as the Chinese, so the fields line up.
TEXT_FIELD(UI_CHS_HINT, "若 [線性扇區] 欄位有輸入資料，[磁柱、磁頭、扇區] 等欄位將不被使用", "If [LBA] is filled in, [Cylinder, Head, Sector] are not used", 66)
TEXT(UI_CHS_CYLINDER, "磁　　柱： ", "Cylinder:  ")
TEXT(UI_CHS_HEAD, "磁　　頭： ", "Head:      ")
TEXT(UI_CHS_SECTOR, "扇　　區： ", "Sector:    ")
TEXT(UI_CHS_LINEAR, "線性扇區： ", "LBA:       ")

// clang-format on
