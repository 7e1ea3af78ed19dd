/*
 * Turns a finished SimReport into text for a terminal or into a JSON document, without changing
 * the record. Both writers share DescribeMilestone, so a milestone reads the same in either. Part
 * names are not in the record: they are looked up in the game's tables while the report is
 * written. Energy figures arrive as decimal strings, which the text passes through
 * Tools::NumberToStr and the JSON keeps digit for digit. The figures on real speed come last in
 * both and can be left out, so that equal runs can be compared.
 */
#include "sim/report.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/balance.h"
#include "core/tables.h"
#include "core/tools.h"

namespace {

// An id without a table row still gets a label: 7 becomes "part 7", while with a row it is the
// English name followed by "(7)".
std::string PartName(int id) {
    const ButtonCons* row = GameDataMgr::GetInstance().GetButtonCon(id);
    return row ? row->EnName + " (" + std::to_string(id) + ")" : "part " + std::to_string(id);
}

// These strings are the "kind" values of the JSON, so renaming one breaks whatever reads them.
// With no default in the switch, a compiler can warn about a new kind left out; the empty string
// is for a value outside the enum.
const char* KindName(SimMilestone::Kind kind) {
    using Kind = SimMilestone::Kind;
    switch (kind) {
        case Kind::PartLevel:
            return "part_level";
        case Kind::ProduceLevel:
            return "production_level";
        case Kind::Skill:
            return "skill";
        case Kind::MechaOffered:
            return "mecha_offered";
        case Kind::MechaBought:
            return "mecha_bought";
        case Kind::RevolutionOffered:
            return "revolution_offered";
        case Kind::Revolution:
            return "revolution";
        case Kind::NewDay:
            return "new_day";
        case Kind::LoginReward:
            return "login_reward";
        case Kind::DailyTask:
            return "daily_task";
    }
    return "";
}

// Indexed by the id of a Skill milestone. DescribeMilestone checks that id against a literal 3, so
// a name added here needs that bound raised too.
constexpr const char* kSkillNames[] = {"offline multiplier", "offline time", "tap energy"};

// The format must consume exactly one double. Longer results are cut at 63 characters.
std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Divides the time of the last sample, not the seconds asked for, so a run that ended early is not
// credited with time it never reached. A last row at 7200 s after 4 real seconds gives 1800; no
// rows or no real time gives 0.
double SimReport::SimulatedPerRealSecond() const {
    const double simulated = rows.empty() ? 0 : rows.back().time;
    return real_seconds > 0 ? simulated / real_seconds : 0;
}

// 4 real seconds over 80000 frames give 50.
double SimReport::MicrosecondsPerFrame() const {
    return frames > 0 ? real_seconds * 1e6 / double(frames) : 0;
}

std::string DescribeMilestone(const SimMilestone& m) {
    using Kind = SimMilestone::Kind;
    switch (m.kind) {
        case Kind::PartLevel:
            return PartName(m.id) + " level " + std::to_string(m.value);
        case Kind::ProduceLevel:
            return PartName(m.id) + " production level " + std::to_string(m.value);
        case Kind::Skill:
            // The std::string wrapper is needed because two plain character pointers cannot be
            // added. An id outside 0 to 2, such as the default -1, reads "skill level 5".
            return std::string(m.id >= 0 && m.id < 3 ? kSkillNames[m.id] : "skill") + " level " +
                   std::to_string(m.value);
        case Kind::MechaOffered:
            return "Mecha " + std::to_string(m.value) + " offered";
        case Kind::MechaBought:
            return "Mecha " + std::to_string(m.value) + " bought";
        case Kind::RevolutionOffered:
            return "revolution offered";
        case Kind::Revolution:
            return "revolution " + std::to_string(m.value);
        case Kind::NewDay:
            // Here the id is the day and the value the gems it began with.
            return "day " + std::to_string(m.id) + " begins with " + std::to_string(m.value) +
                   " gems";
        case Kind::LoginReward:
            return "login reward " + std::to_string(m.value) + " taken";
        case Kind::DailyTask:
            return "daily task " + std::to_string(m.id) + " claimed";
    }
    return "";
}

std::string FormatSimReport(const SimReport& r, bool speed) {
    std::string out =
        "simulation: bot " + r.bot + ", seed " + std::to_string(r.seed) + ", " +
        FormatPlayTime(r.seconds) + " of play" +
        (r.gift.empty() ? std::string() : ", " + r.gift + " energy given at the start") +
        (r.tutorial_end < 0 ? std::string()
                            : ", tutorial played in " + FormatPlayTime(r.tutorial_end)) +
        "\n";
    out += "\nenergy over time\n";
    out += "  time          energy       per second  gems\n";
    for (const SimRow& row : r.rows) {
        char line[160];
        // The widths are minimums: a longer figure pushes its row out of line but is not cut
        // unless the whole line passes 159 characters.
        std::snprintf(line, sizeof line, "  %-11s %12s %12s/s %5d\n",
                      FormatPlayTime(row.time).c_str(), Tools::NumberToStr(row.energy).c_str(),
                      Tools::NumberToStr(row.produce).c_str(), row.diamond);
        out += line;
    }
    out += "\nmilestones\n";
    if (r.milestones.empty()) out += "  none\n";
    for (const SimMilestone& m : r.milestones) {
        out += "  " + FormatPlayTime(m.time) + "  " + Tools::NumberToStr(m.produce) + "/s  " +
               DescribeMilestone(m) + "\n";
    }
    out += "\ntotals\n";
    out += "  taps " + std::to_string(r.taps) + ", buttons pressed " + std::to_string(r.presses) +
           ", videos watched " + std::to_string(r.videos) + ", interstitials " +
           std::to_string(r.interstitials) + ", revolutions " + std::to_string(r.revolutions) +
           "\n";
    // front() and back() are undefined on an empty vector, so a run without samples gets no gems
    // line.
    if (!r.rows.empty()) {
        out += "  gems " + std::to_string(r.rows.front().diamond) + " -> " +
               std::to_string(r.rows.back().diamond) + "\n";
    }
    for (const auto& [what, n] : r.used) out += "  " + what + " " + std::to_string(n) + "\n";
    if (r.away_breaks > 0) out += "  breaks away " + std::to_string(r.away_breaks) + "\n";
    for (const auto& [name, tally] : r.boosters) {
        out += "  " + name + ": " + std::to_string(tally.uses) + " uses, paid " +
               Tools::NumberToStr(tally.paid) + " energy\n";
    }
    for (const SimBoosterUse& b : r.booster_uses)
        out += "  " + b.name + ": " + std::to_string(b.uses) + " uses, " + b.paid + "\n";
    for (const std::string& m : r.missing) out += "  not in the scene, skipped: " + m + "\n";
    if (!r.rows.empty()) {
        int most = 0;
        for (const SimRow& row : r.rows) most = std::max(most, row.objects);
        out += "  scene objects at most " + std::to_string(most) + ", at the end " +
               std::to_string(r.rows.back().objects) + "\n";
    }
    // Zero counts as a stall at the very start; only a negative time means there was none.
    if (r.stalled_at >= 0)
        out += "  the game stood still from " + FormatPlayTime(r.stalled_at) +
               " for ten minutes of frames: the run ended there\n";
    if (speed) {
        out += "\nspeed\n";
        out += "  " + std::to_string(r.frames) + " frames of " + Fixed("%.3f", r.frame_seconds) +
               " s in " + Fixed("%.2f", r.real_seconds) +
               " s: " + Fixed("%.0f", r.SimulatedPerRealSecond()) +
               " simulated seconds per real second, " + Fixed("%.1f", r.MicrosecondsPerFrame()) +
               " us per frame\n";
    }
    return out;
}

std::string SimReportJson(const SimReport& r, bool speed) {
    nlohmann::ordered_json j;
    j["bot"] = r.bot;
    j["seed"] = r.seed;
    j["seconds"] = r.seconds;
    j["gift"] = r.gift;
    j["tutorial_end"] = r.tutorial_end;
    // The reference points into j, whose ordered object stores its members in a vector. Adding
    // another key may move them, so each array or object here is filled before the next key is
    // set.
    auto& rows = j["rows"] = nlohmann::ordered_json::array();
    // Energy stays a string because a JSON number read as a double would lose digits beyond about
    // 15.
    for (const SimRow& row : r.rows)
        rows.push_back({{"time", row.time},
                        {"energy", row.energy},
                        {"produce", row.produce},
                        {"diamond", row.diamond},
                        {"objects", row.objects}});
    auto& milestones = j["milestones"] = nlohmann::ordered_json::array();
    // Carries the raw fields for programs and the finished sentence for people.
    for (const SimMilestone& m : r.milestones) {
        milestones.push_back({{"time", m.time},
                              {"kind", KindName(m.kind)},
                              {"id", m.id},
                              {"value", m.value},
                              {"produce", m.produce},
                              {"text", DescribeMilestone(m)}});
    }
    j["taps"] = r.taps;
    j["presses"] = r.presses;
    j["videos"] = r.videos;
    j["interstitials"] = r.interstitials;
    j["revolutions"] = r.revolutions;
    auto& boosters = j["boosters"] = nlohmann::ordered_json::object();
    for (const auto& [name, tally] : r.boosters)
        boosters[name] = {{"uses", tally.uses}, {"paid", tally.paid}};
    j["away_breaks"] = r.away_breaks;
    j["days"] = r.days;
    auto& uses = j["booster_uses"] = nlohmann::ordered_json::array();
    for (const SimBoosterUse& b : r.booster_uses)
        uses.push_back({{"name", b.name}, {"uses", b.uses}, {"paid", b.paid}});
    j["missing"] = r.missing;
    // The map becomes a JSON object keyed by name, and an empty one is still written as {}.
    j["used"] = r.used;
    j["stalled_at"] = r.stalled_at;
    if (speed) {
        j["real_seconds"] = r.real_seconds;
        j["frames"] = r.frames;
        j["frame_seconds"] = r.frame_seconds;
        j["simulated_per_real_second"] = r.SimulatedPerRealSecond();
        j["microseconds_per_frame"] = r.MicrosecondsPerFrame();
    }
    // Indents by one space per level. dump throws if a string is not valid UTF-8, which includes
    // the part names taken from the tables.
    return j.dump(1) + "\n";
}
