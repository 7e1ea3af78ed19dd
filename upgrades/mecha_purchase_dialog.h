#pragma once
// The confirm dialog as the Mecha panel sees it. The dialog itself is a screen (it also sells
// energy and time travel for gems) and lives above this layer, so the panel reaches it through
// this interface on the dialog's component.
#include <cstdint>

class MechaPurchaseDialog {
  public:
    virtual ~MechaPurchaseDialog() = default;
    // Asks the player to buy Mecha `robotype` + 1 for `energy`. On confirm the dialog takes the
    // energy, marks the Mecha bought and switches to it; short of energy it shows the reminder
    // and stays open. The caller activates the dialog first.
    virtual void Init(std::int64_t energy, int robotype) = 0;
};
