// Texts of the FAT tools, the sector editor, the surface test, UNDO files and the disk layer, with
// their report files (see text/catalogue.h).

// Shared by several of these tools.
TEXT(SVC_STOPPED_BY_USER, "使 用 者 中 斷 ！", "Stopped by user!")
TEXT(SVC_FILE_NOT_CREATED, "檔 案 創 建 失 敗！", "File not written!")

// The FAT tools' menu, opened from a partition's menu.
TEXT(FAT_MENU_RECOVER_SIZE, "1.  分 區 參 考 復 原  ", "1.  Size from boot     ")
TEXT(FAT_MENU_QUICK_FORMAT, "2.  快 速 格 式 化     ", "2.  Quick format       ")
TEXT(FAT_MENU_SHOW_BOOT, "3.  顯 示 引 導 扇 區  ", "3.  Show boot sector   ")
TEXT(FAT_MENU_SHOW_FAT1, "4.  顯 示 第 一 份 FAT ", "4.  Show first FAT     ")
TEXT(FAT_MENU_SHOW_FAT2, "5.  顯 示 第 二 份 FAT ", "5.  Show second FAT    ")
TEXT(FAT_MENU_SHOW_ROOT, "6.  顯 示 根 目 錄 區  ", "6.  Show root directory")
TEXT(FAT_MENU_SHOW_CLUSTERS, "7.  顯 示 磁 簇 內 容  ", "7.  Show clusters      ")
TEXT(FAT_MENU_SAVE_CHAIN, "8.  儲 存 磁 簇 鏈 結  ", "8.  Save cluster chain ")
TEXT(FAT_MENU_RESCUE_BOOT, "9.  挽 救 引 導 扇 區  ", "9.  Rescue boot sector ")
TEXT(FAT_MENU_VERIFY_BOOT, "A.  檢 驗 引 導 扇 區  ", "A.  Verify boot sector ")
TEXT(FAT_MENU_SEARCH_BOOT, "B.  搜 尋 引 導 扇 區  ", "B.  Find boot sectors  ")
TEXT(FAT_MENU_SEARCH_NAME, "C.  搜 尋 目 錄 區     ", "C.  Find directories   ")
TEXT(FAT_MENU_SEARCH_FAT, "D.  搜 尋 疑 似 FAT 區 ", "D.  Find FAT-like data ")
TEXT(FAT_MENU_COPY_FAT1, "E.  拷 貝 FAT1 到 FAT2 ", "E.  Copy FAT1 to FAT2  ")
TEXT(FAT_MENU_COPY_FAT2, "F.  拷 貝 FAT2 至 FAT1 ", "F.  Copy FAT2 to FAT1  ")

// Size recovery, quick format, verify and rescue.
TEXT(FAT_RECOVER_QUESTION,
     "欲參考啟動磁區的內容來還原分區大小？\n如果不是 DOS 引導扇區此動作將無效！",
     "Take the size from the boot sector?\nWorks on DOS boot sectors only!")
TEXT(FAT_SIZE_RIGHT, "此分區容量已是正確的，不需調整！", "The size is right already!")
TEXT(FAT_SIZE_ADJUSTED, "分區調整完畢，但尚未儲存！", "Resized, not saved yet!")
TEXT(FAT_SIZE_OVERLAP, "分區調整完畢，但發現有分區重疊！", "Resized, but partitions overlap!")
TEXT(FAT_FORMAT_QUESTION, "此 格 式 化 不 檢 查 損 壞 扇 區，\n您 確 定 要 進 行 格 式 化 ？",
     "Quick format: no bad sector check.\nFormat the partition?")
TEXT(FAT_FORMAT_DANGER_TITLE, "危  險", "Danger")
TEXT(FAT_FORMAT_HAS_FILES, "此 分 區 早 有 存 在 檔 案 系 統 ！\n仍 確 定 要 進 行 格 式 化 ？",
     "This partition holds a file system!\nFormat it anyway?")
TEXT(FAT_FORMAT_DANGER_KEYS, "(Y)確定   (N)取消", "(Y)OK   (N)Cancel")
TEXT(FAT_FORMAT_NOT_FAT32, "分 區 容 量 不 適 用 FAT32，\n請 先 更 改 系 統 ID ！",
     "The size is wrong for FAT32:\nChange the system ID!")
TEXT(FAT_FORMAT_NOT_FAT16, "分 區 容 量 不 適 用 FAT16，\n請 先 更 改 系 統 ID ！",
     "The size is wrong for FAT16:\nChange the system ID!")
TEXT(FAT_FORMAT_NOT_FAT12, "分 區 容 量 不 適 用 FAT12，\n請 先 更 改 系 統 ID ！",
     "The size is wrong for FAT12:\nChange the system ID!")
TEXT(FAT_FORMAT_PROGRESS, "正 在 進 行 格 式 化， 已 完 成  ", "Formatting, done so far  ")
TEXT(FAT_FORMAT_DONE, "格 式 化 完 畢！", "Format done!")
TEXT(FAT_VERIFY_COMPARING, "比 較 兩 份 FAT 是 否 相 等．．．", "Comparing the two FATs...")
TEXT(FAT_VERIFY_ID_CORRECTED, "系統 ID 被修正，但尚未儲存 ！", "System ID set, not saved yet!")
TEXT(FAT_BOOT_SOUND, "這 個 DOS 引 導 扇 區 是 正 確 的！", "This DOS boot sector is sound!")
TEXT(FAT_ONE_FAT_NO_COMPARE, "此 分 區 只 有 一 份 FAT，\n無 從 比 較 ！",
     "The partition has one FAT:\nNo comparison!")
TEXT(FAT_RESCUE_QUESTION, "確 定 要 嘗 試 修 復 引 導 扇 區？", "Try to repair the boot sector?")
TEXT(FAT_RESCUE_DONE, "嘗 試 修 復 完 畢！", "Repair done!")
TEXT(FAT_RESCUE_OTHER_CLUSTERS, "FAT 的大小與此分區的磁簇大小不符，\n不能重建引導扇區！",
     "The FAT does not fit the clusters:\ncannot rebuild it!")

// Cluster chains and FAT copies.
TEXT(FAT_ASK_CLUSTER, "請 輸 入 磁 簇 編 號(0-%lu)： ", "Cluster number (0-%lu): ")
TEXT(FAT_CHAIN_END, "後 方 已 無 鏈 結。", "End of the chain.")
TEXT(FAT_CHAIN_NEXT_QUESTION, "繼 續 顯 示 下 一 個 磁 簇 鏈 結 ？",
     "Show the next cluster of the chain?")
TEXT(FAT_COPY_QUESTION, "您 確 定 要 進 行 FAT 複 製？", "Copy the FAT over the other?")
TEXT(FAT_COPY_DONE, "拷貝完畢！", "Copied!")
TEXT(FAT_ONE_FAT_NO_COPY, "此 分 區 只 有 一 份 FAT，\n無 從 拷 貝 ！",
     "The partition has one FAT:\nNo copy made!")

// Searches of a partition's sectors.
TEXT(FAT_SEARCH_DIRECTION, "[P]: 找上一個， [N]: 找下一個", "[P]: previous   [N]: next")
TEXT(FAT_SEARCH_STOP_KEY, "[ 按 Q 停 止 搜 尋 ]", "[ Q stops search ]")
TEXT(FAT_SEARCH_DONE, "搜 尋 完 畢 ！", "Search done!")
TEXT(FAT_SEARCH_NAME_PROMPT, "請輸入一個存在於目錄下的檔名： ", "File name to look for: ")

// The boot sector display: each field's label, right-aligned in 34 cells before its value.
TEXT(FAT_FIELD_LINE, "%34.34s： ", "%34.34s:  ")
TEXT(FAT_FIELD_UNUSED, "未使用", "Unused")
TEXT(FAT_FIELD_OEM_ID, "OEM ID", "OEM ID")
TEXT_FIELD(FAT_FIELD_BYTES_PER_SECTOR, "每個磁區的位元組", "Bytes per sector", 34)
TEXT_FIELD(FAT_FIELD_SECTORS_PER_CLUSTER, "每個磁簇(Cluster)的磁區數", "Sectors per cluster", 34)
TEXT_FIELD(FAT_FIELD_RESERVED, "引導扇區到FAT的距離(保留磁區數)", "Reserved sectors (boot to FAT)",
           34)
TEXT_FIELD(FAT_FIELD_FAT_COUNT, "FAT 份數", "Number of FATs", 34)
TEXT_FIELD(FAT_FIELD_ROOT_SECTORS, "根目錄固定扇區數", "Root directory sectors", 34)
TEXT_FIELD(FAT_FIELD_SMALL_TOTAL, "分區總扇區數(小於32M使用)", "Total sectors (under 32 MB)", 34)
TEXT_FIELD(FAT_FIELD_MEDIA, "媒體描述字元", "Media descriptor", 34)
TEXT_FIELD(FAT_FIELD_SECTORS_PER_FAT, "每份 FAT 的扇區數", "Sectors per FAT", 34)
TEXT_FIELD(FAT_FIELD_SECTORS_PER_TRACK, "每軌的扇區數", "Sectors per track", 34)
TEXT_FIELD(FAT_FIELD_HEADS, "每磁柱的面(Sides)總數", "Heads (sides) per cylinder", 34)
TEXT_FIELD(FAT_FIELD_HIDDEN, "引導扇區前的扇區數(隱藏扇區數)", "Hidden sectors (before boot)", 34)
TEXT_FIELD(FAT_FIELD_LARGE_TOTAL, "分區總扇區數(大於32M使用)", "Total sectors (over 32 MB)", 34)
TEXT_FIELD(FAT_FIELD_DRIVE_NUMBER, "第一部硬盤的編號", "Drive number (first hard disk)", 34)
TEXT_FIELD(FAT_FIELD_EXTENDED_SIGNATURE, "延伸引導扇區特徵碼(29h)", "Extended boot signature (29h)",
           34)
TEXT_FIELD(FAT_FIELD_SERIAL, "磁盤序號", "Volume serial number", 34)
TEXT_FIELD(FAT_FIELD_LABEL, "磁盤標名", "Volume label", 34)
TEXT_FIELD(FAT_FIELD_FILE_SYSTEM, "檔案系統種類", "File system type", 34)

// The directory display: the heading over the columns, the kinds of entry in four cells, and
// the rows of unused and long-name entries.
TEXT(FAT_DIRECTORY_HEADING,
     "主檔名   附加名 型態       大小    日期     時間    啟始磁簇  R H S V D A",
     "Name      Ext   Type       Size  Date       Time     Cluster  R H S V D A")
TEXT(FAT_ENTRY_DELETED, "刪除", "Del.")
TEXT(FAT_ENTRY_DIRECTORY, "目錄", "Dir")
TEXT(FAT_ENTRY_LABEL, "標籤", "Vol")
TEXT(FAT_ENTRY_FILE, "檔案", "File")
TEXT(FAT_ENTRY_UNUSED, "＜未使用＞", "<unused>")
TEXT(FAT_ENTRY_LONG_NAME, "%s   長檔名  序號：%2Xh   加總檢驗：%02Xh %23s",
     "%s   Long name Seq.%2Xh   Checksum: %02Xh %23s")

// The sector editor.
TEXT(SECTOR_MENU_MBR, "1.  顯 示 主 分 區 表", "1.  Show the MBR")
TEXT(SECTOR_MENU_ANY, "2.  顯 示 實 體 扇 區", "2.  Show a sector")
TEXT(SECTOR_POSITION_LINE, "磁軌:%04lu  磁頭:%03lu  扇區:%02lu,  線性扇區:(%08lXh) %-10lu",
     "Cyl:%04lu  Head:%03lu  Sector:%02lu,  Linear:(%08lXh) %-10lu")
TEXT(SECTOR_COMMAND_HELP,
     "[E]:編輯， [F]:填滿， [S]:存檔， [R]:由檔案回存目前扇區， [H/B/D]:切換顯示",
     "[E]:Edit  [F]:Fill  [S]:Save  [R]:Restore from a file  [H/B/D]:Display")
TEXT_FIELD(SECTOR_MOVE_HELP, "[\x18][\x19]:扇區  [←][→]:磁頭  [PgUp][PgDn]:磁柱  [F3]:重定扇區",
           "[\x18][\x19]:Sector  [←][→]:Head  [PgUp][PgDn]:Cylinder  [F3]:Go to", 66)
TEXT(SECTOR_EDIT_HELP,
     "[\x18][\x19][←][→]:選擇，[s-Tab]/[Tab]:切換欄位，[F3]:切換編輯區，[ESC]:結束編輯",
     "[\x18][\x19][←][→]:Move  [s-Tab]/[Tab]:Field  [F3]:Hex/text  [ESC]:End edit")
TEXT(SECTOR_EDIT_ENDS, "當 超 過 扇 區 範 圍 時 將 會 結 束 編 輯 。",
     "Moving past the sector's ends the edit.")
TEXT(SECTOR_SAVE_QUESTION, "是 否 要 儲 存 修 改 ？", "Save the changes?")
TEXT(SECTOR_EDIT_ENDED, "超過扇區範圍，結束編輯 ！", "Sector end: edit ended!")
TEXT(SECTOR_OVERWRITE_QUESTION, "確 定 從 目 前 扇 區 覆 寫 ？", "Overwrite from this sector?")
TEXT(SECTOR_FILL_BYTE, "請 輸 入 16 進 位 碼： ", "Hex byte to fill with: ")
TEXT(SECTOR_FILL_COUNT, "覆 寫 幾 個 扇 區 數 ？ ", "Sectors to overwrite? ")
TEXT(SECTOR_SAVE_COUNT, "請 輸 入 欲 儲 存 的 扇 區 數 (1-%lu)： ", "Sectors to save (1-%lu): ")
TEXT(SECTOR_RESTORE_OFFSET, "由 檔 案 第 幾 個 byte 開 始 回 存 (0-%lu)？ ",
     "Restore from which byte of the file (0-%lu)? ")
TEXT(SECTOR_RESTORE_COUNT, "請 輸 入 回 存 的 扇 區 數 (0:全部, 1-%lu)： ",
     "Sectors to restore (0: all, 1-%lu): ")

// The surface test: its menu, the safe-area table (also in the report file), the test screen.
TEXT(SURFACE_MENU_TEST_ALL, "1.   檢  驗  所　有  磁  軌", "1.   Test all tracks")
TEXT(SURFACE_MENU_SAFE_AREAS, "2.   顯　示  安  全  分  區", "2.   Show safe areas")
TEXT(SURFACE_TEST_FIRST, "請先執行檢驗所有磁軌程序。", "Test all tracks first.")
TEXT(SURFACE_AREA_NUMBER, "編號", "No.")
TEXT(SURFACE_AREA_START, "啟始", "From")
TEXT(SURFACE_AREA_END, "結束", "To")
TEXT(SURFACE_AREA_SIZE, "安全區域容量", "Safe size")
TEXT(SURFACE_AREA_TITLE, "------------- 安全區域表 -------------",
     "------------- Safe areas -------------")
TEXT(SURFACE_QUESTION, "確 定 要 進 行 檢 驗 ？", "Start the test?")
TEXT(SURFACE_SAVE_QUESTION, "是 否 將 結 果 存 檔 ？", "Save the results?")
TEXT(SURFACE_BAD_LIST_HEADING, "損壞磁柱  盤面", "Bad cyl.  Head")
TEXT(SURFACE_NO_BAD_TRACK, "沒 有 發 現 損 壞 磁 軌 ！", "No bad tracks found!")
TEXT(SURFACE_BAD_TRACKS_FOUND, "發 現 損 壞 磁 軌 ！", "Bad tracks found!")
TEXT(SURFACE_RANGE, "檢查範圍：  第 %lu 磁柱 ～ 第 %lu 磁柱", "Range:  cylinders %lu to %lu")
TEXT(SURFACE_UNTESTED, "未測試區塊", "Untested")
TEXT(SURFACE_BAD, "損壞之區塊", "Bad")
TEXT(SURFACE_TESTED, "已測試區塊", "Tested")
TEXT(SURFACE_UNDER_TEST, "測試中區塊", "Testing")
// The marks of a block on the map, two cells each.
TEXT(SURFACE_BLOCK_MARK, "■", "■")
TEXT(SURFACE_BAD_MARK, "Ｂ", "B ")
TEXT(SURFACE_UNDER_TEST_MARK, "Ｃ", "C ")
// The count is written over the blank before its first digit.
TEXT(SURFACE_BAD_COUNT, "損壞磁軌數： 0", "Bad tracks:  0")
TEXT_FIELD(SURFACE_BLOCK_SIZE, " 區塊 = %lu 磁區", " Block = %lu sectors", 24)
TEXT(SURFACE_STOP_KEY, "按 [Esc] 停 止 測 試", "Press [Esc] to stop")

// UNDO files: the menu, the recording and the restore.
TEXT(UNDO_MENU_BACKUP, "1. 備份所有硬盤分區表及引導磁區 ", "1. Back up tables & boot sectors")
TEXT(UNDO_MENU_RESTORE, "2. 回存 UNDO 檔或備份檔到磁盤 ", "2. Restore an UNDO/backup file")
TEXT(UNDO_OTHER_DISK_NOTE, "此 UNDO 檔 屬 於 另 一 個 磁 盤 ：\n",
     "The UNDO file is for another disk:\n")
TEXT(UNDO_RESTORE_QUESTION, "確 定 要 回 存 UNDO 檔 ？", "Restore the UNDO file?")
TEXT(UNDO_RESTORE_ANYWAY, "仍 要 回 存 ？ [Y]是   [N]否", "Restore anyway? [Y]es  [N]o")
TEXT(UNDO_MAKE_QUESTION, "是 否 創 建 UNDO 檔 ？", "Make an UNDO file?")
TEXT(UNDO_MAKING, "正 在 創 建 UNDO 檔．．．", "Writing the UNDO file...")
TEXT(UNDO_MAKE_FAILED, "UNDO 檔 創 建 失 敗 ！\n是 否 要 停 止 進 行 ？",
     "No UNDO file written!\nStop here?")
TEXT(UNDO_FILE_DONE, "檔 案 創 建 完 畢！", "File written!")
TEXT(UNDO_MADE_GO_ON, "UNDO 檔 創 建 完 成 ！\n是 否 要 繼 續 進 行 ？",
     "UNDO file written!\nGo on?")
TEXT(UNDO_RESTORING, "正 在 回 存 UNDO 檔 請 稍 候．．．", "Restoring the UNDO file...")
TEXT(UNDO_RESTORED, "回存完畢，按任意鍵重新讀取分區表！", "Restored. Press a key to reload.")

// The disk layer's copy progress, before the percentage.
TEXT(DISK_COPY_PROGRESS, "已 完 成 --->", "Progress --->")
