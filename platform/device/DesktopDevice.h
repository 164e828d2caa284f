#pragma once
// The desktop's device services for a windowed run: web addresses open in the browser
// (xdg-open) and text goes on the system clipboard.
#include "engine/backend/HeadlessRunner.h"

namespace platform {

/// Routes the engine's OpenURL and SetClipboardText to the desktop; the runner takes them off
/// again (and collects finished browser launches) when it frees what this returns.
engine::Installer InstallDesktopDevice();

} // namespace platform
