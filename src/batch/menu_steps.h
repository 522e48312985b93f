// The steps of the boot menu actions, behind RunMenuAction.
#pragma once

#include <vector>

#include "batch/action_environment.h"
#include "batch/menu_actions.h"
#include "bootmgr/menu_text.h"

// The plain passwords that the text asked for with "-", from the passwords file or else from
// standard input (one a line, in the order of the text), stored in block as the console's
// password dialog stores them. False, with a message, when one is missing, bad or unasked for.
bool GivePasswords(const MenuRequest& request, const std::vector<AskedPassword>& asked,
                   BootMenuBlock& block);

// The menu in memory installed where the request says, after the checks of "G": an exit status.
int InstallMenu(const MenuRequest& request);
