#pragma once
// What a simulated player went through: the energy curve, the milestones in order, what it
// watched and bought, and how fast the world was stepped.
#include <cstdint>
#include <string>
#include <vector>

// One sample of the energy curve.
struct SimRow {
    double time = 0;      // simulated seconds since the game started
    std::string energy;   // the player's energy, exact decimal digits
    std::string produce;  // energy per second
    int diamond = 0;
};

struct SimMilestone {
    enum class Kind {
        PartLevel,     // part `id` reached level `value` (1, 100, then every 1000)
        ProduceLevel,  // part `id` reached production level `value`
        Skill,         // skill `id` (0 offline multiplier, 1 offline time, 2 taps) at `value`
        MechaOffered,  // Mecha `value`
        MechaBought,   // Mecha `value`
        RevolutionOffered,
        Revolution,  // `value` revolutions so far
    };
    double time = 0;
    Kind kind = Kind::PartLevel;
    int id = -1;
    int value = 0;
    std::string produce;  // energy per second when it happened
};

struct SimReport {
    std::string bot;
    std::uint64_t seed = 0;
    double seconds = 0;  // simulated seconds asked for
    std::string gift;    // energy given at the start, empty for none
    std::vector<SimRow> rows;
    std::vector<SimMilestone> milestones;
    int taps = 0;
    int presses = 0;  // buttons the bot pressed
    int videos = 0;   // rewarded videos watched to the end
    int interstitials = 0;
    int revolutions = 0;
    // Screens the bot looked for and did not find in the scene, once each.
    std::vector<std::string> missing;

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
