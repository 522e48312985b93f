// The catalogue of the console's texts, one list a part of the program. Each entry is
//   TEXT(ID, "中文", "English")             the English no wider than the Chinese on any line
//   TEXT_FIELD(ID, "中文", "English", N)    the English at most N cells wide on any line
// where a cell is one ASCII character and a Big5 character takes two; both forms carry the same
// printf conversions in the same order. Included by text/texts.h, text/texts.cpp and the
// catalogue's test only.
#include "text/bootedit_texts.h"
#include "text/bootmgr_texts.h"
#include "text/frame_texts.h"
#include "text/partition_texts.h"
#include "text/service_texts.h"
#include "text/ui_texts.h"
