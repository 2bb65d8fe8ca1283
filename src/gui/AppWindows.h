#pragma once

// Creates every window after the main window, once, in the order the
// program has always created them (a language change reaches them in that
// order too). They are children of the main window and live as long as it.

#include "AppContext.h"

void Create_Windows(TApp_Context& ctx, TFQuildoreFirmWare& main);
