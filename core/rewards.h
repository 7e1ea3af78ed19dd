#pragma once
// Rewards worth seconds of production: the time travel, the Energy Box, offline earnings, the
// login reward and the tasks all pay "seconds x production per second" through here.
#include <cstdint>

// `seconds` x `per_second`. Production grows without bound, so a product past the 64-bit range
// logs one warning and pays the largest value instead of wrapping to a negative amount.
int64_t SecondsTimes(int64_t seconds, int64_t per_second);

// `seconds` of the running game's production per second (0 when no game runs).
int64_t SecondsOfProduction(int64_t seconds);
