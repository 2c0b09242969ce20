#include "support/StandinFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "backend/BackendSession.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/json/JsonRecord.h"

namespace MarvaneTest {

namespace {

// Two digits per byte, high half first: 0xA7 gives "a7", and 24 bytes give 48 characters.
std::string RandomHex(std::size_t bytes) {
    std::random_device device;
    std::string out;
    const char* hex = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes; ++i) {
        unsigned value = device() & 0xFF;
        out.push_back(hex[value >> 4]);
        out.push_back(hex[value & 15]);
    }
    return out;
}

}  // namespace

std::unique_ptr<StandinProcess> StandinFixture::_standin;

std::filesystem::path StandinProcess::Executable() {
    return std::filesystem::path(MARVANE_BINARY_DIR) / "marvane-standin";
}

StandinProcess::StandinProcess() : StandinProcess(Options{}) {}

StandinProcess::StandinProcess(Options options) { Start(options); }

// An early return leaves _pid at -1 and _port at 0, so Running() is false and _error tells why.
void StandinProcess::Start(const Options& options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvane-standin-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        _error = "cannot make a temporary folder";
        return;
    }
    _folder = pattern;
    if (options.withServerCredential) _credential = RandomHex(24);
    {
        // The enclosing block closes the stream, so the settings are fully written before the
        // process that reads them starts.
        std::ofstream config(_folder / "config.json");
        config << "{\"serverCredential\": \"" << _credential << "\"}";
    }
    if (!std::filesystem::exists(Executable())) {
        _error = "no stand-in at " + Executable().string() + " (build the marvane-standin target)";
        return;
    }
    _options = options;
    Launch(0, false);
}

// Works only after Kill or WaitForExit has reaped the process, and only if an earlier launch got
// as far as a port.
bool StandinProcess::Restart() {
    if (_pid > 0 || _port <= 0) {
        _error = "the stand-in still runs or never did";
        return false;
    }
    if (_stdout >= 0) ::close(_stdout);
    _stdout = -1;
    _error.clear();
    // The port may still be bound by the killed process's last connections for a moment.
    const int port = _port;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (_stdout >= 0) ::close(_stdout);
        _stdout = -1;
        _error.clear();
        Launch(port, true);
        // Success is judged by _error, not Running(): _port still holds the earlier port, so a
        // live child that has not reported its address would look like a running one.
        if (_error.empty()) return true;
        if (_pid > 0) WaitForExit(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void StandinProcess::Launch(int port, bool appendLog) {
    const Options& options = _options;
    std::vector<std::string> args = {Executable().string(), "--port", std::to_string(port),
                                     "--db", (_folder / "standin.sqlite").string(),
                                     "--content", options.contentDir.string(),
                                     "--config", (_folder / "config.json").string()};
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    std::string logPath = (_folder / "standin.log").string();

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        _error = "cannot make a pipe";
        return;
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        // A restart appends, so the log of the run before it stays readable through Log().
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | (appendLog ? O_APPEND : O_TRUNC), 0600);
        if (log >= 0) ::dup2(log, STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        _error = "cannot start the stand-in";
        return;
    }
    _pid = pid;
    // The read end stays open after the port is known, because a process writing to a pipe without
    // a reader gets SIGPIPE.
    _stdout = pipeFds[0];

    // The first line names the bound port.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polling in slices of 100 ms keeps the 10 s limit in force even when the child prints
    // nothing.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{_stdout, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0) continue;
        char chunk[256];
        ssize_t n = ::read(_stdout, chunk, sizeof chunk);
        // Zero means end of file: the parent has closed its own write end, so a child that exits
        // early ends the wait at once.
        if (n <= 0) break;
        line.append(chunk, static_cast<std::size_t>(n));
    }
    auto colon = line.rfind(':');
    if (line.find("listening on 127.0.0.1:") == std::string::npos || colon == std::string::npos) {
        _error = "the stand-in did not start: " + Log();
        return;
    }
    _port = std::atoi(line.c_str() + colon + 1);
    if (_port <= 0) _error = "the stand-in printed no port: " + line;
}

// Gives the process 5 s to end on SIGTERM before killing it. The folder goes last, as the process
// keeps its log and default database there.
StandinProcess::~StandinProcess() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &status, 0);
                break;
            }
            ::usleep(1000);
        }
    }
    if (_stdout >= 0) ::close(_stdout);
    // With an error code, remove_all reports a failed removal without throwing out of the
    // destructor.
    std::error_code ec;
    if (!_folder.empty()) std::filesystem::remove_all(_folder, ec);
}

// On a timeout _pid is kept, so the caller can wait again or kill the process. After a successful
// reap a second call gives -1, as the exit code is not stored.
int StandinProcess::WaitForExit(double seconds) {
    if (_pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        ::usleep(1000);
    }
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only _pid is cleared; the port, folder and options stay for Restart.
void StandinProcess::Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
}

std::string StandinProcess::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

Marvane::AppConfig StandinProcess::Config() const {
    Marvane::AppConfig config;
    config.BackendUri = BaseUrl() + "api/";
    config.LocalFunctionServer = BaseUrl() + "api/";
    config.GameBackendUri = BaseUrl();
    config.ServerCredential = _credential;
    return config;
}

std::filesystem::path StandinProcess::WriteGuestSettings(const std::filesystem::path& folder) const {
    std::filesystem::create_directories(folder);
    const Marvane::AppConfig config = Config();
    const std::filesystem::path file = folder / "guest.json";
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(file) << nlohmann::json{{"backendUri", config.BackendUri},
                                          {"localFunctionServer", config.LocalFunctionServer},
                                          {"gameBackendUri", config.GameBackendUri}}
                               .dump();
    return file;
}

StandinProcess::Options StandinProcess::WithAgent(int servers, const std::string& region) {
    Options options;
    options.extraArgs = {"--agent-servers", std::to_string(servers), "--agent-regions", region,
                         "--agent-game-binary", (std::filesystem::path(MARVANE_BINARY_DIR) / "marvane").string()};
    return options;
}

std::string StandinProcess::Log() const {
    std::ifstream in(_folder / "standin.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Http::HttpResponse StandinProcess::Post(const std::string& path, const std::string& body,
                                        const std::vector<std::pair<std::string, std::string>>& headers) const {
    // A client of its own, polled in the loop below, lets the call work without a frame loop and
    // whatever client is installed process-wide.
    Http::CurlHttpClient client;
    Http::HttpRequest request;
    request.url = BaseUrl() + path;
    request.body = body;
    request.headers = headers;
    request.headers.emplace_back("Content-Type", "application/json");
    std::optional<Http::HttpResponse> response;
    client.Send(request, [&](const Http::HttpResponse& r) { response = r; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!response && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!response) return Http::HttpResponse{0, {}, "no reply"};
    return *response;
}

TestAccount StandinProcess::SignInTestAccount(std::string customId) const {
    TestAccount account;
    account.customId = customId.empty() ? "test-" + RandomHex(12) : std::move(customId);
    nlohmann::json body = {{"TitleId", "local"}, {"CustomId", account.customId}, {"CreateAccount", true}};
    Http::HttpResponse response = Post("Client/LoginWithCustomID", body.dump());
    // Parsing without exceptions turns a body that is not JSON into a discarded value, which the
    // next check reports in account.error.
    nlohmann::json envelope = nlohmann::json::parse(response.body, nullptr, false);
    if (!response.error.empty() || envelope.is_discarded() || envelope.value("code", 0) != 200) {
        account.error = "sign-in failed: " + response.error + " " + response.body;
        return account;
    }
    const nlohmann::json& data = envelope["data"];
    account.playerId = data.value("PlayerId", "");
    account.sessionTicket = data.value("SessionTicket", "");
    account.newlyCreated = data.value("NewlyCreated", false);
    // The token sits one level down, in an object of the same name; value() would throw on
    // anything but an object.
    if (data.contains("EntityToken") && data["EntityToken"].is_object()) {
        account.entityToken = data["EntityToken"].value("EntityToken", "");
    }
    if (account.entityToken.empty()) account.error = "sign-in answered no entity token: " + response.body;
    return account;
}

void TestAccount::UseAsSession() const { Marvane::BackendSession::SignIn(playerId, entityToken, std::nullopt, sessionTicket); }

void StandinFixture::SetUpTestSuite() { _standin = std::make_unique<StandinProcess>(); }

void StandinFixture::TearDownTestSuite() { _standin.reset(); }

// A fatal failure here makes GoogleTest skip the test body, so tests can call Standin() without
// checking for null.
void StandinFixture::SetUp() { ASSERT_TRUE(_standin && _standin->Running()) << (_standin ? _standin->Error() : ""); }

std::filesystem::path ContentWithTutorialDone(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path content = folder / "content";
    // `folder` must already exist and hold no earlier copy: fs::copy creates only the last
    // directory and throws when a file is already there.
    fs::copy(fs::path(MARVANE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path starter = content / "backend" / "starter.json";
    std::ifstream in(starter);
    nlohmann::json json = nlohmann::json::parse(in);
    // Closed before the same path is opened again for writing, which truncates it.
    in.close();
    json["Items"].push_back("LootboxTutorial");
    std::ofstream(starter) << json.dump(2);
    return content;
}

}  // namespace MarvaneTest
