/*
 * Turns a random number into a wheel box through a table of bands and adds that box's prize to the
 * records. A caller chains the steps: Draw picks the number, BoxOfDraw finds its box, and Credit
 * books the prize, refusing the -1 of a failed lookup.
 */
#include "boosters/lucky_draw.h"

#include <string>

#include "core/game_data_manager.h"
#include "engine/log.h"
#include "engine/random.h"

namespace lucky {

int BoxOfDraw(int d) {
    struct Band {
        int last;  // the highest draw of the band
        int box;
    };
    // Bands must stay in ascending order of `last`, because the first one that reaches the draw
    // wins: 30 passes 14 and 29 and lands on box 11.
    static constexpr Band kBands[] = {{14, 0}, {29, 1},  {30, 11}, {45, 8}, {55, 5}, {60, 9},
                                      {68, 3}, {76, 10}, {89, 2},  {91, 4}, {96, 6}, {99, 7}};
    if (d < 0) return -1;
    for (const Band& b : kBands)
        if (d <= b.last) return b.box;
    return -1;
}

int Draw(engine::Random& rng, bool holding_ticket) {
    return rng.Range(holding_ticket ? kFirstDrawWithTicket : 0, kDrawEnd);
}

bool Credit(int box) {
    if (box < 0 || box >= kBoxes) {
        engine::Debug::LogError("幸运转盘没有第 " + std::to_string(box) + " 格");
        return false;
    }
    GameDataManager& data = GameDataManager::GetInstance();
    Player& player = data._playerdata;
    const Prize& prize = kPrizes[static_cast<size_t>(box)];
    switch (prize.kind) {
        case PrizeKind::SpinTickets:
            player.LuckyTimes += prize.amount;
            break;
        case PrizeKind::FeverTickets:
            player.Crazytimes += prize.amount;
            break;
        case PrizeKind::Allspark:
            // This prize goes into the day's data, the others into the player's.
            data._dailyData.Extrafire += prize.amount;
            break;
        case PrizeKind::TimeTravelTickets:
            player.TimeTravl += prize.amount;
            break;
        case PrizeKind::Gems:
            player.diamond += prize.amount;
            break;
    }
    return true;
}

}  // namespace lucky
