#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// The device's key-value preference store: int, float and string values kept in "prefs.json" in
// the persistent data folder. Loaded on first use; every change rewrites the file atomically, so a
// crash leaves either the old or the new file. A missing file gives defaults silently; an
// unreadable or corrupt one gives defaults and one warning, and is replaced by the next write.
// Main thread only.
class PlayerPrefs {
public:
    // The stored int, or `defaultValue` when the key is absent or holds another type.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk (changes are already written; this is for callers that expect it).
    static void Save();

    // The file the store lives in: PersistentDataPath() / "prefs.json".
    static std::filesystem::path FilePath();
    // Re-reads the file, dropping the cached values.
    static void Reload();
    // Forgets the cache; the next call loads again.
    static void ResetForTests();
};

// Replaces `path` with `contents` so that a reader sees the old file or the whole new one: writes
// a temporary file in the same folder (owner-only permissions), syncs it and renames it over.
// Returns false and sets `error` on failure, leaving the old file untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& error);

}  // namespace Engine
