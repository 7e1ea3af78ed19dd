#pragma once
// Keeps the game running while its save cannot be written (a full disk, an I/O error): the
// failed save stays pending in the store and is tried again at the next save, the player is
// told once when saving stops working and once when it works again, and the log says why once.
#include <functional>
#include <string>
#include <string_view>

#include "core/records.h"

class SaveGuard {
  public:
    // The toast shown on the "system" layer, in the player's language.
    using Toast = std::function<void(std::string_view text)>;

    // Runs `save` (which writes and flushes); false when it raised a StoreError.
    bool Save(const std::function<void()>& save, _Language language, const Toast& toast);

    bool failing() const { return failing_; }
    // Why the last save failed, as the store said it; empty while saving works.
    const std::string& reason() const { return reason_; }

    static std::string_view FailedText(bool disk_full, _Language language);
    static std::string_view RecoveredText(_Language language);

  private:
    bool failing_ = false;
    int failures_ = 0;
    std::string reason_;
};
