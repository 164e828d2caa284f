/*
 * Checks which addresses may be opened and how they are handed to the browser. The first test
 * covers the filter alone; the second starts a real child process, a small script, and reads back
 * the arguments it received.
 */
#include "platform/device/UrlOpener.h"

#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

TEST(UrlOpenerTest, OnlyWebAndMailAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is matched without regard to case and something must follow it. Blanks and line
    // breaks are refused, and so is a leading dash, which a program could take for an option.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--version", false},
        {"https://example.org/;rm -rf ~", false},
        {"-https://example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(UrlOpenerTest, TheAddressIsOneArgumentAndNoShellRunsIt) {
    // A stand-in browser that writes its arguments, one per line, beside itself.
    const auto dir =
        std::filesystem::temp_directory_path() / ("glimmet_url_opener_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "browser.sh";
    const auto out = dir / "args.txt";
    std::filesystem::remove(out);
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%s'\n", out.c_str());
        std::fclose(f);
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    UrlOpener opener;
    opener.SetProgram(script.string());
    // Passes the filter, yet is full of shell syntax. ${IFS} would expand to a blank, so a shell
    // that ran this would create a file named pwned.
    const std::string url = "https://example.org/?q=$(touch${IFS}pwned)&x='\"`id`";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // Open does not wait for the program, so ended children are collected here, for up to 2 s.
    // Waiting for zero also ensures that the script has finished writing args.txt.
    for (int i = 0; i < 200 && opener.Running() > 0; ++i) {
        SDL_Delay(10);
        opener.Reap();
    }
    EXPECT_EQ(opener.Running(), 0u);
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_EQ(std::string(line), url + "\n");
    EXPECT_EQ(std::fgets(line, sizeof line, f), nullptr); // exactly one argument
    std::fclose(f);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    std::filesystem::remove_all(dir);
}

} // namespace
