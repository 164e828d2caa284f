#include "engine/core/Paths.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

class FindAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() / ("glimmet-assets-" + std::to_string(::getpid()));
        fs::remove_all(_root);
    }
    void TearDown() override { fs::remove_all(_root); }
    fs::path _root;
};

// Where a program finds its assets: the variable as given, else beside it in a build tree,
// else in the installed layout of its own app.
TEST_F(FindAssetsTest, TheVariableThenTheBuildTreeThenTheInstalledLayout) {
    const struct {
        const char* name;
        const char* env;
        std::vector<const char*> folders; // under the root; the program is in root/bin
        std::vector<const char*> files;
        const char* expected; // under the root, or absolute; "" for none
    } cases[] = {
        {"the build tree", "", {"bin/assets"}, {}, "bin/assets"},
        {"installed", "", {"share/tool/assets"}, {}, "share/tool/assets"},
        {"the build tree before the installed",
         "",
         {"bin/assets", "share/tool/assets"},
         {},
         "bin/assets"},
        {"another app's installed assets", "", {"share/other/assets"}, {}, ""},
        {"files are no folders", "", {"share/tool"}, {"bin/assets", "share/tool/assets"}, ""},
        {"none", "", {}, {}, ""},
        {"the variable over what is beside",
         "/elsewhere/assets",
         {"bin/assets"},
         {},
         "/elsewhere/assets"},
        {"the variable even when missing",
         "/no/such/folder",
         {"share/tool/assets"},
         {},
         "/no/such/folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_root);
        fs::create_directories(_root / "bin");
        for (const char* folder : c.folders)
            fs::create_directories(_root / folder);
        for (const char* file : c.files)
            std::ofstream(_root / file) << "not a folder";
        const fs::path found = engine::FindAssets(c.env, _root / "bin", "tool");
        const std::string expected = c.expected;
        if (expected.empty())
            EXPECT_TRUE(found.empty()) << found;
        else if (expected.front() == '/')
            EXPECT_EQ(found, fs::path(expected));
        else
            EXPECT_EQ(found, (_root / expected).lexically_normal());
    }
    EXPECT_TRUE(engine::FindAssets("", {}, "tool").empty()); // the system did not say
}

// The test programs are built with the assets copied beside them, as the game is.
TEST(AssetsPath, AProgramInTheBuildTreeFindsTheCopyBesideIt) {
    ScopedEnv none("GLIMMET_ASSETS", std::nullopt);
    engine::LogCapture log;
    const fs::path found = engine::AssetsPath();
    EXPECT_EQ(found, engine::ProgramDir() / "assets");
    EXPECT_TRUE(fs::is_regular_file(found / "localization" / "terms.tsv"));
    EXPECT_FALSE(log.Contains("no assets folder"));
    ScopedEnv given("GLIMMET_ASSETS", "/some/assets");
    EXPECT_EQ(engine::AssetsPath(), fs::path("/some/assets"));
}

// The data directory is the engine's: set on one, it is not another's, and goes with it.
TEST(DataPath, EachEngineHasItsOwnAndItGoesWithIt) {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    auto outer = std::make_unique<engine::Engine>(
        engine::EngineConfig{.app = {.name = "outer", .dataFolder = "outer-files"}});
    EXPECT_EQ(engine::PersistentDataPath(), fs::path("/data/home/outer-files"));
    engine::SetPersistentDataPath("/given/outer");
    {
        engine::Engine inner(engine::EngineConfig{.app = {.dataFolder = "inner-files"}});
        EXPECT_EQ(engine::PersistentDataPath(), fs::path("/data/home/inner-files"));
        engine::SetPersistentDataPath("/given/inner");
        EXPECT_EQ(inner.DataPath(), fs::path("/given/inner"));
        EXPECT_EQ(outer->DataPath(), fs::path("/given/outer"));
    }
    EXPECT_EQ(engine::PersistentDataPath(), fs::path("/given/outer"));
    engine::SetPersistentDataPath({}); // cleared: the app's own folder again
    EXPECT_EQ(engine::PersistentDataPath(), fs::path("/data/home/outer-files"));
    engine::SetPersistentDataPath("/given/outer");
    outer.reset();

    // None outlives its engine: without one, setting is refused and asking gives the unnamed
    // app's folder, both logged.
    engine::LogCapture log;
    engine::SetPersistentDataPath("/given/none");
    EXPECT_EQ(log.Count("the data directory: no engine to hold it"), 1);
    EXPECT_EQ(engine::PersistentDataPath(), fs::path("/data/home/app"));
    EXPECT_EQ(log.Count("the data directory is asked for without an engine"), 1);
    engine::Engine next;
    EXPECT_EQ(engine::PersistentDataPath(), fs::path("/data/home/app"));
}

} // namespace
