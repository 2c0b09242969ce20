/*
 * Keeps the preferences as one cached JSON object that mirrors a file. Getters look a key up
 * through Find, while setters and deletes change the object and pass it to Write, which serialises
 * all of it and hands the text to WriteFileAtomically. Both routes start at Loaded, which reads
 * the file when nothing is cached or the path has changed, so a change is applied on top of what
 * was read from disk. The cache is shared by the whole process and has no lock.
 */
#include "platform/engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

struct PrefsState {
    bool loaded = false;
    std::filesystem::path path;  // the file the cache was loaded from
    Json values = Json::object();
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

void Load(PrefsState& state) {
    // Set before reading, so a missing or corrupt file counts as loaded and is not read and warned
    // about again at each lookup.
    state.loaded = true;
    state.path = PlayerPrefs::FilePath();
    // Cleared ahead of the early returns below, so values cached from another path do not survive
    // a failed load.
    state.values = Json::object();

    std::error_code ec;
    if (!std::filesystem::exists(state.path, ec)) return;

    std::ifstream in(state.path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it goes on to the parser instead of
    // being reported as unreadable.
    if (!in || in.bad()) {
        Debug::LogWarning("PlayerPrefs: could not read " + state.path.string() + "; using defaults");
        return;
    }
    Json parsed = BoundedJson::Parse(text.str());
    // A top-level array or number can be valid JSON but is refused too, because string keys need
    // an object.
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogWarning("PlayerPrefs: " + state.path.string() + " is not a valid preference file; using defaults");
        return;
    }
    state.values = std::move(parsed);
}

// Loads on first use, and again when the data folder has moved since (tests switch folders).
PrefsState& Loaded() {
    PrefsState& state = State();
    if (!state.loaded || state.path != PlayerPrefs::FilePath()) Load(state);
    return state;
}

// A failure is only logged: the cache keeps the change, so getters still return it and the next
// write includes it again.
void Write(PrefsState& state) {
    // Invalid UTF-8 in a key or value is replaced rather than allowed to abort the write.
    std::string text = state.values.dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    std::string error;
    if (!WriteFileAtomically(state.path, text, error)) {
        Debug::LogError("PlayerPrefs: could not write " + state.path.string() + ": " + error);
    }
}

// The pointer leads into the cached object and may dangle after the next change or load, so
// callers copy the value out at once.
const Json* Find(const std::string& key) {
    const Json& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

bool WriteAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        // write may take fewer bytes than asked: with 10 left and 4 taken, data moves on by 4 and
        // 6 remain. EINTR means a signal came before anything was written, so the same bytes are
        // tried again.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    // An error here is not checked; if the folder is still missing, the open below fails and
    // supplies the message.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    std::filesystem::path temp = path;
    // Process id plus counter gives concurrent writers separate temporary files, even for the same
    // target.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The data has to reach the disk before the rename, or a power cut could leave the final name
    // on an incomplete file.
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    // close and unlink can overwrite errno, so the code of the first failure is kept for the
    // message.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        error = std::strerror(savedErrno);
        ::unlink(temp.c_str());
        return false;
    }
    // Sync the folder too, so the rename itself survives a power cut.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the call, since the new file is
    // already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const Json* v = Find(key);
    if (v == nullptr) return defaultValue;
    // Unsigned is tested first because is_number_integer is true for it as well. nlohmann parses
    // non-negative numbers as unsigned, so 2147483648 arrives here, exceeds the int maximum of
    // 2147483647 and gives the default.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u) : defaultValue;
    }
    if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? static_cast<int>(i)
                                                                                             : defaultValue;
    }
    return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    PrefsState& state = Loaded();
    state.values[key] = value;
    Write(state);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const Json* v = Find(key);
    // Numbers are not converted between types: a key written by SetInt gives the default here.
    if (v == nullptr || !v->is_number_float()) return defaultValue;
    return static_cast<float>(v->get<double>());
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    PrefsState& state = Loaded();
    state.values[key] = static_cast<double>(value);
    Write(state);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const Json* v = Find(key);
    if (v == nullptr || !v->is_string()) return defaultValue;
    return v->get<std::string>();
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PrefsState& state = Loaded();
    state.values[key] = value;
    Write(state);
}

// The type does not matter: a stored null counts as present, though the getters return their
// defaults for it.
bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsState& state = Loaded();
    // Erasing an absent key changes nothing, but the file is still rewritten.
    state.values.erase(key);
    Write(state);
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = Loaded();
    state.values = Json::object();
    Write(state);
}

void PlayerPrefs::Save() { Write(Loaded()); }

std::filesystem::path PlayerPrefs::FilePath() { return Application::PersistentDataPath() / "prefs.json"; }

void PlayerPrefs::Reload() { Load(State()); }

void PlayerPrefs::ResetForTests() {
    PrefsState& state = State();
    state.loaded = false;
    state.path.clear();
    state.values = Json::object();
}

}  // namespace Engine
