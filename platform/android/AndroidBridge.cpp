/*
 * Keeps the bridge as a service of the current engine; both functions use that same slot.
 */
#include "platform/android/AndroidBridge.h"

#include "engine/core/Engine.h"

namespace platform {

void AndroidBridge::SetCurrent(AndroidBridge* bridge) {
    engine::SetCurrentService(bridge, "AndroidBridge");
}

AndroidBridge* AndroidBridge::Current() {
    return engine::CurrentService<AndroidBridge>();
}

} // namespace platform
