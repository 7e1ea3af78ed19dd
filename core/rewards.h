#pragma once
// Rewards worth seconds of production: the time travel, the Energy Box, offline earnings, the
// login reward, the tasks and Fever time all pay "seconds x production per second" through here.
#include <cstdint>

// The energy of one payment, worked out step by step. Production grows without bound, so a
// step past the 64-bit range gives the largest (or smallest) value instead of wrapping, and the
// payment logs one warning however many of its steps went past.
class Payout {
  public:
    constexpr Payout() = default;
    constexpr explicit Payout(int64_t amount) : amount_(amount) {}

    // Multiplied by `factor`: seconds, or a claim's multiple.
    Payout Times(int64_t factor) const;
    // Multiplied by a fraction cut to hundredths, as Tools::LongXFloat does (1.1 for a 10 % share).
    Payout Share(float fraction) const;
    // With `more` added: a running total.
    Payout Plus(const Payout& more) const;

    // The amount, for showing: no warning.
    int64_t amount() const { return amount_; }
    bool saturated() const { return saturated_; }
    // The amount to pay: warns once when a step went past the range.
    int64_t Pay() const;

  private:
    Payout(int64_t amount, bool saturated) : amount_(amount), saturated_(saturated) {}

    int64_t amount_ = 0;
    bool saturated_ = false;
};

// `seconds` of the running game's production per second (0 when no game runs), unpaid.
Payout ProductionFor(int64_t seconds);

// Pays `seconds` x `per_second`: Payout(seconds).Times(per_second).Pay().
int64_t SecondsTimes(int64_t seconds, int64_t per_second);

// Pays `seconds` of the running game's production: ProductionFor(seconds).Pay().
int64_t SecondsOfProduction(int64_t seconds);
