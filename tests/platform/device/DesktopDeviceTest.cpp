#include "platform/device/DesktopDevice.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

// The engine's OpenURL reaches the desktop's opener (which refuses what is not a web address)
// once the device is installed; the engine keeps its record either way.
TEST(DesktopDeviceTest, OpenUrlGoesToTheDesktopOpenerOnceInstalled) {
    engine::HeadlessConfig config;
    config.withRenderer = false;
    engine::HeadlessRunner runner(config);
    engine::Engine& e = runner.GetEngine();
    engine::LogCapture log;
    e.OpenURL("file:///etc/passwd");
    EXPECT_FALSE(log.Contains("open url: refused"));
    runner.Install(platform::InstallDesktopDevice());
    e.OpenURL("file:///etc/passwd");
    EXPECT_TRUE(log.Contains("open url: refused"));
    EXPECT_EQ(e.OpenedUrls().size(), 2u);
}

} // namespace
