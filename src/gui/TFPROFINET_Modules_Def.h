#pragma once

// The module definition window: one device's modules, submodules and
// parameter values, edited on a working copy of its slots that the network
// window applies on OK. Placeholder until the window is built.

#include "WindowBase.h"

#include "network/TPROFINET_Device.h"

#include <memory>
#include <vector>

class TFPROFINET_Modules_Def : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINET_Modules_Def(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;

    // The device being edited; set by the network window.
    quildor::TPROFINET_Device* Device = nullptr;
    // The working slots, one per slot of the device, same order. The network
    // window takes them after OK (TPROFINET_Device::Apply_Working_Slots).
    std::vector<std::unique_ptr<quildor::TPROFINET_Slot>> SlotList;

    // Frees the previous working slots and builds the working copy of Device.
    void Prepare_Temp_Data();
};
