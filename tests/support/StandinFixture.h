#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "platform/http/HttpClient.h"
#include "ProjectPaths.h"

namespace MarvaneTest {

// A signed-in account of a stand-in: what its sign-in answered.
struct TestAccount {
    std::string customId;
    std::string playerId;
    std::string entityToken;
    std::string sessionTicket;
    bool newlyCreated = false;
    // Why the sign-in failed; empty when it succeeded.
    std::string error;

    bool SignedIn() const { return error.empty() && !entityToken.empty(); }
    // Makes this account the process's signed-in player (the backend session the clients read).
    void UseAsSession() const;
};

// A marvane-standin process on a free loopback port, with its database in a fresh temporary
// folder and a random match-server credential. Stopped (SIGTERM) and its folder removed when
// destroyed; it also dies with the test process.
class StandinProcess {
public:
    struct Options {
        // The credential written to the stand-in's settings; empty leaves it without one.
        bool withServerCredential = true;
        std::filesystem::path contentDir = std::filesystem::path(MARVANE_SOURCE_DIR) / "content";
        std::vector<std::string> extraArgs;
    };

    StandinProcess();
    explicit StandinProcess(Options options);
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    bool Running() const { return _pid > 0 && _port > 0; }
    // The process id; -1 once it has been reaped.
    int Pid() const { return _pid; }
    // Waits up to `seconds` for the process to end and reaps it; its exit code, or -1 when it
    // still runs (it is then left running) or was ended by a signal.
    int WaitForExit(double seconds);
    // Why it did not start, with the stand-in's own log.
    const std::string& Error() const { return _error; }
    int Port() const { return _port; }
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    const std::string& ServerCredential() const { return _credential; }
    // Settings pointing every address of the game at this stand-in, the credential included.
    Marvane::AppConfig Config() const;
    // A guest's settings file `folder`/guest.json (the folder made if missing): the backend
    // addresses of Config(), without the match server's credential.
    std::filesystem::path WriteGuestSettings(const std::filesystem::path& folder) const;
    // Options for a stand-in whose hosting agent keeps `servers` standby match servers of the
    // built `marvane` in `region`.
    static Options WithAgent(int servers, const std::string& region);
    const std::filesystem::path& Folder() const { return _folder; }
    std::string Log() const;
    // Ends the stand-in at once with SIGKILL, as a crash would: it tidies nothing away. Its
    // folder stays until this object is destroyed.
    void Kill();
    // Starts the stand-in again (after Kill) on the same port, database, settings and switches, as
    // an operator's restart would; false with Error() when it did not come up.
    bool Restart();

    // One POST of `body` to BaseUrl() + path with the JSON content type and `headers`, waited for
    // in real time (10 s at most; no reply gives status 0 and the error "no reply").
    Http::HttpResponse Post(const std::string& path, const std::string& body,
                            const std::vector<std::pair<std::string, std::string>>& headers = {}) const;
    // Signs in by custom id, creating the account when missing; an empty id makes a fresh one.
    TestAccount SignInTestAccount(std::string customId = {}) const;

    static std::filesystem::path Executable();

private:
    void Start(const Options& options);
    // Runs the stand-in on `port` (0: a free one) in the folder made by Start.
    void Launch(int port, bool appendLog);

    int _pid = -1;
    int _stdout = -1;
    int _port = 0;
    std::string _credential;
    std::string _error;
    std::filesystem::path _folder;
    Options _options;
};

// A copy of the game's content in `folder` with the tutorial's completion marker among every new
// account's starter items: a guest of a stand-in serving it plays ordinary matches and menus, not
// its first-run lessons. Returns the copy's folder.
std::filesystem::path ContentWithTutorialDone(const std::filesystem::path& folder);

// One stand-in shared by the tests of a suite.
class StandinFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static StandinProcess& Standin() { return *_standin; }

private:
    static std::unique_ptr<StandinProcess> _standin;
};

}  // namespace MarvaneTest
