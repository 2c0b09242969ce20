/*
 * Keeps one process-wide settings object, made by laying a JSON file over the built-in defaults.
 * The first Current() loads it through LoadFromProcess, LoadFile and ApplyJson, then stores it
 * with SetCurrent, which also configures GameBackendClient so that the two change together. A
 * single bad member is logged and skipped, while an unreadable file or text that is no JSON object
 * drops the load back to the defaults. References from Current() last only until the next
 * SetCurrent() or Reset(), which destroy the object they point to.
 */
#include "app/AppConfig.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/http/Url.h"

namespace Marvane {

namespace {

// Null means nothing is loaded yet: Current() tests for that state and Reset() restores it. Being
// local to the function, the pointer is constructed on first use, even when that happens during
// static initialisation.
std::unique_ptr<AppConfig>& Slot() {
    static std::unique_ptr<AppConfig> current;
    return current;
}

using TextMember = std::string AppConfig::*;

// Ties a JSON member name to the field it fills, so one loop in ApplyJson serves every plain text
// setting. A new text setting needs a row in the table below; without one its member is reported
// as unknown.
struct TextSetting {
    const char* key;
    TextMember member;
};

// Config-file member -> setting. Secrets among them are marked by the summary, not here.
const TextSetting kTextSettings[] = {
    {"backendUri", &AppConfig::BackendUri},
    {"localFunctionServer", &AppConfig::LocalFunctionServer},
    {"gameBackendUri", &AppConfig::GameBackendUri},
    {"titleId", &AppConfig::TitleId},
    {"networkAppId", &AppConfig::NetworkAppId},
    {"serverCredential", &AppConfig::ServerCredential},
    {"iosTestingStoreUrl", &AppConfig::IOSTestingStoreUrl},
    {"iosProductionStoreUrl", &AppConfig::IOSProductionStoreUrl},
    {"androidTestingStoreUrl", &AppConfig::AndroidTestingStoreUrl},
    {"androidProductionStoreUrl", &AppConfig::AndroidProductionStoreUrl},
    {"mainWebsiteUrlFull", &AppConfig::MainWebsiteUrlFull},
    {"mainWebsiteUrlShort", &AppConfig::MainWebsiteUrlShort},
    {"termsUrl", &AppConfig::TermsUrl},
    {"supportPlatformId", &AppConfig::SupportPlatformId},
    {"supportDomain", &AppConfig::SupportDomain},
    {"supportSignInEmail", &AppConfig::SupportSignInEmail},
    {"supportDeletionEmail", &AppConfig::SupportDeletionEmail},
    {"pingIp", &AppConfig::PingIp},
    {"hostingAgentUri", &AppConfig::HostingAgentUri},
    {"hostingAgentToken", &AppConfig::HostingAgentToken},
    {"hostingRegion", &AppConfig::HostingRegion},
    {"hostingLogFolder", &AppConfig::HostingLogFolder},
};

}  // namespace

const AppConfig& AppConfig::Current() {
    auto& slot = Slot();
    // SetCurrent fills the same static pointer that `slot` refers to, so the dereference below
    // finds the new object.
    if (!slot) SetCurrent(LoadFromProcess(Engine::Application::CommandLineArgs()));
    return *slot;
}

void AppConfig::SetCurrent(AppConfig config) {
    Slot() = std::make_unique<AppConfig>(std::move(config));
    // Reads from the slot because `config` was moved from on the line above.
    GameBackend::GameBackendClient::Configure(Slot()->BackendClientSettings());
}

void AppConfig::Reset() {
    Slot().reset();
    // Uses a fresh default object; asking Current() here would load the settings again at once.
    GameBackend::GameBackendClient::Configure(AppConfig{}.BackendClientSettings());
}

GameBackend::GameBackendSettings AppConfig::BackendClientSettings() const {
    GameBackend::GameBackendSettings settings;
    settings.GameBackendUri = GameBackendUri;
    settings.TitleId = TitleId;
    settings.ServerCredential = ServerCredential;
    return settings;
}

// Writes into `config` member by member. The only failure is found before the first write, so a
// false result leaves `config` untouched.
bool AppConfig::ApplyJson(const std::string& text, AppConfig& config, std::string& error) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "settings are not a JSON object";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "functionAccessKeys") {
            if (!value.is_object()) {
                Engine::Debug::LogWarning("Settings: \"functionAccessKeys\" is not an object; ignored");
                continue;
            }
            for (auto entry = value.begin(); entry != value.end(); ++entry) {
                if (!entry.value().is_string()) {
                    Engine::Debug::LogWarning("Settings: the access key of " + entry.key() + " is not a text; ignored");
                    continue;
                }
                // Merges by function name: an entry already in the map is replaced, and those the
                // text does not mention stay.
                config.FunctionAccessKeys[entry.key()] = entry.value().get<std::string>();
            }
            continue;
        }
        if (key == "hostingAgentSilenceSeconds") {
            if (value.is_number()) {
                config.HostingAgentSilenceSeconds = value.get<double>();
            } else {
                Engine::Debug::LogWarning("Settings: \"hostingAgentSilenceSeconds\" is not a number; ignored");
            }
            continue;
        }
        if (key == "testOnlyNetworkImpairment") {
            std::string reason;
            // Only a text reaches the parser. For other types `reason` stays empty, which is why
            // the warning below supplies its own wording.
            std::optional<Net::NetworkImpairment> impairment =
                value.is_string() ? Net::NetworkImpairment::Parse(value.get<std::string>(), reason) : std::nullopt;
            if (impairment) {
                config.TestOnlyNetworkImpairment = *impairment;
            } else {
                Engine::Debug::LogWarning("Settings: \"testOnlyNetworkImpairment\" is not an impairment (" +
                                          (value.is_string() ? reason : std::string("not a text")) + "); ignored");
            }
            continue;
        }
        if (key == "usePing") {
            if (value.is_boolean()) {
                config.UsePing = value.get<bool>();
            } else {
                Engine::Debug::LogWarning("Settings: \"usePing\" is not true or false; ignored");
            }
            continue;
        }
        bool known = false;
        for (const auto& setting : kTextSettings) {
            if (key != setting.key) continue;
            // Set before the type check, so a known member of the wrong type gets one warning and
            // is not also reported as unknown.
            known = true;
            if (value.is_string()) {
                config.*setting.member = value.get<std::string>();
            } else {
                Engine::Debug::LogWarning("Settings: \"" + key + "\" is not a text; ignored");
            }
            break;
        }
        if (!known) Engine::Debug::LogWarning("Settings: unknown member \"" + key + "\" ignored");
    }
    return true;
}

bool AppConfig::LoadFile(const std::filesystem::path& path, AppConfig& config, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Work on a copy that starts from the caller's values: members absent from the file keep them,
    // and `config` is replaced only once the text has been accepted.
    AppConfig loaded = config;
    if (!ApplyJson(text.str(), loaded, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    config = std::move(loaded);
    return true;
}

AppConfig AppConfig::LoadFromProcess(const std::vector<std::string>& args) {
    AppConfig config;
    std::string path;
    // The bound guarantees that a value follows. With {"app", "--config"} only index 0 is looked
    // at, so a trailing "--config" is ignored and the environment variable is tried. The first
    // "--config" with a value wins.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--config") {
            path = args[i + 1];
            break;
        }
    }
    if (path.empty()) {
        // Consulted only when the command line gave no path. A variable that is set but empty
        // leaves `path` empty and so counts as not set.
        if (const char* env = std::getenv("MARVANE_CONFIG"); env != nullptr) path = env;
    }
    if (path.empty()) return config;
    std::string error;
    if (!LoadFile(path, config, error)) {
        Engine::Debug::LogError("Settings not loaded, the built-in local ones are used: " + error);
        return AppConfig{};
    }
    // Recorded only after a successful load, so a non-empty SourceFile means the file's settings
    // were really applied. The path is kept as it was given.
    config.SourceFile = path;
    return config;
}

void AppConfig::LogSummary() const {
    std::string text = "Settings: functions at " + Http::WithoutQuery(BackendUri);
    if (!LocalFunctionServer.empty()) text += " (local function server " + Http::WithoutQuery(LocalFunctionServer) + ")";
    text += ", game backend at " + Http::WithoutQuery(GameBackendUri);
    text += ", title " + TitleId;
    text += ", " + std::to_string(FunctionAccessKeys.size()) + " access keys";
    // Secrets are reduced to set or not set here, and the access keys above to a count. A new
    // secret needs the same treatment to stay out of the log.
    text += ServerCredential.empty() ? ", no server credential" : ", server credential set";
    text += ", hosting agent at " + Http::WithoutQuery(HostingAgentUri);
    text += HostingAgentToken.empty() ? ", no agent token" : ", agent token set";
    Engine::Debug::Log(text);
}

std::optional<std::string> AppConfig::AccessKey(const std::string& functionName) const {
    auto it = FunctionAccessKeys.find(functionName);
    // A key stored as an empty text counts as no key, so callers have a single case to handle:
    // {"A": "k", "B": ""} gives "k" for A and nullopt for both B and an unlisted C.
    if (it == FunctionAccessKeys.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

}  // namespace Marvane
