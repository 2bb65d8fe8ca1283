#pragma once

// What every window reaches: the application state, the text table, the
// device catalog and the other windows. Created by the program entry (or a
// test) before any window; windows never own it.

#include "shell/AppState.h"

namespace quildor {
class TLang_Table;
class TPROFINET_Catalog;
} // namespace quildor

class TFQuildoreFirmWare;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFBoot;
class TFParGen;
class TFPROFINETCatalog;

// The windows, created once at start-up in this order. A window that is not
// built (or not created by a test) stays null and its step does nothing.
struct TApp_Windows {
    TFQuildoreFirmWare* Main = nullptr;
    TFNew_Project* New_Project = nullptr;
    TFOpenConf* OpenConf = nullptr;
    TFAbout* About = nullptr;
    TFSoftOptions* SoftOptions = nullptr;
    TFBoot* Boot = nullptr;
    TFParGen* ParGen = nullptr;
    TFPROFINETCatalog* Catalog = nullptr;
};

struct TApp_Context {
    quildor::TApp_State& State;
    quildor::TLang_Table& Lang;
    quildor::TPROFINET_Catalog* Catalog = nullptr; // filled by the catalog loader
    TApp_Windows Windows;
};
