/*
 * Checks the argument lookup on the command line held by Engine::Application: HasArg for presence,
 * GetArg for the value after a name. Each test replaces that global command line through Use, and
 * TearDown resets it so that nothing leaks into other tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/engine/Application.h"

using Marvane::CommandLine;

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::Application::ResetForTests(); }
    void Use(std::vector<std::string> args) { Engine::Application::SetCommandLine(std::move(args)); }
};

}  // namespace

TEST_F(CommandLineTest, HasArgMatchesWholeArgumentsExactly) {
    Use({"marvane", "-server", "-batchmode", "--config", "my-server.json"});
    EXPECT_TRUE(CommandLine::HasArg("-server"));
    EXPECT_TRUE(CommandLine::HasArg("--config"));
    // "server" is part of two arguments and "-Server" differs only in case, so neither a substring
    // nor a case-blind match would pass.
    EXPECT_FALSE(CommandLine::HasArg("server"));
    EXPECT_FALSE(CommandLine::HasArg("-Server"));
    EXPECT_FALSE(CommandLine::HasArg("-nographics"));
}

TEST_F(CommandLineTest, GetArgGivesTheFollowingArgument) {
    Use({"marvane", "--config", "a.json", "--quit-after", "5", "--config", "b.json", "-last"});
    EXPECT_EQ(CommandLine::GetArg("--quit-after"), std::optional<std::string>("5"));
    EXPECT_EQ(CommandLine::GetArg("--config"), std::optional<std::string>("a.json")) << "first occurrence wins";
    EXPECT_EQ(CommandLine::GetArg("-last"), std::nullopt) << "nothing follows the last argument";
    EXPECT_EQ(CommandLine::GetArg("--absent"), std::nullopt);
}

TEST_F(CommandLineTest, EmptyCommandLine) {
    // Not even the program name is present, so the lookup may not count on a first element.
    Use({});
    EXPECT_FALSE(CommandLine::HasArg("-server"));
    EXPECT_EQ(CommandLine::GetArg("-server"), std::nullopt);
}
