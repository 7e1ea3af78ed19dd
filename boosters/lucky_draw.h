#pragma once
// The Lucky draw's odds and prizes as values: which box a draw lands on, what each box pays,
// and the event and reward dialog that go with it.
#include <array>
#include <string_view>

#include "core/dialogs.h"

namespace engine {
class Random;
}

namespace lucky {

inline constexpr int kBoxes = 12;
// The lowest draw while the player holds a spin ticket: spin tickets (boxes 0 and 1) are only
// won by a player who has none.
inline constexpr int kFirstDrawWithTicket = 30;
inline constexpr int kDrawEnd = 100;

enum class PrizeKind { SpinTickets, FeverTickets, Allspark, TimeTravelTickets, Gems };

struct Prize {
    PrizeKind kind;
    int amount;
    std::string_view event;
    _Price_Type dialog;
};

// Box i of the wheel pays kPrizes[i].
inline constexpr std::array<Prize, kBoxes> kPrizes = {{
    {PrizeKind::SpinTickets, 1, "LuckyChange", _Price_Type::LuckyTime},
    {PrizeKind::SpinTickets, 2, "LuckyChange", _Price_Type::LuckyTime},
    {PrizeKind::FeverTickets, 2, "CrazyChange", _Price_Type::CrazyTime},
    {PrizeKind::FeverTickets, 4, "CrazyChange", _Price_Type::CrazyTime},
    {PrizeKind::Allspark, 1, "AllsparkChange", _Price_Type::firetimes},
    {PrizeKind::TimeTravelTickets, 1, "TimeTravelChange", _Price_Type::TimeTravel},
    {PrizeKind::TimeTravelTickets, 3, "TimeTravelChange", _Price_Type::TimeTravel},
    {PrizeKind::TimeTravelTickets, 6, "TimeTravelChange", _Price_Type::TimeTravel},
    {PrizeKind::Gems, 10, "DiamondChange", _Price_Type::Diamond},
    {PrizeKind::Gems, 20, "DiamondChange", _Price_Type::Diamond},
    {PrizeKind::Gems, 45, "DiamondChange", _Price_Type::Diamond},
    {PrizeKind::Gems, 80, "DiamondChange", _Price_Type::Diamond},
}};

// The box a draw of 0-99 lands on; -1 outside that range.
int BoxOfDraw(int d);

// A draw from `rng`: 0-99, or 30-99 while the player holds a spin ticket.
int Draw(engine::Random& rng, bool holding_ticket);

// Adds box `box`'s prize to the records, raising nothing; false (logged) for no such box.
bool Credit(int box);

}  // namespace lucky
