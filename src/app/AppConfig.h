#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gamebackend/GameBackendSettings.h"
#include "platform/net/ImpairedTransport.h"

namespace Marvane {

// Deployment settings and secrets: addresses of the outside services, the backend functions'
// access keys, the title and networking ids, the match server's credential and the public web
// addresses. They come from the JSON file named by "--config FILE" or MARVANE_CONFIG; without one
// the defaults point every address at the stand-in on this machine. Nothing secret has a
// built-in value, and no secret is ever logged.
struct AppConfig {
    // The stand-in's port when none is configured.
    static constexpr int DefaultStandinPort = 8470;

    // Base address of the game's backend functions; ends "/api/".
    std::string BackendUri = "http://127.0.0.1:8470/api/";
    // The hosted-backend client's local function-server address. When set it replaces BackendUri
    // and no access key is sent.
    std::string LocalFunctionServer = "http://127.0.0.1:8470/api/";
    // Function name -> access key, sent as the query "code".
    std::map<std::string, std::string> FunctionAccessKeys;
    // Base address of the hosted game backend; ends "/".
    std::string GameBackendUri = "http://127.0.0.1:8470/";
    std::string TitleId = "local";
    // The real-time networking service's application id (a GUID text).
    std::string NetworkAppId = "00000000-0000-0000-0000-000000000000";
    // Sent by the match server with its server-interface and server-only calls. Empty: none.
    std::string ServerCredential;

    // Public web addresses; empty until a deployment names them.
    std::string IOSTestingStoreUrl;
    std::string IOSProductionStoreUrl;
    std::string AndroidTestingStoreUrl;
    std::string AndroidProductionStoreUrl;
    std::string MainWebsiteUrlFull;
    std::string MainWebsiteUrlShort;
    std::string TermsUrl;

    // The customer-support client: its account's platform id and domain, and the placeholder
    // e-mail addresses sent with the player's identity (never a real address).
    std::string SupportPlatformId;
    std::string SupportDomain;
    std::string SupportSignInEmail = "player@support.invalid";
    std::string SupportDeletionEmail = "account-deletion@support.invalid";

    // The hosting agent of a headless match server: its base address (ends "/"), the token this
    // server proves itself with (a secret, sent as X-AgentToken; empty: none), and the region and
    // log folder the server reports when the agent's configuration does not name them.
    std::string HostingAgentUri = "http://127.0.0.1:8470/agent/";
    std::string HostingAgentToken;
    std::string HostingRegion;
    std::string HostingLogFolder;
    // Seconds a headless match server that hosts no match waits for an answer from its agent
    // before it quits; 0 or less: it waits for ever.
    double HostingAgentSilenceSeconds = 60.0;

    // The connection watch's ping: an IPv4 address that answers ICMP echo, and whether the menus
    // ping it at all (off unless a deployment switches it on).
    std::string PingIp = "127.0.0.1";
    bool UsePing = false;

    // A test aid: the bad network this program's match transport suffers, from the member
    // "testOnlyNetworkImpairment" ("loss=20,delay=100-200,dup=10,seed=7"; see
    // Net::NetworkImpairment::Parse). None unless a test run's settings file names it.
    Net::NetworkImpairment TestOnlyNetworkImpairment;

    // The settings file these were read from; empty when none was (the defaults).
    std::string SourceFile;

    // The settings in force; loaded from the process on first use unless set before. Whenever
    // they are set or loaded, the hosted-backend client is handed its part of them.
    static const AppConfig& Current();
    static void SetCurrent(AppConfig config);
    // Forgets the settings in force, so the next Current() loads them again; until then the
    // hosted-backend client has the built-in ones.
    static void Reset();

    // Reads the file named by "--config FILE" in `args`, else by MARVANE_CONFIG, else keeps the
    // defaults. A file that cannot be read is reported and the defaults stay in force.
    static AppConfig LoadFromProcess(const std::vector<std::string>& args);
    // Applies a JSON object over `config`; members of the wrong type are reported and skipped,
    // unknown members are reported. Returns false with `error` set when the text is no JSON object.
    static bool ApplyJson(const std::string& text, AppConfig& config, std::string& error);
    static bool LoadFile(const std::filesystem::path& path, AppConfig& config, std::string& error);

    // Writes the addresses (without queries) and which secrets are set, never their values.
    void LogSummary() const;
    // The hosted-backend client's part: its address, the title id and the match server's credential.
    GameBackend::GameBackendSettings BackendClientSettings() const;
    // The access key of one function, none when it has none.
    std::optional<std::string> AccessKey(const std::string& functionName) const;
};

}  // namespace Marvane
