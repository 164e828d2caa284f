/*
 * Both accessors go through the current engine's services, so no global pointer is kept here.
 */
#include "platform/ads/AdNetwork.h"

#include "engine/core/Engine.h"

namespace platform::ads {

AdNetwork* AdNetwork::Current() {
    return engine::CurrentService<AdNetwork>();
}
void AdNetwork::SetCurrent(AdNetwork* network) {
    engine::SetCurrentService(network, "AdNetwork");
}

} // namespace platform::ads
