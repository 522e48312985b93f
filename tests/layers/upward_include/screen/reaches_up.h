// A screen header that reaches up into the text interface: the layer check must refuse it.
#pragma once

#include "ui/menu.h"
