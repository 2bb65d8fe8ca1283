#include "TFPROFINET_Modules_Def.h"

TFPROFINET_Modules_Def::TFPROFINET_Modules_Def(TApp_Context& ctx, QWidget* parent) : TWindow_Base(ctx, parent)
{
    setObjectName(QStringLiteral("FPROFINET_Modules_Def"));
    Set_Lang();
}

void TFPROFINET_Modules_Def::Set_Lang()
{
    setWindowTitle(Text(1200));
}

void TFPROFINET_Modules_Def::Prepare_Temp_Data()
{
    SlotList.clear();
    if (Device != nullptr)
        SlotList = Device->Make_Working_Slots();
}
