#include "TFPROFINET_Network_Access.h"

TFPROFINET_Network_Access::TFPROFINET_Network_Access(TApp_Context& ctx, QWidget* parent)
    : TWindow_Base(ctx, parent)
{
    setObjectName(QStringLiteral("FPROFINET_Network_Access"));
    Set_Lang();
}

void TFPROFINET_Network_Access::Set_Lang()
{
    setWindowTitle(Text(1100));
}
