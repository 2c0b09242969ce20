#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/CurlHttpClient.h"
#include "support/EngineFixture.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {

// The game's client against a real stand-in: the HTTP client polled by the frame loop, and a
// stand-in whose database lives in this test's own folder, so it can be stopped and started
// again on the same port over the same file. Derived fixtures start the stand-in themselves.
class StandinClientFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the stand-in over this test's database, or starts it again: the first start picks a
    // free port, later ones reuse it, so the client's addresses still point at it. An empty
    // `contentDir` serves the authored content.
    void StartStandin(std::vector<std::string> extraArgs = {}, std::filesystem::path contentDir = {});
    void StopStandin() { standin.reset(); }
    std::filesystem::path DatabaseFile() const { return folder / "players.sqlite"; }
    // Creates and signs in an account by custom id through the game's backend client; its player
    // id, or empty (with a test failure) when the sign-in failed.
    std::string SignInNewAccount(const std::string& customId);

    // Runs frames in real time until no backend call is running (or 10 s pass), then a few more
    // so that replies handed on by callbacks land too.
    void WaitForReplies(int settleFrames = 1);

    std::filesystem::path folder;
    std::unique_ptr<StandinProcess> standin;
    std::unique_ptr<Http::CurlHttpClient> http;

private:
    int _port = 0;
};

}  // namespace MarvaneTest
