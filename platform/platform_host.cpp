#include "platform/platform_host.h"

PlatformHost& PlatformHost::Get() {
    static PlatformHost host;
    return host;
}

void PlatformHost::Reset() {
    Get() = PlatformHost{};
}
