// The boot menu actions: the environment, the menu read from its source, then saved, installed
// and printed as the request says.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "batch/menu_actions.h"
#include "batch/menu_steps.h"
#include "bootmgr/installer.h"
#include "bootmgr/menu_files.h"
#include "bootmgr/menu_record.h"
#include "disk/drives.h"
#include "text/texts.h"

namespace {

bool ReadWhole(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Complain("%s cannot be read: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::ostringstream whole;
  // An empty file puts whole in a failed state, as nothing was inserted, but str() still gives the
  // empty text and the read counts as good.
  whole << in.rdbuf();
  text = whole.str();
  return true;
}

bool ImportText(const MenuRequest& request) {
  std::string text, error;
  if (!ReadWhole(request.importText, text)) return false;
  // Filled apart from gs_MenuBlock, so a bad text or a missing password leaves the menu in memory
  // as it was.
  BootMenuBlock block;
  std::vector<AskedPassword> asked;
  const char* name = request.importText == "-" ? "standard input" : request.importText.c_str();
  if (!MenuFromText(text, block, error, &asked)) {
    Complain("%s: %s", name, error.c_str());
    return false;
  }
  if (!GivePasswords(request, asked, block)) return false;
  gs_MenuBlock = block;
  // The text says which language its menu speaks: the menu file and the install keep it, as
  // they keep the language of the console that made the menu.
  gs_Language = block.menu.language;
  return true;
}

bool ReadFile(const std::string& path) {
  switch (ReadMenuFile(path.c_str())) {
    case 0:
      return true;
    case -2:
      Complain("%s cannot be opened: %s", path.c_str(), std::strerror(errno));
      return false;
    default:
      Complain("%s is no boot menu file, or of another version", path.c_str());
      return false;
  }
}

// The menu installed on the working disk: in its MBR track, else in the first type-20h primary
// that holds one.
bool ReadInstalled(const MenuRequest& request) {
  DriveInfo* disk = HardDisk(1);
  // 0 is a menu read, -1 a disk that cannot be read, -2 no menu at that place. Only -2 keeps the
  // search going: with none in the MBR track and none in a type-20h row 0, a menu in a type-20h
  // row 2 turns result to 0 and ends the loop. disk must not be null, which ReadMenu sees to.
  int result = ReadMenuFromDisk(disk, 0);
  // Only an unreadable table stops the search; other table problems are let pass, as this only
  // reads.
  if (result == -2 && (ReadPartitionTables(disk, &gs_PartList, 0) & TABLE_UNREADABLE) == 0) {
    for (int i = 0; i < gs_PartList.primaryLevelCount && result == -2; ++i) {
      const PartInfo& r = gs_PartList.entries[i];
      if (IsUsed(&r) && r.realSystemId == TYPE_BOOT_MANAGER) {
        result = ReadMenuFromDisk(disk, static_cast<uint32_t>(PartStartLba(&r, disk)));
      }
    }
  }
  if (result == -1) Complain("%s cannot be read", request.diskPath.c_str());
  if (result == -2) Complain("%s holds no installed boot menu", request.diskPath.c_str());
  return result == 0;
}

bool ReadMenu(const MenuRequest& request) {
  if (!request.importText.empty()) return ImportText(request);
  if (!request.menuFile.empty()) return ReadFile(request.menuFile);
  // Installing needs a named source, so that the empty menu left by the reset does not land on a
  // disk by omission.
  if (request.install != InstallTarget::NONE) {
    Complain("--install needs a menu: --menu-import FILE or --menu-file FILE");
    return false;
  }
  // With no hard disk the empty menu stands and the run goes on; with a disk that holds no menu
  // the run is refused.
  return HardDisk(1) == nullptr || ReadInstalled(request);
}

int Run(const MenuRequest& request) {
  if (!ReadMenu(request)) return MENU_ACTION_REFUSED;
  // Saved before the install, so a failed save ends the run before the installer has started.
  // Without an import menuFile was the source and is not written back.
  if (!request.importText.empty() && !request.menuFile.empty() &&
      WriteMenuFile(request.menuFile.c_str()) != 0) {
    Complain("%s cannot be written: nothing was saved", request.menuFile.c_str());
    return MENU_ACTION_REFUSED;
  }
  if (request.install != InstallTarget::NONE) {
    int status = InstallMenu(request);
    if (status != MENU_ACTION_DONE) return status;
  }
  if (request.exportText) std::fputs(MenuToText(gs_MenuBlock).c_str(), stdout);
  return MENU_ACTION_DONE;
}

}  // namespace

int RunMenuAction(const MenuRequest& request) {
  return RunInEnvironment(
      MENU_ACTION_REFUSED,
      [](const void* r) {
        // Must come before Run: ReadMenu can succeed without reading a thing, and MenuToText then
        // prints this empty menu.
        ResetBootMenu(gs_MenuBlock.items, &gs_MenuBlock.menu);
        return Run(*static_cast<const MenuRequest*>(r));
      },
      &request);
}
