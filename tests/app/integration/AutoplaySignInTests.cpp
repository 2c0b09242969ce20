/*
 * Runs the game twice against a local backend process and judges it by exit codes, logs and saved
 * preferences. The first run accepts the terms and signs in as a guest; the second uses the same
 * data folder and must reach the lobby as the same player without showing the terms or sign-in
 * dialogs. The order matters, since the second run depends on what the first one stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/StandinFixture.h"

namespace {

namespace fs = std::filesystem;

using MarvaneTest::GameRun;
using MarvaneTest::RunGameToEnd;

// Each line appears, in this order.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const auto& line : lines) {
        std::size_t at = log.find(line, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "missing (or out of order): \"" << line << "\"";
        // The next search starts behind this match, so a line that occurs only earlier counts as
        // missing, and a text listed twice needs two occurrences.
        from = at + line.size();
    }
    return ::testing::AssertionSuccess();
}

// Returns the rest of the line after the first sign-in mark, or an empty string if there is none.
// When the log ends without a newline, the computed length exceeds what is left and substr stops
// at the end of the text.
std::string PlayerOf(const std::string& log) {
    const std::string mark = "Signed in as backend player ";
    std::size_t at = log.find(mark);
    if (at == std::string::npos) return {};
    std::size_t end = log.find('\n', at);
    return log.substr(at + mark.size(), end - at - mark.size());
}

int Occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    // Each step moves past the whole match, so overlapping matches are not counted. The searched
    // text must not be empty, or the position would stop advancing.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

TEST(AutoplaySignIn, AFreshInstallReachesTheLobbyAsAGuestAndTheNextStartSignsTheSameAccountInSilently) {
    MarvaneTest::StandinProcess standin;
    ASSERT_TRUE(standin.Running()) << standin.Error();
    const fs::path dataDir = standin.Folder() / "client-data";
    const fs::path config = standin.Folder() / "client.json";
    {
        // The enclosing block ends the stream's life, so the config is written out and closed
        // before the game reads it.
        std::ofstream out(config);
        out << "{\"backendUri\":\"" << standin.BaseUrl() << "api/\",\"localFunctionServer\":\"" << standin.BaseUrl()
            << "api/\",\"gameBackendUri\":\"" << standin.BaseUrl() << "\"}";
    }
    const std::vector<std::string> common{"-batchmode", "-nographics", "-autoplay", "--data-dir", dataDir.string(),
                                          "--config", config.string()};

    auto args = common;
    args.insert(args.end(), {"--quit-after", "20"});
    GameRun first = RunGameToEnd(args, standin.Folder() / "first.log");
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(InOrder(first.log, {"AUTOPLAY: accepting the terms", "AUTOPLAY: pressing the guest button",
                                    "CONDITIONS->new created: True", "Signed in as backend player",
                                    "NewPlayerCreated(PROD1)", "FocusReport(true) reported",
                                    "CONDITIONS->EndLogin", "Preloader: all 9 loading conditions hold",
                                    "OnSceneLoadedHandler: MainScene", "AUTOPLAY: LobbyDialog opened"}))
        << first.log;
    const std::string player = PlayerOf(first.log);
    // Two logs without a player would compare equal further down, so an empty result has to fail
    // here.
    EXPECT_FALSE(player.empty());

    args = common;
    args.insert(args.end(), {"--quit-after", "10"});
    GameRun second = RunGameToEnd(args, standin.Folder() / "second.log");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(InOrder(second.log, {"SILENT LOGIN", "Signed in as backend player", "AUTOPLAY: LoadingDialog opened",
                                     "Preloader: all 9 loading conditions hold", "AUTOPLAY: LobbyDialog opened"}))
        << second.log;
    // InOrder can only prove that lines are present, so the absence of the two dialogs needs its
    // own checks.
    EXPECT_EQ(second.log.find("AUTOPLAY: AuthorizationDialog opened"), std::string::npos);
    EXPECT_EQ(second.log.find("AUTOPLAY: TermsDialog opened"), std::string::npos);
    EXPECT_EQ(PlayerOf(second.log), player);

    const std::string served = standin.Log();
    // These are totals over both runs, so a repeated successful request in either one raises the
    // count above 2.
    EXPECT_EQ(Occurrences(served, "POST /Client/LoginWithCustomID -> 200"), 2);
    EXPECT_EQ(Occurrences(served, "POST /api/NewPlayerCreated -> 200"), 2);
    EXPECT_EQ(Occurrences(served, "POST /api/FocusReport -> 200"), 2);
    // The guest's only credential reaches no log.
    std::ifstream prefsFile(dataDir / "prefs.json");
    std::ostringstream prefs;
    prefs << prefsFile.rdbuf();
    const std::string key = "\"LoginDeviceID\": \"";
    std::size_t at = prefs.str().find(key);
    ASSERT_NE(at, std::string::npos);
    std::string identifier = prefs.str().substr(at + key.size());
    identifier = identifier.substr(0, identifier.find('"'));
    // An empty identifier would be found at the start of any log, and a very short one could match
    // by chance, so the length is checked before the search.
    ASSERT_GE(identifier.size(), 32u);
    for (const std::string* log : std::vector<const std::string*>{&first.log, &second.log, &served})
        EXPECT_EQ(log->find(identifier), std::string::npos);
}

}  // namespace
