#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "netsession/MatchSessionProperties.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/net/HttpSessionDirectory.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so callers may read a server's
// output before it exists and try again. Reading to the end of the stream, without asking for a
// size first, also suits /proc files, which report a size of 0.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wall-clock time, because it is compared with stamps that another process wrote into its output;
// a steady clock's reading is not meant to be set against such stamps.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A stand-in whose hosting agent runs the fake standby program, and the calls the tests make of it.
class HostingAgentTest : public ::testing::Test {
protected:
    static constexpr const char* kFakeStandby = "marvane_fakestandby";

    void StartStandin(int serversPerRegion, const std::string& regions, double holdSeconds,
                      const std::vector<std::string>& extraArgs = {}) {
        StandinProcess::Options options;
        options.extraArgs = {"--agent-servers",     std::to_string(serversPerRegion),
                             "--agent-regions",     regions,
                             "--agent-game-binary", (fs::path(MARVANE_BINARY_DIR) / kFakeStandby).string(),
                             "--agent-hold-seconds", std::to_string(holdSeconds)};
        options.extraArgs.insert(options.extraArgs.end(), extraArgs.begin(), extraArgs.end());
        standin = std::make_unique<StandinProcess>(options);
        ASSERT_TRUE(standin->Running()) << standin->Error();
    }

    // The whole envelope of one POST; status 0 with the reason when the reply is no envelope.
    json Call(const std::string& path, const json& body, const std::string& agentToken = {},
              bool credential = false) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!agentToken.empty()) headers.emplace_back("X-AgentToken", agentToken);
        if (credential) headers.emplace_back("X-ServerCredential", standin->ServerCredential());
        Http::HttpResponse response = standin->Post(path, body.dump(), headers);
        // With exceptions turned off, a body that is not JSON parses to a discarded value, which
        // the next check catches.
        json envelope = json::parse(response.body, nullptr, false);
        // Two codes are in play: the HTTP status must be 200, while a refusal such as 409 travels
        // as the envelope's own "code". A reply with HTTP status 400 therefore comes back as code
        // 0 with "http" set to 400, which is what the malformed-request checks read.
        if (response.statusCode != 200 || envelope.is_discarded() || !envelope.is_object() || !envelope.contains("code")) {
            return json{{"code", 0}, {"http", response.statusCode}, {"why", response.error + " " + response.body}};
        }
        return envelope;
    }
    // Expects an envelope with an object under "data". The result 0 means that object has no Error
    // member.
    static int ErrorOf(const json& envelope) { return envelope["data"].value("Error", 0); }

    std::vector<json> Servers() {
        json envelope = Call("agent/operator/Servers", json::object());
        std::vector<json> servers;
        // A failed call yields an empty list, so a wait built on this simply tries again at its
        // next turn.
        if (envelope.value("code", 0) == 200) {
            for (const auto& server : envelope["data"]["Servers"]) servers.push_back(server);
        }
        return servers;
    }
    std::vector<json> ServersIn(const std::string& region, const std::string& state) {
        std::vector<json> found;
        for (const auto& server : Servers()) {
            if (server["Region"] == region && server["State"] == state) found.push_back(server);
        }
        return found;
    }
    // An unknown id gives a null value. Indexing that temporary with ["State"] yields null again,
    // so a comparison with "Exited" is false instead of throwing, and a wait can use the result
    // directly.
    json Server(const json& serverId) {
        for (const auto& server : Servers()) {
            if (server["ServerId"] == serverId) return server;
        }
        return json();
    }

    // Real-time wait; false when `done` never held.
    static bool WaitUntil(const std::function<bool()>& done, double seconds = 10.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so it runs at least once and gets another
        // try after the last sleep. The steady clock keeps the limit right when the system time is
        // changed.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // The count must match exactly: waiting for 2 does not succeed while 3 servers stand by, so a
    // pool that overfills shows up as a time-out.
    bool WaitForStandby(const std::string& region, std::size_t count, double seconds = 10.0) {
        return WaitUntil([&] { return ServersIn(region, "StandingBy").size() == count; }, seconds);
    }

    // The log folder sits directly inside the server's own folder, so for ".../<id>/logs" this
    // gives ".../<id>", where settings.json, stdout.txt and data are found too.
    static fs::path FolderOf(const json& server) { return fs::path(server["LogFolder"].get<std::string>()).parent_path(); }
    // The fake standby's lines (its standard output).
    static std::string OutputOf(const json& server) { return ReadText(FolderOf(server) / "stdout.txt"); }
    // The wall-clock stamp of the first output line holding `text`; 0 when none does.
    static std::int64_t StampOf(const json& server, const std::string& text) {
        std::istringstream lines(OutputOf(server));
        for (std::string line; std::getline(lines, line);) {
            // The stamp is the text before the line's first space: "1700000000123 SILENT" gives
            // 1700000000123. A matching line must begin with a number, since std::stoll throws
            // when it finds no digits.
            if (line.find(text) != std::string::npos) return std::stoll(line.substr(0, line.find(' ')));
        }
        return 0;
    }
    // A missing or unreadable settings file gives a discarded value, so callers check is_object()
    // before they index it.
    static json SettingsOf(const json& server) {
        return json::parse(ReadText(FolderOf(server) / "settings.json"), nullptr, false);
    }
    static std::vector<std::string> CommandLineOf(int pid) {
        // Linux keeps a process's arguments here, each ended by a zero byte:
        // "-server\0-batchmode\0" splits into two entries. The loop stores an argument when it
        // meets that byte. A process that is gone yields an empty list.
        std::string raw = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
        std::vector<std::string> args;
        std::string current;
        for (char c : raw) {
            if (c == '\0') {
                args.push_back(current);
                current.clear();
            } else {
                current.push_back(c);
            }
        }
        return args;
    }

    // The wire form of a session of 20 places in NorthEurope.
    static json SessionJson(const std::string& id, const std::string& name) {
        // Built with the program's own ToJson, so the tests publish what a real server would send.
        // HostName is the member that has to equal the allocated SessionId; Id is a separate key,
        // the one Unpublish takes. In the publishing test "id-1" with the name "sess-a" is
        // accepted because "sess-a" was allocated.
        Net::SessionInfo info;
        info.Id = id;
        info.HostName = name;
        info.Region = "NorthEurope";
        info.HostEndpoint = Net::Endpoint::Loopback(27015);
        info.ConnectionsMax = 20;
        info.Properties = Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeDesert, 1);
        return Net::HttpSessionDirectory::ToJson(info);
    }

    // A hand-started server: registered, started and standing by; its token.
    std::string RegisterStandingBy(const std::string& region, std::string* serverId = nullptr) {
        // The three calls must come in this order: Register hands out the token, Start moves the
        // server to Initializing, and ReadyForPlayers moves it to StandingBy, the state from which
        // it can be allocated. The checks are EXPECT because ASSERT cannot be used in a function
        // that returns a value; a caller that must stop on failure asks HasFailure().
        json registered = Call("agent/operator/Register", json{{"Region", region}});
        EXPECT_EQ(registered.value("code", 0), 200) << registered.dump();
        std::string token = registered["data"].value("AgentToken", "");
        if (serverId) *serverId = registered["data"].value("ServerId", "");
        EXPECT_EQ(Call("agent/Start", json::object(), token)["data"].value("State", ""), "Initializing");
        EXPECT_EQ(Call("agent/ReadyForPlayers", json::object(), token)["data"].value("State", ""), "StandingBy");
        return token;
    }

    // Null until StartStandin fills it, and then owned by the fixture, so the process lasts until
    // the test ends unless the test resets the pointer earlier.
    std::unique_ptr<StandinProcess> standin;
};

// Two regions with two servers each make four servers. The loop checks each one's settings file,
// command line and output, and collects ports, folders and tokens for the comparison at the end.
TEST_F(HostingAgentTest, ThePoolKeepsItsStandbyServersPerRegionEachWithItsOwnPortFolderAndPrivateSettings) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(2, "NorthEurope,EastUs", 30));
    ASSERT_TRUE(WaitForStandby("NorthEurope", 2) && WaitForStandby("EastUs", 2)) << standin->Log();

    std::set<int> ports;
    std::set<std::string> folders, tokens;
    const std::string base = standin->BaseUrl();
    for (const auto& server : Servers()) {
        SCOPED_TRACE(server.dump());
        ASSERT_EQ(server["State"], "StandingBy");
        ASSERT_TRUE(server["Pid"].is_number_integer());
        EXPECT_TRUE(server["SessionId"].is_null());
        ports.insert(server["Port"].get<int>());
        folders.insert(FolderOf(server).string());
        const fs::path folder = FolderOf(server);
        EXPECT_TRUE(fs::is_directory(server["LogFolder"].get<std::string>())) << "the log folder is made beforehand";

        struct stat info {};
        ASSERT_EQ(::stat((folder / "settings.json").c_str(), &info), 0);
        // The mask 0777 drops the file-type bits from st_mode and leaves the permissions; 0600
        // means read and write for the owner and nothing for group or others. It matters because
        // this file holds both the agent token and the server credential.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the settings file is the owner's alone";
        json settings = SettingsOf(server);
        ASSERT_TRUE(settings.is_object());
        EXPECT_EQ(settings["backendUri"], base + "api/");
        EXPECT_EQ(settings["localFunctionServer"], base + "api/");
        EXPECT_EQ(settings["gameBackendUri"], base);
        EXPECT_EQ(settings["hostingAgentUri"], base + "agent/");
        EXPECT_EQ(settings["serverCredential"], standin->ServerCredential());
        EXPECT_EQ(settings["hostingRegion"], server["Region"]);
        EXPECT_EQ(settings["hostingLogFolder"], server["LogFolder"]);
        const std::string token = settings.value("hostingAgentToken", "");
        EXPECT_EQ(token.size(), 32u);
        // Together with the length check this pins the token to 32 lowercase hexadecimal digits.
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        tokens.insert(token);

        // Nothing secret on the command line, which any user of the machine can read.
        auto args = CommandLineOf(server["Pid"].get<int>());
        // The whole argument list is compared, so an added, missing or reordered argument fails
        // the test. The secrets reach the server through the file named after --config.
        const std::vector<std::string> expected = {(fs::path(MARVANE_BINARY_DIR) / kFakeStandby).string(),
                                                   "-server", "-batchmode", "-nographics",
                                                   "--config", (folder / "settings.json").string(),
                                                   "--data-dir", (folder / "data").string()};
        EXPECT_EQ(args, expected);
        for (const auto& arg : args) {
            EXPECT_EQ(arg.find(token), std::string::npos);
            EXPECT_EQ(arg.find(standin->ServerCredential()), std::string::npos);
        }
        EXPECT_EQ(standin->Log().find(token), std::string::npos) << "no token in the stand-in's log";

        std::string output = OutputOf(server);
        EXPECT_NE(output.find("STARTED " + server["ServerId"].get<std::string>() + " region=" +
                              server["Region"].get<std::string>() + " logFolder=" +
                              server["LogFolder"].get<std::string>() + " state=Initializing"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("READY StandingBy"), std::string::npos) << output;
    }
    // A set drops duplicates, so a size of 4 means that no two of the four servers share a port;
    // the folder and token sets work the same way.
    EXPECT_EQ(ports.size(), 4u) << "each server has its own game port";
    EXPECT_EQ(folders.size(), 4u);
    EXPECT_EQ(tokens.size(), 4u);
}

// Follows one allocation from the operator's call, through the server's held notices poll, to the
// players it reports. After that come the refused allocations and a region without spare servers.
TEST_F(HostingAgentTest, AnAllocationActivatesOneStandbyServerWhoseHeldPollAnswersAtOnce) {
    // The hold is long, so an activation that came by the poll's time-out would show.
    ASSERT_NO_FATAL_FAILURE(StartStandin(2, "NorthEurope", 30));
    ASSERT_TRUE(WaitForStandby("NorthEurope", 2)) << standin->Log();
    // Recorded before the allocation, because the pool starts a replacement afterwards and a later
    // list could no longer show which servers were standing by at that moment.
    std::set<std::string> standby;
    for (const auto& server : ServersIn("NorthEurope", "StandingBy")) standby.insert(server["ServerId"].get<std::string>());

    // Taken before the call, so the difference measured below includes the time of the allocation
    // itself.
    const std::int64_t allocatedAt = NowMs();
    json allocated = Call("agent/operator/Allocate",
                          json{{"Region", "NorthEurope"}, {"SessionId", "match-1"}, {"InitialPlayers", {"p-1", "p-2"}}});
    ASSERT_EQ(allocated.value("code", 0), 200) << allocated.dump();
    const json& data = allocated["data"];
    EXPECT_EQ(data["SessionId"], "match-1");
    EXPECT_EQ(data["Region"], "NorthEurope");
    EXPECT_EQ(data["Address"], "127.0.0.1");
    ASSERT_TRUE(standby.contains(data["ServerId"].get<std::string>())) << "a server that was standing by";
    json server = Server(data["ServerId"].get<std::string>());
    EXPECT_EQ(data["Port"], server["Port"]);
    EXPECT_EQ(server["State"], "Active");
    EXPECT_EQ(server["SessionId"], "match-1");

    const std::string port = std::to_string(server["Port"].get<int>());
    const std::string activated = "ACTIVATED session=match-1 players=p-1,p-2 address=127.0.0.1 port=" + port +
                                  " listen=" + port + " name=match_server";
    ASSERT_TRUE(WaitUntil([&] { return StampOf(server, activated) > 0; })) << OutputOf(server);
    // The hold is 30 s. An activation noticed only when the poll runs out would tend to come much
    // later than this bound of half the hold, while the bound still leaves room for a slow
    // machine.
    EXPECT_LT(StampOf(server, activated) - allocatedAt, 15000) << "woken by the allocation, not by the hold's end";
    // The report of connected players is a separate call from the server, so it may arrive after
    // the ACTIVATED line; hence a second wait. Two initial players give two entries.
    ASSERT_TRUE(WaitUntil([&] { return Server(data["ServerId"])["ConnectedPlayers"].size() == 2; }));
    EXPECT_EQ(Server(data["ServerId"])["ConnectedPlayers"], json({"127.0.0.1:40001", "127.0.0.1:40002"}));

    // The active server no longer stands by: the pool starts another.
    EXPECT_TRUE(WaitForStandby("NorthEurope", 2)) << standin->Log();
    EXPECT_EQ(Server(data["ServerId"])["State"], "Active");

    struct Refusal {
        json body;
        int code;
        int error;
    };
    const Refusal refusals[] = {
        {json{{"Region", "NorthEurope"}, {"SessionId", "match-1"}}, 409, 1133},  // the id is taken
        {json{{"Region", "Nowhere"}}, 503, 1135},                               // no server there
        {json{{"SessionId", "match-9"}}, 400, 1000},                             // no region
        {json{{"Region", "NorthEurope"}, {"SessionId", ""}}, 400, 1000},
    };
    for (const auto& refusal : refusals) {
        json answer = Call("agent/operator/Allocate", refusal.body);
        EXPECT_EQ(answer.value("code", 0), refusal.code) << refusal.body.dump() << " " << answer.dump();
        EXPECT_EQ(ErrorOf(answer), refusal.error) << refusal.body.dump();
    }

    // Only a standing-by server is allocated: a region whose one server is active has none.
    std::string soloId;
    // "Solo" is not among the regions given to the pool, so no replacement is started there and
    // this one registered server is all the region has. That makes the second allocation's refusal
    // certain.
    RegisterStandingBy("Solo", &soloId);
    json first = Call("agent/operator/Allocate", json{{"Region", "Solo"}});
    ASSERT_EQ(first.value("code", 0), 200) << first.dump();
    EXPECT_EQ(first["data"]["ServerId"], soloId);
    // 36 characters are the 32 hexadecimal digits of a GUID and its 4 hyphens.
    EXPECT_EQ(first["data"]["SessionId"].get<std::string>().size(), 36u) << "a new GUID text when none is given";
    EXPECT_EQ(ErrorOf(Call("agent/operator/Allocate", json{{"Region", "Solo"}})), 1135);
}

// Ends one server by Shutdown and the other by Maintenance. Both are expected to leave by
// themselves with exit code 0, after which the pool must be back at two servers with new ids.
TEST_F(HostingAgentTest, ShutdownAndMaintenanceEndTheirServersAndReplacementsRestoreThePool) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(2, "NorthEurope", 30));
    ASSERT_TRUE(WaitForStandby("NorthEurope", 2)) << standin->Log();
    auto standby = ServersIn("NorthEurope", "StandingBy");
    // Copies of the entries as they were while standing by. Their ids and folders are needed after
    // the servers have exited and dropped out of the StandingBy list.
    const json shutDown = standby[0];
    const json maintained = standby[1];

    EXPECT_EQ(Call("agent/operator/Shutdown", json{{"ServerId", shutDown["ServerId"]}}).value("code", 0), 200);
    EXPECT_EQ(Call("agent/operator/Maintenance", json{{"ServerId", maintained["ServerId"]}, {"MaintenanceUtc", 1767225600}})
                  .value("code", 0),
              200);
    ASSERT_TRUE(WaitUntil([&] {
        return Server(shutDown["ServerId"])["State"] == "Exited" && Server(maintained["ServerId"])["State"] == "Exited";
    })) << standin->Log();
    EXPECT_NE(OutputOf(shutDown).find("SHUTDOWN"), std::string::npos);
    // The time given by the operator must reach the server unchanged, so the same number is looked
    // for in its output. The output file can still be read after the exit, while settings.json is
    // gone.
    EXPECT_NE(OutputOf(maintained).find("MAINTENANCE 1767225600"), std::string::npos) << OutputOf(maintained);
    EXPECT_NE(standin->Log().find("exited with code 0"), std::string::npos);
    EXPECT_FALSE(fs::exists(FolderOf(shutDown) / "settings.json")) << "an exited server's secrets leave the disk";

    ASSERT_TRUE(WaitForStandby("NorthEurope", 2)) << standin->Log();
    for (const auto& server : ServersIn("NorthEurope", "StandingBy")) {
        EXPECT_NE(server["ServerId"], shutDown["ServerId"]);
        EXPECT_NE(server["ServerId"], maintained["ServerId"]);
    }

    // Two different refusals: an id the agent does not know gives 404, and a known server that has
    // already exited gives 409.
    for (const char* path : {"agent/operator/Shutdown", "agent/operator/Maintenance"}) {
        json answer = Call(path, json{{"ServerId", "no-such-server"}});
        EXPECT_EQ(answer.value("code", 0), 404) << path;
        EXPECT_EQ(ErrorOf(answer), 1001) << path;
        // A server that has exited was once answered 200, as if the notice would reach it.
        json gone = Call(path, json{{"ServerId", shutDown["ServerId"]}});
        EXPECT_EQ(gone.value("code", 0), 409) << path << gone.dump();
        EXPECT_EQ(gone["data"].value("ErrorMessage", ""), "ServerNotRunning") << path;
    }
}

// Uses a hold of 1 s so that the last held poll ends soon and the ten seconds of silence make up
// nearly all of the wait.
TEST_F(HostingAgentTest, AServerThatFallsSilentIsKilledAfterTenSecondsAndReplaced) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(1, "NorthEurope", 1));
    ASSERT_TRUE(WaitForStandby("NorthEurope", 1)) << standin->Log();
    const json silent = ServersIn("NorthEurope", "StandingBy")[0];
    // An empty file with this name in the server's folder tells the fake standby to stop polling.
    // The SILENT line in its output confirms that it has, and its stamp is where the measured time
    // begins.
    std::ofstream(FolderOf(silent) / "stop-polling") << "";
    ASSERT_TRUE(WaitUntil([&] { return StampOf(silent, "SILENT") > 0; })) << OutputOf(silent);
    const std::int64_t silentAt = StampOf(silent, "SILENT");

    // The limit of 20 s covers the 1 s hold and the 10 s of silence with time to spare; the
    // default of 10 s would end too early.
    ASSERT_TRUE(WaitUntil([&] { return Server(silent["ServerId"])["State"] == "Exited"; }, 20)) << standin->Log();
    const std::int64_t exitedAt = NowMs();
    // Its last poll was held up to 1 s, then 10 s of silence.
    EXPECT_GE(exitedAt - silentAt, 9000);
    // Signal 0 delivers nothing and only asks whether the process exists. A process that has ended
    // but has not been waited for still exists in this sense, so -1 also shows that it was reaped.
    EXPECT_EQ(::kill(silent["Pid"].get<int>(), 0), -1) << "the process is gone";
    std::string log = standin->Log();
    EXPECT_NE(log.find("server " + silent["ServerId"].get<std::string>() + " (pid " +
                       std::to_string(silent["Pid"].get<int>()) + ") silent"),
              std::string::npos)
        << log;
    // Signal 9 is SIGKILL: the agent ended the process by force, unlike the exits with code 0
    // after Shutdown and Maintenance.
    EXPECT_NE(log.find("by signal 9"), std::string::npos);
    ASSERT_TRUE(WaitForStandby("NorthEurope", 1));
    EXPECT_NE(ServersIn("NorthEurope", "StandingBy")[0]["ServerId"], silent["ServerId"]);
}

// With a pool of 0 servers, the one registered here is the only one the agent knows, so every
// state and notice below belongs to it. The test plays the server's side by hand, call by call.
TEST_F(HostingAgentTest, TheServerSideNeedsAKnownTokenAndTellsARegisteredServerItsConfiguration) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(0, "NorthEurope", 1));
    for (const char* path : {"agent/Start", "agent/ReadyForPlayers", "agent/Notices"}) {
        // The empty token makes Call leave the header out altogether, while the second has the
        // right length and digits but is not known to the agent. Both must get the same answer.
        for (const std::string token : {"", "0123456789abcdef0123456789abcdef"}) {
            json answer = Call(path, json::object(), token);
            EXPECT_EQ(answer.value("code", 0), 401) << path << " " << answer.dump();
            EXPECT_EQ(ErrorOf(answer), 1074);
        }
    }
    json registered = Call("agent/operator/Register", json{{"Region", "NorthEurope"}});
    ASSERT_EQ(registered.value("code", 0), 200) << registered.dump();
    const std::string token = registered["data"]["AgentToken"];
    const std::string serverId = registered["data"]["ServerId"];
    EXPECT_EQ(Server(serverId)["State"], "Starting");
    EXPECT_TRUE(Server(serverId)["Pid"].is_null()) << "the agent did not start it";

    json started = Call("agent/Start", json::object(), token);
    ASSERT_EQ(started.value("code", 0), 200);
    EXPECT_EQ(started["data"]["ServerId"], serverId);
    EXPECT_EQ(started["data"]["State"], "Initializing");
    EXPECT_EQ(started["data"]["Configuration"]["region"], "NorthEurope");
    EXPECT_EQ(started["data"]["Configuration"]["logFolder"], Server(serverId)["LogFolder"]);
    EXPECT_EQ(Call("agent/ReadyForPlayers", json::object(), token)["data"]["State"], "StandingBy");

    json idle = Call("agent/Notices", json{{"After", 0}}, token);
    ASSERT_EQ(idle.value("code", 0), 200) << "held for the hold time, then none";
    EXPECT_TRUE(idle["data"]["Notices"].empty());
    // Null here means that no allocation has been made yet. After an allocation without players
    // the same member is an empty array, so a server can tell the two apart.
    EXPECT_TRUE(idle["data"]["InitialPlayers"].is_null());
    EXPECT_EQ(idle["data"]["ConnectionInfo"]["GamePorts"][0]["Name"], "match_server");

    ASSERT_EQ(Call("agent/operator/Allocate", json{{"Region", "NorthEurope"}, {"SessionId", "s-7"}}).value("code", 0), 200);
    // No poll is open while these two calls are made, so both notices have to be kept until the
    // next poll asks for them, numbered in the order they arose.
    ASSERT_EQ(Call("agent/operator/Maintenance", json{{"ServerId", serverId}}).value("code", 0), 200);
    json news = Call("agent/Notices", json{{"After", 0}}, token);
    ASSERT_EQ(news["data"]["Notices"].size(), 2u) << news.dump();
    EXPECT_EQ(news["data"]["Notices"][0], json({{"Seq", 1}, {"Kind", "Activate"}}));
    // MaintenanceUtc was left out of the operator's call and is passed on as null instead of being
    // dropped from the notice.
    EXPECT_EQ(news["data"]["Notices"][1], json({{"Seq", 2}, {"Kind", "Maintenance"}, {"MaintenanceUtc", nullptr}}));
    EXPECT_EQ(news["data"]["State"], "Active");
    EXPECT_EQ(news["data"]["Configuration"]["sessionId"], "s-7");
    EXPECT_EQ(news["data"]["InitialPlayers"], json::array());
    // After is exclusive: asking after 1 returns the notice with Seq 2 alone. That notice was
    // already part of the previous answer, so being delivered once does not remove it.
    EXPECT_EQ(Call("agent/Notices", json{{"After", 1}}, token)["data"]["Notices"].size(), 1u);

    json players = json{{"Players", {{{"PlayerId", "127.0.0.1:52314"}}}}};
    EXPECT_EQ(Call("agent/ConnectedPlayers", players, token).value("code", 0), 200);
    EXPECT_EQ(Server(serverId)["ConnectedPlayers"], json({"127.0.0.1:52314"}));
    EXPECT_EQ(Call("agent/ConnectedPlayers", json{{"Players", json::array()}}, token).value("code", 0), 200);
    EXPECT_TRUE(Server(serverId)["ConnectedPlayers"].empty()) << "the list is replaced";

    // Members of the wrong type are malformed requests.
    EXPECT_EQ(Call("agent/Notices", json{{"After", "one"}}, token)["http"], 400);
    // The "http" member exists only in the object Call makes up when a reply fails its checks. So
    // these requests are turned down by the HTTP status, while the 401 answers above came inside
    // an envelope.
    EXPECT_EQ(Call("agent/ConnectedPlayers", json{{"Players", {"x"}}}, token)["http"], 400);
    EXPECT_EQ(Call("agent/operator/Allocate", json{{"Region", 5}})["http"], 400);
    EXPECT_EQ(standin->Log().find(token), std::string::npos);
}

// Registers two servers in one region and activates the first, so the second holds a valid token
// that does not belong to the allocated session.
TEST_F(HostingAgentTest, ASessionIsPublishedOnlyUnderAnAllocatedIdWithTheTokenOfTheServerActivatedForIt) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(0, "NorthEurope", 1));
    std::string firstId;
    const std::string first = RegisterStandingBy("NorthEurope", &firstId);
    const std::string second = RegisterStandingBy("NorthEurope");
    json allocated = Call("agent/operator/Allocate", json{{"Region", "NorthEurope"}, {"SessionId", "sess-a"}});
    ASSERT_EQ(allocated["data"]["ServerId"], firstId) << "the first standing by is taken";

    auto session = [](const std::string& id, const std::string& name) { return SessionJson(id, name); };
    struct Case {
        const char* what;
        json body;
        std::string token;
        bool credential;
        int code;
        int error;
    };
    // The order of the cases counts: "id-1" is refused three times before the activated server
    // publishes it, and is then published again as an update. Without the credential the answer is
    // 401 whatever the token; with it, a token that does not fit the session's name gives 403.
    const Case cases[] = {
        {"no agent token", session("id-1", "sess-a"), "", true, 403, 1136},
        {"another server's token", session("id-1", "sess-a"), second, true, 403, 1136},
        {"the token but no credential", session("id-1", "sess-a"), first, false, 401, 1074},
        {"the activated server", session("id-1", "sess-a"), first, true, 200, 0},
        {"the activated server again (an update)", session("id-1", "sess-a"), first, true, 200, 0},
        {"a name the agent never allocated", session("id-2", "by-hand"), "", true, 403, 1136},
        {"such a name with a standing-by server's token", session("id-3", "by-hand-2"), second, true, 403, 1136},
        {"such a name with the activated server's token", session("id-4", "by-hand-3"), first, true, 403, 1136},
        {"such a name without the credential", session("id-5", "by-hand-4"), first, false, 401, 1074},
    };
    for (const auto& c : cases) {
        json answer = Call("Sessions/Publish", c.body, c.token, c.credential);
        EXPECT_EQ(answer.value("code", 0), c.code) << c.what << " " << answer.dump();
        // An error of 0 marks a case that should succeed, whose reply is not searched for an error
        // number.
        if (c.error != 0) {
            EXPECT_EQ(ErrorOf(answer), c.error) << c.what;
        }
    }
    json listed = Call("Sessions/List", json{{"Region", "NorthEurope"}});
    // One entry after two accepted publishes shows that the second replaced the first, and that
    // none of the refused names was listed.
    ASSERT_EQ(listed["data"]["Sessions"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["data"]["Sessions"][0]["HostName"], "sess-a");

    // The credential is shared by every match server: neither it alone nor with another server's
    // token takes the session off the list.
    const json unpublish{{"Region", "NorthEurope"}, {"Id", "id-1"}};
    // These run while "id-1" is still listed, so each refusal concerns a session that exists. The
    // list is read again afterwards, since a refusing answer alone would not show that the session
    // stayed.
    const Case unpublishes[] = {
        {"another server's token", unpublish, second, true, 403, 1136},
        {"the credential alone", unpublish, "", true, 403, 1136},
        {"the token but no credential", unpublish, first, false, 401, 1074},
    };
    for (const auto& c : unpublishes) {
        json answer = Call("Sessions/Unpublish", c.body, c.token, c.credential);
        EXPECT_EQ(answer.value("code", 0), c.code) << c.what << " " << answer.dump();
        EXPECT_EQ(ErrorOf(answer), c.error) << c.what;
    }
    EXPECT_EQ(Call("Sessions/List", json{{"Region", "NorthEurope"}})["data"]["Sessions"].size(), 1u);

    // Its server takes it down again.
    json gone = Call("Sessions/Unpublish", json{{"Region", "NorthEurope"}, {"Id", "id-1"}}, first, true);
    EXPECT_EQ(gone.value("code", 0), 200) << gone.dump();
    EXPECT_TRUE(Call("Sessions/List", json{{"Region", "NorthEurope"}})["data"]["Sessions"].empty());
}

// Held notices polls are not the players' wait: with 200 registered servers each holding a poll,
// sign-ins are answered as before, and registrations past the configured number are refused.
TEST_F(HostingAgentTest, HeldPollsOfManyServersLeavePlayersTheirWorkersAndRegistrationsAreBounded) {
    constexpr int kServers = 200;
    // The hold of 120 s is meant to outlast the test, so a poll answered during it is a fault and
    // not the end of a hold. The polls' own time-out of 200 s is longer still, which keeps the
    // client from giving up first.
    ASSERT_NO_FATAL_FAILURE(StartStandin(0, "NorthEurope", 120, {"--agent-max-registered", std::to_string(kServers)}));
    // Declared before the client, whose end may still report the polls it drops.
    int pollsAnswered = 0;
    int signInsAnswered = 0;
    int signedIn = 0;
    // Keeps the error texts of failed sign-ins, so that the final check can print the first one as
    // the cause.
    std::vector<std::string> failures;
    Http::CurlHttpClient client;
    auto request = [&](const std::string& path, const json& body, std::vector<std::pair<std::string, std::string>> headers,
                       double timeoutSeconds) {
        Http::HttpRequest r;
        r.url = standin->BaseUrl() + path;
        r.body = body.dump();
        r.headers = std::move(headers);
        r.headers.emplace_back("Content-Type", "application/json");
        r.timeoutSeconds = timeoutSeconds;
        return r;
    };
    // Keeps calling the client's Poll until the condition holds or the time is up. The result is a
    // fresh test of the condition, so success during the very last round still counts.
    auto pump = [&](const std::function<bool()>& done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // Each server polls as soon as it stands by (a held poll is its contact with the agent).
    for (int i = 0; i < kServers; ++i) {
        const std::string token = RegisterStandingBy("NorthEurope");
        client.Send(request("agent/Notices", json{{"After", 0}}, {{"X-AgentToken", token}}, 200),
                    [&](const Http::HttpResponse&) { ++pollsAnswered; });
        // Gives the client a turn in every round, so that the polls already sent make progress
        // while the remaining servers are being registered.
        client.Poll();
    }
    // RegisterStandingBy reports problems with EXPECT and carries on, so this is where the test
    // stops if any of the 200 registrations went wrong.
    ASSERT_FALSE(HasFailure());
    // The limit was set to 200 and 200 servers are registered, so this request is the first one
    // past it.
    json refused = Call("agent/operator/Register", json{{"Region", "NorthEurope"}});
    EXPECT_EQ(refused.value("code", 0), 503) << refused.dump();
    EXPECT_EQ(refused["data"].value("ErrorMessage", ""), "TooManyRegisteredServers");
    // The condition is never true, so this runs the client for the full 2 s and gives any poll
    // that was answered too early the time to be counted.
    pump([] { return false; }, 2.0);
    ASSERT_EQ(pollsAnswered, 0) << "the polls are held";

    // Each sign-in must be answered within a second. They come one after another, so the time
    // is the stand-in's answer alone, not a queue of writes to its database.
    for (int i = 0; i < 50; ++i) {
        // The process id and the counter make every CustomId different, so each sign-in creates an
        // account of its own, and runs that share a database are unlikely to meet.
        json body{{"TitleId", "local"},
                  {"CustomId", "held-" + std::to_string(::getpid()) + "-" + std::to_string(i)},
                  {"CreateAccount", true}};
        // The 1 s limit is the request's own time-out: a later answer arrives as an error and is
        // not counted as signed in.
        client.Send(request("Client/LoginWithCustomID", body, {}, 1.0), [&](const Http::HttpResponse& response) {
            ++signInsAnswered;
            if (response.error.empty() && response.statusCode == 200) ++signedIn;
            else failures.push_back(response.error);
        });
        // Waits for this sign-in's callback before the next is sent. The 10 s only guard against a
        // callback that does not come; the time allowed for the answer is the 1 s set on the
        // request.
        ASSERT_TRUE(pump([&] { return signInsAnswered == i + 1; }, 10));
    }
    EXPECT_EQ(signedIn, 50) << (failures.empty() ? "" : failures[0]);
    EXPECT_EQ(pollsAnswered, 0) << "the polls were held all along";
}

// A registered server that goes silent is taken as stopped: its folder goes, and so does the
// session it listed, whose unpublish never came.
TEST_F(HostingAgentTest, ARegisteredServerTakenAsStoppedLeavesNeitherItsFolderNorItsSession) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(0, "NorthEurope", 1));
    std::string serverId;
    // This server has no process behind it, so the agent can notice its end only by the lack of
    // calls that carry its token.
    const std::string token = RegisterStandingBy("NorthEurope", &serverId);
    ASSERT_EQ(Call("agent/operator/Allocate", json{{"Region", "NorthEurope"}, {"SessionId", "gone-1"}}).value("code", 0),
              200);
    // The session is published under the allocated name "gone-1", with "gone-id" as its own id.
    // The list is checked right after, so that its being empty at the end means something.
    ASSERT_EQ(Call("Sessions/Publish", SessionJson("gone-id", "gone-1"), token, true).value("code", 0), 200);
    ASSERT_EQ(Call("Sessions/List", json{{"Region", "NorthEurope"}})["data"]["Sessions"].size(), 1u);
    // The path is noted and the folder seen to exist while the server is still active; otherwise
    // its absence later would prove nothing.
    const fs::path folder = FolderOf(Server(serverId));
    ASSERT_TRUE(fs::is_directory(folder));

    // From here on no request carries the server's token. The operator calls made by this wait do
    // not count as a sign of life from the server, so it is given up after the silence.
    ASSERT_TRUE(WaitUntil([&] { return Server(serverId)["State"] == "Exited"; }, 20)) << standin->Log();
    EXPECT_FALSE(fs::exists(folder)) << "a registered server's folder goes when it is taken as stopped";
    EXPECT_TRUE(Call("Sessions/List", json{{"Region", "NorthEurope"}})["data"]["Sessions"].empty())
        << "the session of an exited server is no longer listed";
}

// Folders left under the agent root by an earlier run are removed when the stand-in starts again
// on it; anything else there is left alone.
TEST(HostingAgentRoot, AStandinStartedAgainRemovesTheServerFoldersOfTheRunBefore) {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; afterwards
    // the same string holds the name of the new directory.
    std::string pattern = (fs::temp_directory_path() / "marvane-agent-root-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "kept";
    fs::create_directories(root / "not-a-server");
    // Despite its name, "outside" lies inside the root and serves as the link's target. Should the
    // clean-up follow the link instead of leaving it, keep.txt would disappear, which is checked
    // at the end.
    fs::create_symlink(outside, root / "fedcba9876543210");

    StandinProcess::Options options;
    options.extraArgs = {"--agent-root", root.string()};
    fs::path stale;
    {
        StandinProcess first(options);
        ASSERT_TRUE(first.Running()) << first.Error();
        Http::HttpResponse registered = first.Post("agent/operator/Register", json{{"Region", "NorthEurope"}}.dump());
        json envelope = json::parse(registered.body, nullptr, false);
        ASSERT_EQ(envelope.value("code", 0), 200) << registered.body;
        stale = root / envelope["data"]["ServerId"].get<std::string>();
        // The folder of a registered server is made at registration, with its logs folder inside,
        // before the server has made any call of its own.
        ASSERT_TRUE(fs::is_directory(stale / "logs"));
    }
    // Needed as a starting point: if the first run had removed the folder itself, its absence
    // later would say nothing about the second start.
    ASSERT_TRUE(fs::is_directory(stale)) << "the first run ended with its registered server's folder in place";
    {
        StandinProcess second(options);
        ASSERT_TRUE(second.Running()) << second.Error();
        EXPECT_FALSE(fs::exists(stale)) << second.Log();
        EXPECT_TRUE(fs::is_directory(root / "not-a-server"));
        EXPECT_TRUE(fs::is_symlink(root / "fedcba9876543210"));
        EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    }
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up cannot fail the test. remove_all
    // deletes the symbolic link itself and does not follow it.
    fs::remove_all(root, ec);
}

// A stand-in killed mid-round and restarted on the same port, database and agent root used to
// refuse the match's report ("never allocated"), and the player's rewards were lost: the
// allocation and the checked-in players are kept in the database, and the report is taken once.
TEST_F(HostingAgentTest, AStandinRestartedMidRoundTakesTheMatchsReportOnce) {
    ASSERT_NO_FATAL_FAILURE(StartStandin(1, "NorthEurope", 1));
    ASSERT_TRUE(WaitForStandby("NorthEurope", 1)) << standin->Log();
    TestAccount player = standin->SignInTestAccount("restart-player");
    ASSERT_TRUE(player.SignedIn()) << player.error;
    json allocated = Call("agent/operator/Allocate",
                          json{{"Region", "NorthEurope"}, {"SessionId", "restart-round"}, {"InitialPlayers", {player.playerId}}});
    ASSERT_EQ(allocated.value("code", 0), 200) << allocated.dump();
    // The headers a match server sends: the shared credential and the session it speaks for. They
    // are built before the restart and used again after it, so the credential must still be
    // accepted then.
    const std::vector<std::pair<std::string, std::string>> asTheServer = {
        {"X-ServerCredential", standin->ServerCredential()}, {"X-MatchSessionId", "restart-round"}};
    // This checks the player in to the session. The report after the restart depends on it, since
    // players who are not of the session are counted separately and not granted.
    json ticket = json::parse(
        standin->Post("Server/AuthenticateSessionTicket", json{{"SessionTicket", player.sessionTicket}}.dump(), asTheServer).body,
        nullptr, false);
    ASSERT_EQ(ticket.value("code", 0), 200) << ticket.dump();

    // The process is killed instead of being asked to stop, so whatever the restarted one knows
    // must have been stored before this moment.
    standin->Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(standin->Restart()) << standin->Error();

    // The extra braces make PlayerData an array holding one object, that is, a report about a
    // single player.
    const json report{{"PlayerData", {{{"BackendPlayerId", player.playerId}, {"GrantTrophies", 3}, {"GrantXP", 10}, {"GrantSC", 5}}}},
                      {"CatalogVersion", "PROD1"}};
    auto endMatch = [&] {
        return json::parse(standin->Post("api/EndMatch", report.dump(), asTheServer).body, nullptr, false);
    };
    json first = endMatch();
    ASSERT_EQ(first.value("code", 0), 200) << first.dump() << standin->Log();
    EXPECT_EQ(first["data"].value("Granted", 0), 1) << first.dump();
    // The default of -1 lets a missing member fail the check, which a default of 0 would hide. The
    // same goes for the Granted check on the second report.
    EXPECT_EQ(first["data"].value("NotOfTheSession", -1), 0) << "the checked-in player is known after the restart";
    // The same report sent again must grant nothing and count the player under AlreadyGranted, so
    // a server that repeats its report does not double the rewards.
    json again = endMatch();
    EXPECT_EQ(again["data"].value("Granted", -1), 0) << again.dump();
    EXPECT_EQ(again["data"].value("AlreadyGranted", 0), 1);
    // A session that was never allocated is still refused.
    json forged = json::parse(standin->Post("api/EndMatch", report.dump(),
                                            {{"X-ServerCredential", standin->ServerCredential()},
                                             {"X-MatchSessionId", "never-allocated"}})
                                  .body,
                              nullptr, false);
    EXPECT_EQ(forged.value("code", 0), 403) << forged.dump();
}

// A second stand-in started on the same agent root (another port and database) used to remove
// the first one's live servers' folders at its start: it now finds the root taken and exits.
TEST_F(HostingAgentTest, ASecondStandinOnTheSameAgentRootExitsNamingTheFirst) {
    const fs::path root = fs::temp_directory_path() / ("marvane-shared-root-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    ASSERT_NO_FATAL_FAILURE(StartStandin(1, "NorthEurope", 1, {"--agent-root", root.string()}));
    ASSERT_TRUE(WaitForStandby("NorthEurope", 1)) << standin->Log();
    const fs::path folder = FolderOf(Servers().at(0));

    StandinProcess::Options options;
    options.extraArgs = {"--agent-servers", "1", "--agent-root", root.string(), "--agent-game-binary",
                         (fs::path(MARVANE_BINARY_DIR) / kFakeStandby).string()};
    StandinProcess second(options);
    EXPECT_FALSE(second.Running());
    EXPECT_NE(second.Log().find("is in use by another stand-in (process " + std::to_string(standin->Pid()) + ")"),
              std::string::npos)
        << second.Log();
    EXPECT_TRUE(fs::exists(folder / "settings.json")) << "the first one's standby keeps its folder";
    EXPECT_EQ(ServersIn("NorthEurope", "StandingBy").size(), 1u);
    standin.reset();
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace MarvaneTest
