#pragma once

// What every window reaches: the application state, the text table, the
// device catalog and the other windows. Created by the program entry (or a
// test) before any window; windows never own it.

#include "shell/AppState.h"

#include <QObject>
#include <memory>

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
class TFPROFINET_Network_Access;
class TFPROFINET_Modules_Def;
class TFProcess_Image;

// Signals that reach every window. A language change is announced once and
// every window rewrites its texts (in creation order, which is the order the
// windows were specified to follow). Windows never call up into the main
// window: they announce here, and the main window listens.
class TApp_Events : public QObject {
    Q_OBJECT
signals:
    void Language_Changed();
    // The options decided whether the new-version check runs.
    void Update_Check_Changed(bool enabled);
};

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
    TFPROFINET_Network_Access* Network_Access = nullptr;
    TFPROFINET_Modules_Def* Modules_Def = nullptr;
    TFProcess_Image* Process_Image = nullptr;
};

struct TApp_Context {
    quildor::TApp_State& State;
    quildor::TLang_Table& Lang;
    quildor::TPROFINET_Catalog* Catalog = nullptr; // filled by the catalog loader
    TApp_Windows Windows;
    // True once the catalog loader has finished filling the catalog; until
    // then nothing may read it (the catalog has no lock).
    bool Catalog_Ready = false;
    std::shared_ptr<TApp_Events> Events = std::make_shared<TApp_Events>();
};
