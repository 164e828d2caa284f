#include "game/levels/LevelsDumpCommand.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/levels/Map.h"
#include "tests/game/levels/FixtureRecords.h"
#include "tests/platform/nrbf/Fixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct DumpRun {
    int code;
    std::string out;
};

DumpRun Dump(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    const int code = RunLevelsDump(static_cast<int>(argv.size()), argv.data());
    return {code, testing::internal::GetCapturedStdout()};
}

std::string FixturePath(const std::string& name) {
    return std::string(GLIMMET_SOURCE_DIR) + "/tests/platform/nrbf/fixtures/" + name;
}

} // namespace

TEST(LevelsDump, ARecordIsOneJsonObjectKeyedByFieldNames) {
    EXPECT_EQ(LevelJson(FixtureRecord(3)),
              R"({"Level":3,"TargetScore":1300,"LimitTime":65.25,"Fruits":[4,5,6,7,8,0,0],)"
              R"("Freeze":3,"Power1":0,"Power2":3,"Power3":1,"Stars":3,"Locked":false,"Win":true,)"
              R"("HightScore":111})");
    Map odd;
    odd.LimitTime = std::numeric_limits<float>::quiet_NaN();
    odd.Fruits.clear();
    EXPECT_NE(LevelJson(odd).find(R"("LimitTime":"NaN","Fruits":[],)"), std::string::npos);
}

TEST(LevelsDump, PrintsAFileAsTheReferenceSerializerReadsIt) {
    // The .jsonl files are the reference's own reading of the fixtures (tools/nrbf-fixtures).
    for (const char* name : {"list500", "fruits", "other-naming"}) {
        SCOPED_TRACE(name);
        const DumpRun r = Dump({"--file", FixturePath(std::string(name) + ".nrbf")});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, ReadFixture(std::string(name) + ".jsonl"));
    }
}

TEST(LevelsDump, AFreshDataDirGetsItsLevelsLikeTheGame) {
    const fs::path dir = fs::temp_directory_path() / ("glimmet-dump-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::LogCapture quiet;
    const DumpRun first = Dump({"--data-dir", dir.string()});
    engine::SetPersistentDataPath({});
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 500);
    EXPECT_EQ(first.out.rfind(R"({"Level":1,"TargetScore":1500,"LimitTime":61,)", 0), 0u);
    EXPECT_TRUE(fs::exists(dir / "DataFile" / "MapDataBrelo2.dat"));
    // Read back as a file, the same list.
    EXPECT_EQ(Dump({"--file", (dir / "DataFile" / "MapDataBrelo2.dat").string()}).out, first.out);
    fs::remove_all(dir);
}

TEST(LevelsDump, BadFilesAndArgumentsFail) {
    const fs::path junk =
        fs::temp_directory_path() / ("glimmet-junk-" + std::to_string(::getpid()));
    { std::ofstream(junk) << "junk"; }
    EXPECT_EQ(Dump({"--file", junk.string()}).code, 1);
    EXPECT_EQ(Dump({"--file", junk.string() + ".missing"}).code, 1);
    fs::remove(junk);
    EXPECT_EQ(Dump({"--file"}).code, 2);
    EXPECT_EQ(Dump({"--frobnicate"}).code, 2);
    EXPECT_EQ(Dump({"--file", "a", "--data-dir", "b"}).code, 2);
}
