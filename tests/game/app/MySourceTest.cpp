/*
 * Checks the store links, the marker constants and the location settings that MySource hands out.
 * The location test changes environment variables of the whole process, so it clears what it
 * relies on first and unsets everything at the end; otherwise its values would leak into tests
 * that run later.
 */
#include "game/app/MySource.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using TorvaneSave::MySource;

TEST(MySource, StoreAddressesHaveTheirPathsAndEncodedIds) {
    EXPECT_EQ(MySource::StoreLink(),
              "https://play.google.com/store/apps/developer?id=Torvane%20Games");
    EXPECT_EQ(MySource::ApplicationLink(),
              "https://play.google.com/store/apps/details?id=com.torvane.glimmet");
    EXPECT_EQ(MySource::PelmarLink(),
              "https://play.google.com/store/apps/details?id=com.torvane.pelmar");
    EXPECT_NE(MySource::RatedValue, 0);
    EXPECT_NE(MySource::RatedValue, 1);
    for (int marker : {MySource::TrackingValueEnabled, MySource::TrackingValueDisabled})
        EXPECT_TRUE(marker != 0 && marker != 1 && marker != -1) << marker;
    EXPECT_NE(MySource::TrackingValueEnabled, MySource::TrackingValueDisabled);
}

TEST(MySource, LocationSettingsFollowTheEnvironment) {
    ::unsetenv("GLIMMET_LOCATION_SERVICE_2");
    ::unsetenv("GLIMMET_LOCATION_KEY");
    EXPECT_EQ(MySource::LocationServiceBase(2), MySource::LocationService2);
    EXPECT_EQ(MySource::LocationKey(), "");
    // Index 4 gives an empty string instead of an address, so a caller can tell that there is no
    // such service.
    EXPECT_EQ(MySource::LocationServiceBase(4), "");

    ::setenv("GLIMMET_LOCATION_SERVICE_2", "http://127.0.0.1:8123/", 1);
    ::setenv("GLIMMET_LOCATION_SERVICE_1", "", 1); // empty: the built-in address
    ::setenv("GLIMMET_LOCATION_KEY", "0123456789abcdef0123456789abcdef", 1);
    // The environment is read at each call: a value set after the first lookup counts here, and
    // its trailing slash is dropped.
    EXPECT_EQ(MySource::LocationServiceBase(2), "http://127.0.0.1:8123");
    EXPECT_EQ(MySource::LocationServiceBase(1), MySource::LocationService1);
    EXPECT_EQ(MySource::LocationKey(), "0123456789abcdef0123456789abcdef");
    ::unsetenv("GLIMMET_LOCATION_SERVICE_1");
    ::unsetenv("GLIMMET_LOCATION_SERVICE_2");
    ::unsetenv("GLIMMET_LOCATION_KEY");
}

} // namespace
