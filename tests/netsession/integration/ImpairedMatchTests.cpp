#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProjectPaths.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using ProcessWaits::WaitFor;

// The main job's whole short match, one of its two clients on a bad network (20 % loss, 100 to
// 200 ms of delay each way, some duplicates), the other clean. The script itself checks what
// matters and says so: both clients stayed to the host's end, their boards agree, and each human
// was reported once.
TEST(ImpairedMatch, AShortMatchWithOneLossyLateClientEndsOnBothWithOneBoardAndOneReportEach) {
    const fs::path output = fs::temp_directory_path() / ("marvane-impaired-match-" + std::to_string(::getpid()) + ".log");
    PeerProcess job(output, {"/usr/bin/env", "bash", (fs::path(MARVANE_SOURCE_DIR) / "scripts" / "play-local").string(),
                             "--clients", "2", "--short", "--impair", "loss=20,delay=100-200,dup=10,seed=11",
                             "--impair-client", "1"});
    ASSERT_TRUE(WaitFor([&] { return job.ExitCode().has_value(); }, 280)) << job.Text();
    const std::string text = job.Text();
    std::error_code ignored;
    fs::remove(output, ignored);
    EXPECT_EQ(job.ExitCode(), 0) << text;
    EXPECT_NE(text.find("client 1 plays over an impaired network"), std::string::npos) << text;
    EXPECT_NE(text.find("play-local: OK after"), std::string::npos) << text;
    EXPECT_NE(text.find("2 human(s) were reported once each"), std::string::npos) << text;
}

}  // namespace
}  // namespace MarvaneTest
