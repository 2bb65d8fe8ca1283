#pragma once

// Step 3: the PROFINET network window. Placeholder until the window is built.

#include "WindowBase.h"

class TFPROFINET_Network_Access : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINET_Network_Access(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;
};
