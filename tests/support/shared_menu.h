// One menu object kept across the test's own menus, for tests that drive the menu engine
// directly and set its flags and colours between runs.
#pragma once

#include "ui/menu.h"

inline Menu gs_Menu;
