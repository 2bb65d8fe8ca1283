/*
 * Builds each window the program uses and records it in ctx.Windows, where other code reaches it;
 * the main window is recorded first, and every later window is made with the same context and with
 * the main window as its Qt parent.
 */
#include "AppWindows.h"

#include "TFAbout.h"
#include "TFBoot.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Network_Access.h"
#include "TFParGen.h"
#include "TFProcess_Image.h"
#include "TFQuildoreFirmWare.h"
#include "TFSoftOptions.h"

void Create_Windows(TApp_Context& ctx, TFQuildoreFirmWare& main)
{
    TApp_Windows& w = ctx.Windows;
    w.Main = &main;
    // Calling this twice would overwrite these pointers while the earlier windows stay alive as
    // children of main.
    w.New_Project = new TFNew_Project(ctx, &main);
    w.OpenConf = new TFOpenConf(ctx, &main);
    w.About = new TFAbout(ctx, &main);
    w.SoftOptions = new TFSoftOptions(ctx, &main);
    w.Boot = new TFBoot(ctx, &main);
    w.ParGen = new TFParGen(ctx, &main);
    w.Catalog = new TFPROFINETCatalog(ctx, &main);
    w.Network_Access = new TFPROFINET_Network_Access(ctx, &main);
    w.Modules_Def = new TFPROFINET_Modules_Def(ctx, &main);
    w.Process_Image = new TFProcess_Image(ctx, &main);
}
