// The booster screens are named by the game scene's file, so every program that links them
// registers them before any scene loads, whether or not it calls this library itself.
#include "boosters/crazy_panel.h"
#include "boosters/off_panel.h"
#include "engine/scene_file.h"

void RegisterBoosterScreens() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<OffPanel>("OffPanel");
    registry.Register<CrazyPanel>("CrazyPanel", [](CrazyPanel& p, engine::ComponentFields& f) {
        f.Read("Count", p.Count);
        f.ReadRef("award", p.award);
        f.ReadRef("StartText", p.StartText);
        f.ReadRef("SartBuuton", p.SartBuuton);
        f.ReadRef("losepanel", p.losepanel);
        f.ReadRef("successpanel", p.successpanel);
        f.ReadRef("Startpanel", p.Startpanel);
        f.ReadRef("energyicon", p.energyicon);
        f.ReadRef("Click", p.Click);
        f.ReadRef("title", p.title);
        f.ReadRef("des1", p.des1);
        f.ReadRef("des2", p.des2);
        f.ReadRef("failed", p.failed);
        f.ReadRef("doubleget", p.doubleget);
        f.ReadRef("singleget", p.singleget);
        f.ReadRef("des3", p.des3);
        f.ReadRef("sucdouble", p.sucdouble);
        f.ReadRef("sunormal", p.sunormal);
        f.Read("RedBar", p.RedBar);
        f.Read("RedCub", p.RedCub);
        f.Read("BlueBar", p.BlueBar);
        f.Read("BlueCub", p.BlueCub);
        f.ReadRef("cube", p.cube);
        f.ReadRef("progressbar", p.progressbar);
        f.ReadRef("NengLiangKuai", p.NengLiangKuai);
    });
}

extern "C" {
// Kept by the linker through the library's link options; see boosters/CMakeLists.txt.
extern const bool gorvath_booster_components;
const bool gorvath_booster_components = (RegisterBoosterScreens(), true);
}
