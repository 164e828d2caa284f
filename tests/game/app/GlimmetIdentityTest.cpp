/*
 * Checks which folder the engine takes for saved data when it is given the game's identity, under
 * different settings of XDG_DATA_HOME and HOME. Each case changes the real process environment, so
 * the old values are kept first and put back at the end.
 */
#include "game/app/GlimmetIdentity.h"

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// Copies the value, since a later setenv may invalidate the pointer getenv returned.
std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// The players' files stay where earlier versions of the game put them.
TEST(GlimmetIdentity, TheDataFolderIsWhereThePlayersFilesAre) {
    const std::optional<std::string> xdg = Get("XDG_DATA_HOME"), home = Get("HOME");
    // An empty XDG_DATA_HOME counts as unset and falls back to HOME; with neither, the working
    // directory is used.
    const struct {
        std::optional<std::string> xdg, home;
        std::filesystem::path expected;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/glimmet"},
        {"", "/home/p", "/home/p/.local/share/glimmet"},
        {std::nullopt, "/home/p", "/home/p/.local/share/glimmet"},
        {std::nullopt, std::nullopt, std::filesystem::current_path() / "glimmet-data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        // Built after the variables are set, and alive while the path is read.
        engine::Engine game(engine::EngineConfig{.app = GlimmetIdentity()});
        EXPECT_EQ(engine::PersistentDataPath(), c.expected);
    }
    Set("XDG_DATA_HOME", xdg);
    Set("HOME", home);
}

} // namespace
