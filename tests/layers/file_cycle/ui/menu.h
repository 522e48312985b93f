// A menu that uses the form, whose source uses the menu back: a source and its header count as
// one file, so the two are a cycle, which the layer check must refuse.
#pragma once

#include "ui/form.h"
