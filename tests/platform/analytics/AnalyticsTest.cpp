/*
 * Checks that custom events reach whichever sink is current, and that without a sink they are
 * dropped with one warning in the log, however many follow.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/analytics/RecordingAnalytics.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Analytics, GoesToTheCurrentSinkAndWarnsOnceWithoutOne) {
    engine::Engine engine; // the facade forwards to its service
    platform::Analytics::SetCurrent(nullptr);
    engine::LogCapture log;
    platform::Analytics::CustomEvent("Lost");
    platform::Analytics::CustomEvent("Lost too");
    EXPECT_EQ(log.Count("Analytics: no sink set"), 1);
    {
        // Constructing the recorder makes it the current sink and its destruction takes it out
        // again, hence the inner scope.
        platform::RecordingAnalytics recorder;
        platform::Analytics::CustomEvent("CrossPromo", {{"app", "pelmar"}});
        ASSERT_EQ(recorder.Events().size(), 1u);
        EXPECT_EQ(recorder.Events()[0].name, "CrossPromo");
        EXPECT_EQ(std::get<std::string>(recorder.Events()[0].params.at("app")), "pelmar");
    }
    EXPECT_EQ(platform::Analytics::Current(), nullptr);
}

} // namespace
