/*
 * Holds one process-wide bridge pointer, null until SetCurrent is called; nothing here locks or
 * deletes it.
 */
#include "platform/android/AndroidBridge.h"

namespace platform {
namespace {
AndroidBridge*& CurrentBridge() {
    static AndroidBridge* current = nullptr;
    return current;
}
} // namespace

void AndroidBridge::SetCurrent(AndroidBridge* bridge) {
    CurrentBridge() = bridge;
}

AndroidBridge* AndroidBridge::Current() {
    return CurrentBridge();
}

} // namespace platform
