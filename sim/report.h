#pragma once
// What a simulated player went through: the energy curve, the milestones in order, what it
// watched and bought, and how fast the world was stepped.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One sample of the energy curve.
struct SimRow {
    double time = 0;      // simulated seconds since the game started
    std::string energy;   // the player's energy, exact decimal digits
    std::string produce;  // energy per second
    int diamond = 0;
    // Objects in the scene, shown or not: the pools and effects keep it steady in a sound game.
    int objects = 0;
};

struct SimMilestone {
    enum class Kind {
        PartLevel,     // part `id` reached level `value` (1, 100, then every 1000)
        ProduceLevel,  // part `id` reached production level `value`
        Skill,         // skill `id` (0 offline multiplier, 1 offline time, 2 taps) at `value`
        MechaOffered,  // Mecha `value`
        MechaBought,   // Mecha `value`
        RevolutionOffered,
        Revolution,   // `value` revolutions so far
        NewDay,       // day `id` of the wall clock began with `value` gems
        LoginReward,  // login reward `value` (1-7 of the cycle) taken
        DailyTask,    // daily task `id` (0-9) claimed
    };
    double time = 0;
    Kind kind = Kind::PartLevel;
    int id = -1;
    int value = 0;
    std::string produce;  // energy per second when it happened
};

// How often a booster was used and the energy it paid, exact decimal digits.
struct SimBoosterTally {
    int uses = 0;
    std::string paid = "0";
};

// One booster as the simulated player used it: how often, and what it brought in.
struct SimBoosterUse {
    std::string name;
    int uses = 0;
    std::string paid;  // in words: "1.2M energy", "45 gems, 3 time-travel tickets"
};

struct SimReport {
    std::string bot;
    std::uint64_t seed = 0;
    double seconds = 0;  // simulated seconds asked for
    std::string gift;    // energy given at the start, empty for none
    // Simulated seconds at which the played tutorial ended; negative when it was skipped.
    double tutorial_end = -1;
    std::vector<SimRow> rows;
    std::vector<SimMilestone> milestones;
    int taps = 0;     // on the crystal and on the boosters' buttons
    int presses = 0;  // buttons the bot pressed
    int videos = 0;   // rewarded videos watched to the end
    int interstitials = 0;
    int revolutions = 0;
    // By booster name ("fever", "offline").
    std::map<std::string, SimBoosterTally> boosters;
    int away_breaks = 0;
    int days = 0;  // days of the wall clock the run saw begin
    // Allspark, time travel and Lucky draw: uses and what they brought in, in words.
    std::vector<SimBoosterUse> booster_uses;
    // Screens the bot looked for and did not find in the scene, once each.
    std::vector<std::string> missing;
    // What the bot used beside purchases ("floating rewards tapped", ...), by name.
    std::map<std::string, int> used;
    // Simulated seconds at which the game stood still (its clock paused, say under a dialog
    // nobody answers) for ten minutes of frames, which ended the run; negative when it never did.
    double stalled_at = -1;

    // How fast it ran; not part of the deterministic record.
    double real_seconds = 0;
    std::int64_t frames = 0;
    double frame_seconds = 0;  // real seconds each frame stood for

    double SimulatedPerRealSecond() const;
    double MicrosecondsPerFrame() const;
};

// Milestone descriptions name parts by their English names.
std::string DescribeMilestone(const SimMilestone& m);
// The report as text for a terminal; without `speed` the figures that differ between runs are
// left out.
std::string FormatSimReport(const SimReport& report, bool speed = true);
// The same as a JSON document.
std::string SimReportJson(const SimReport& report, bool speed = true);
