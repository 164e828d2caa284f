/*
 * Holds one program-wide network pointer, null until SetCurrent replaces it, without locking.
 */
#include "platform/ads/AdNetwork.h"

namespace platform::ads {

namespace {
AdNetwork* current = nullptr;
}

AdNetwork* AdNetwork::Current() {
    return current;
}
void AdNetwork::SetCurrent(AdNetwork* network) {
    current = network;
}

} // namespace platform::ads
