#include "framework/base.h"

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void SingletonRegistry::Register(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
    // A destructor may create or touch another singleton; take the list first.
    auto list = std::move(resets());
    resets().clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}
