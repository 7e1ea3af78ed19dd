#pragma once
// Measures visits to the shop: when the player scrolled the list and left without touching an
// item, "IMB002" reports the seconds spent in the shop so far.
#include "engine/scene.h"
#include "engine/tasks.h"
#include "engine/ui.h"

class StoreDaDian : public engine::Component {
  public:
    // 0 while no item has been touched in this visit, 1 after.
    int sate = 0;
    // Counts across every visit since the shop panel was made: one at each visit's start plus
    // each whole second of game time spent in the shop. Never reset.
    int time = -1;
    // The shop list's vertical scroll bar (1 is the top), set in the scene.
    engine::Handle<engine::Scrollbar> scrollbar;
    float start = 0;
    float end = 0;

    // The shop calls it whenever the player touches one of its items.
    void ChangeState() { sate = 1; }

  private:
    void on_enable() override;
    void on_disable() override;

    engine::TaskHandle counting_;
};
