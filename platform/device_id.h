#pragma once
// The device's unique identifier ("U" of the analytics reports): made of random hex digits at
// the first start and kept in the key-value store from then on.
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* kDeviceIdKey = "DeviceUniqueIdentifier";

// 32 lowercase hex digits. Made and stored (not flushed: the next save flushes it) when the
// store has none.
std::string DeviceUniqueIdentifier();

// Where new identifiers draw their bits; the system's entropy unless a test sets one.
void SetDeviceIdRandomSource(std::function<uint32_t()> source);
