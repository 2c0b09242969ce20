/*
 * Starts the built game program with different switches and checks its exit code and both output
 * streams. A help request ends with code 0 and prints to standard output; a bad command line ends
 * with code 2, leaves standard output empty and writes a message plus the usage text to the error
 * stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

// The list is taken by value because the program path is inserted at its front, and the caller's
// arguments must stay as they are.
ProgramRun RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), (std::filesystem::path(MARVANE_BINARY_DIR) / "marvane").string());
    return RunProgram(args);
}

TEST(ProgramCommandLine, HelpNamesEverySwitchWithItsDefault) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        ProgramRun run = RunGame({"-batchmode", help});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // With a start position of 0, rfind tests only the beginning of the text, so nothing may
        // be printed ahead of the usage line.
        EXPECT_EQ(run.out.rfind("usage: marvane [options]\n", 0), 0u) << run.out;
        for (const char* line : {"  -server -batchmode -nographics", "  --config FILE ", "  --data-dir DIR ",
                                 "  --quit-after SECONDS ", "  --window-size WxH ", "  --fullscreen ",
                                 "  --screenshot FILE ", "  -autoplay ", "  -h, --help "}) {
            EXPECT_NE(run.out.find(line), std::string::npos) << line;
        }
        EXPECT_NE(run.out.find("(default 1280x720)"), std::string::npos);
    }
}

// A typo in a role switch once started another role silently ("-sever" a headless client).
TEST(ProgramCommandLine, AnUnknownSwitchOrAMissingValueRefusesTheStartWithTheHelp) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The message names the offending word even when valid switches precede it, as with extra, or
    // the kind of value that is lacking, such as FILE.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown switch --frobnicate"},
        {{"-sever", "-batchmode", "-nographics"}, "unknown switch -sever"},
        {{"-server", "-batchmode", "-nographics", "--data-dir", "/tmp/x", "extra"}, "unknown switch extra"},
        {{"-batchmode", "-nographics", "--config"}, "--config needs a value: FILE"},
        {{"--quit-after"}, "--quit-after needs a value: SECONDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ProgramRun run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err.rfind(std::string("marvane: ") + c.message + "\nusage: marvane [options]\n", 0), 0u)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace MarvaneTest
