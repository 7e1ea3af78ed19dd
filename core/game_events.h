#pragma once
// What the game's rules tell the screens, as typed notices. screens/game_screens.cpp makes
// every connection; a notice nobody hears does nothing (a screen not in the scene).
#include <functional>
#include <string_view>

#include "core/dialogs.h"

#include "engine/scene.h"
#include "engine/signal.h"

// Which counter the player lacked when an upgrade or a purchase was refused.
enum class Shortage { Energy, Gems };

// Where the Fever time panel stands with its guide.
enum class FeverGuideStep {
    FeverStarted,  // the guided fever starts: the guide steps aside
    FeverEnded,    // show the guide at the 3x claim
    Claimed,       // the guided 3x claim was paid: the guide ends for good
};

struct GameEvents {
    // A toast on a UI layer ("system", "SecondConmend") with its text.
    engine::Signal<std::string_view, std::string_view> toast;
    // The hint on the crystal after a while without taps, on or off.
    engine::Signal<bool> tapHint;
    // The crystal's glow while an Allspark runs, on or off.
    engine::Signal<bool> allsparkGlow;
    // The counter the player lacked pulses.
    engine::Signal<Shortage> shortOf;
    // Gems ran short while the shop was not shown: open it.
    engine::Signal<> shopWanted;
    // A tick paid a second of production: the part panel redraws its prices.
    engine::Signal<> tickPaid;
    // A floating reward is due across the screen, direction 0 or 1.
    engine::Signal<int> floatingRewardDue;
    // A press after the hint, at its UI-local position (reference width 1080, y up from the
    // centre): the tap particle.
    engine::Signal<engine::Vec2> pressedAt;
    // A tap's pooled number (`prefab`, at a UI-local position, showing the text).
    engine::Signal<std::string_view, engine::Vec2, std::string_view> tapNumber;
    // The part panel redrew its rows: the side menu redraws its Mecha text.
    engine::Signal<> partPanelRedrawn;
    // The Mecha panel switched the Mecha on show: the side menu redraws its Mecha text.
    engine::Signal<> mechaSwitched;
    // Mecha 1-5 on the Mecha screen with the first system of the upgrade menu open.
    engine::Signal<int> mechaShown;
    // The build progress (0..1) of Mecha `type` + 1.
    engine::Signal<int, float> mechaProgress;
    // A feature guide prefab ("UI/Guide3") to show on a UI layer.
    engine::Signal<std::string_view, std::string_view> guideWanted;
    // The tutorial moves to step n (only while it runs).
    engine::Signal<int> tutorialStep;
    // The tutorial's player opened the skill tab: the tutorial points at the first skill.
    engine::Signal<> tutorialSkillTab;
    engine::Signal<FeverGuideStep> feverGuide;
    // The side menu opened Time travel after the tutorial: its guide is done with.
    engine::Signal<> timeTravelGuideDone;
    // A screen that covers the game asks to come up: `show` puts it up, now or once those above
    // it have closed. Heard by nobody, it shows at once (GameManager::Present).
    engine::Signal<ModalKind, std::function<void()>> modalWanted;
    // A save was written (true) or could not be (false).
    engine::Signal<bool> saved;
    // The settings dialog asked for the statistics page.
    engine::Signal<> statisticsWanted;
    // The settings dialog asked for the saves page (export, import, backups).
    engine::Signal<> savesWanted;
    // An Allspark started (the day's use or an extra one).
    engine::Signal<> allsparkStarted;
    // A Lucky draw spin started, whatever paid for it (a ticket, gems, a video).
    engine::Signal<> luckyDrawSpun;
};
