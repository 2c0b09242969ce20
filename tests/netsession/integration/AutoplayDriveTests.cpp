#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProjectPaths.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using ProcessWaits::WaitFor;

struct Point {
    double x = 0, y = 0, z = 0;
};

// The positions the driver logged, in order ("AUTOPLAY: own kart at x y z, N km/h"), from `from`
// on in the text.
std::vector<Point> PositionsOf(const std::string& text, std::size_t from = 0) {
    std::vector<Point> points;
    const std::string mark = "AUTOPLAY: own kart at ";
    for (std::size_t at = text.find(mark, from); at != std::string::npos; at = text.find(mark, at + mark.size())) {
        Point p;
        if (std::sscanf(text.c_str() + at + mark.size(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3) points.push_back(p);
    }
    return points;
}

// The way between the logged positions, a lower bound of the way driven.
double Travelled(const std::vector<Point>& points) {
    double way = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        way += std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
    return way;
}

// Two -autoplay clients of their own data folders, matched through the stand-in's queue into one
// match on its standby dedicated server. The drive title data is the short test set with longer
// zones (15 s to reach, 5 s to stay, three zones: a round of about a minute): the short set's
// half-minute round leaves a loaded machine's brain too little driving to show, the default one's
// four and a half minutes would make this the suite's longest test.
class AutoplayDrive : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("marvane-drive-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto options = StandinProcess::WithAgent(1, "NorthEurope");
        for (const char* arg : {"--qos-port", "0", "--match-size", "2", "--match-wait", "600"})
            options.extraArgs.emplace_back(arg);
        options.extraArgs.emplace_back("--title-data");
        options.extraArgs.push_back((fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-drive").string());
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
        config = standin->WriteGuestSettings(folder);
        ASSERT_TRUE(WaitFor([&] { return standin->Log().find("standing by in NorthEurope") != std::string::npos; }, 30))
            << standin->Log();
    }
    void TearDown() override {
        clients.clear();
        standin.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    PeerProcess& StartClient(const std::string& name) {
        const fs::path data = folder / name;
        fs::create_directories(data);
        clients.push_back(std::make_unique<PeerProcess>(
            folder / (name + ".log"),
            std::vector<std::string>{(fs::path(MARVANE_BINARY_DIR) / "marvane").string(), "-batchmode", "-nographics",
                                     "-autoplay", "--config", config.string(), "--data-dir", data.string()}));
        return *clients.back();
    }
    std::string All() const {
        std::string text;
        for (const auto& client : clients) text += client->Text() + "\n----\n";
        return text + standin->Log();
    }

    fs::path folder;
    fs::path config;
    std::unique_ptr<StandinProcess> standin;
    std::vector<std::unique_ptr<PeerProcess>> clients;
};

bool Holds(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST_F(AutoplayDrive, TwoClientsDriveTheirOwnKartsThroughAMatchOnTheDedicatedServerToItsEnd) {
    PeerProcess& first = StartClient("driver1");
    PeerProcess& second = StartClient("driver2");
    const char* ended = "LEAD: get server leaderbord:";
    ASSERT_TRUE(WaitFor([&] { return Holds(first.Text(), ended) && Holds(second.Text(), ended); }, 300)) << All();
    // After the results the driver either goes back to the main scene or ends its run there.
    auto back = [](const std::string& text) {
        const std::size_t end = text.find("LEAD: get server leaderbord:");
        return text.find("OnSceneLoadedHandler: MainScene", end) != std::string::npos ||
               text.find("AUTOPLAY: done", end) != std::string::npos;
    };
    EXPECT_TRUE(WaitFor([&] { return back(first.Text()) && back(second.Text()); }, 60)) << All();

    std::string sessions[2];
    for (int c = 0; c < 2; ++c) {
        const std::string text = clients[c]->Text();
        SCOPED_TRACE("client " + std::to_string(c + 1));
        EXPECT_TRUE(Holds(text, "AUTOPLAY: the brain drives the own kart")) << text;
        EXPECT_FALSE(Holds(text, "Failed to attach bot scripts")) << text;
        // The round's positions: after its end the kart stands.
        const std::string round = text.substr(0, text.find(ended));
        const std::vector<Point> positions = PositionsOf(round);
        ASSERT_GE(positions.size(), 2u) << text;
        // Kept in the test's record, to see the margin a loaded run leaves.
        RecordProperty("way" + std::to_string(c + 1), std::to_string(static_cast<int>(Travelled(positions))));
        EXPECT_GT(Travelled(positions), 100.0) << "the own kart drove during the round";
        // A death is continued at once, the respawn station left (the match may end in between),
        // and the kart drives on.
        const std::size_t died = round.find("AUTOPLAY: continuing after the death recap");
        if (died != std::string::npos) {
            EXPECT_NE(text.find("AUTOPLAY: leaving the respawn station", died), std::string::npos) << text;
            const std::vector<Point> after = PositionsOf(round, died);
            if (after.size() >= 2) EXPECT_GT(Travelled(after), 5.0) << "driving again after the death";
        }
        const std::string mark = "SetMatchmakingId: ";
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) sessions[c] = text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    }
    // One match for both, on the stand-in's dedicated server.
    ASSERT_FALSE(sessions[0].empty());
    EXPECT_EQ(sessions[0], sessions[1]);
    EXPECT_TRUE(Holds(standin->Log(), "session " + sessions[0] + " allocated to server")) << standin->Log();
}

}  // namespace
}  // namespace MarvaneTest
