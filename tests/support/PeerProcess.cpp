/*
 * Forks a child program whose output goes to a file, then answers questions about it by reading
 * that file again on each call. The constructor starts the child; Signal, ExitCode, Kill and the
 * destructor act on it through _pid, which is positive only while there is a child left to reap.
 * Text supplies the whole output, and Find and After scan it line by line for the first match.
 */
#include "support/PeerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace MarvaneTest {

PeerProcess::PeerProcess(std::filesystem::path output, std::vector<std::string> args) : _output(std::move(output)) {
    pid_t parent = ::getpid();
    // A failed fork leaves _pid at -1, so the other methods see no running program.
    _pid = ::fork();
    if (_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect would never trigger the death signal; the
        // changed parent id reveals that case.
        if (::getppid() != parent) ::_exit(127);
        int out = ::open(_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

PeerProcess::~PeerProcess() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    ::kill(_pid, SIGCONT);  // a frozen program takes its TERM only once it runs
    ::waitpid(_pid, nullptr, 0);
}

void PeerProcess::Signal(int signal) {
    if (_pid > 0) ::kill(_pid, signal);
}

std::optional<int> PeerProcess::ExitCode() {
    if (_pid > 0) {
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Once reaped, the id may be given to another process, so it is dropped and later
            // calls answer from _exitCode.
            _pid = -1;
        }
    }
    return _exitCode;
}

void PeerProcess::Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
}

std::string PeerProcess::Text() const {
    std::ifstream in(_output);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<long long> PeerProcess::Find(const std::string& what) const {
    std::istringstream lines(Text());
    for (std::string line; std::getline(lines, line);) {
        // The search starts at the first space, so digits in the stamp never match: "1200 ready"
        // searched for "ready" gives 1200.
        std::size_t space = line.find(' ');
        if (space != std::string::npos && line.find(what, space) != std::string::npos)
            return std::atoll(line.substr(0, space).c_str());
    }
    return std::nullopt;
}

std::optional<std::string> PeerProcess::After(const std::string& prefix) const {
    std::istringstream lines(Text());
    for (std::string line; std::getline(lines, line);) {
        std::size_t at = line.find(" " + prefix);
        // The 1 skips the space before the prefix: "1200 port 7777" with "port " gives "7777".
        if (at != std::string::npos) return line.substr(at + 1 + prefix.size());
    }
    return std::nullopt;
}

}  // namespace MarvaneTest
