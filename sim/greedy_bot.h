#pragma once
// The active player of our balance design, played through the screens: three taps a second,
// and whenever it can pay for it the purchase that pays itself back soonest.
#include <memory>

#include "sim/simulator.h"

std::unique_ptr<SimBot> MakeGreedyBot();
