/*
 * Checks the preference store against a real prefs.json in a temporary folder. Each setter writes
 * the file at once, and reads come from an in-memory cache until a reset, a reload or a change of
 * data folder makes the store read the file again. Tests use that to tell cached values from
 * stored ones, and write the file directly to imitate hand-edited or damaged content. Warnings and
 * errors are gathered from the log, so a test can also require silence or exactly one message.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh data folder per test, the store's cache forgotten, and the warnings it logs collected.
class PlayerPrefsTests : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "marvane-prefs-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        Application::ResetForTests();
        Application::SetPersistentDataPath(_folder);
        PlayerPrefs::ResetForTests();
        Debug::SetConsoleEnabled(false);
        // Registered with this as owner so that TearDown can remove it; the lambda must not be
        // called once the fixture is gone.
        Debug::MessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, LogType type) {
                if (type != LogType::Log) _problems.push_back(text);
            },
            this);
    }
    void TearDown() override {
        Debug::MessageReceived().UnsubscribeOwner(this);
        Debug::SetConsoleEnabled(true);
        PlayerPrefs::ResetForTests();
        Application::ResetForTests();
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(_folder, ec);
    }
    fs::path File() const { return _folder / "prefs.json"; }
    // Goes around the store, so the cache knows nothing of the new content until it is dropped.
    void WriteFile(const std::string& text) const {
        std::ofstream out(File(), std::ios::binary);
        out << text;
    }
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts direct entries, folders included, without descending into them.
    int FilesInFolder() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(_folder)) ++n;
        return n;
    }

    fs::path _folder;
    std::vector<std::string> _problems;
};

}  // namespace

TEST_F(PlayerPrefsTests, MissingFileGivesDefaultsSilently) {
    EXPECT_EQ(PlayerPrefs::GetInt("Framerate"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Framerate", 30), 30);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("LastSessionData"), "");
    EXPECT_EQ(PlayerPrefs::GetString("LastSessionData", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("Framerate"));
    EXPECT_TRUE(_problems.empty());
    EXPECT_FALSE(fs::exists(File())) << "reading must not create the file";
}

TEST_F(PlayerPrefsTests, ValuesAreWrittenAtOnceAndSurviveAReload) {
    PlayerPrefs::SetInt("SoundOn", 1);
    PlayerPrefs::SetInt("Negative", -42);
    PlayerPrefs::SetFloat("Volume", 0.1f);
    PlayerPrefs::SetString("ACCOUNT_NAME", "k\"art\n\xc3\xa9");
    EXPECT_EQ(PlayerPrefs::FilePath(), File());

    // No Save() came before this, so the setters themselves must have written the file. The quote
    // and line break in the name also need escaping to survive as JSON.
    nlohmann::json onDisk = nlohmann::json::parse(ReadFile());
    EXPECT_EQ(onDisk["SoundOn"], 1);
    EXPECT_EQ(onDisk["ACCOUNT_NAME"], "k\"art\n\xc3\xa9");

    PlayerPrefs::ResetForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("SoundOn"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Negative"), -42);
    // An exact comparison: 0.1f has to come back from its text form as the same float.
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("ACCOUNT_NAME"), "k\"art\n\xc3\xa9");
    EXPECT_TRUE(PlayerPrefs::HasKey("Volume"));

    PlayerPrefs::SetInt("SoundOn", 0);
    PlayerPrefs::Reload();
    // The default differs from the stored 0, so a lost value would show up as 1.
    EXPECT_EQ(PlayerPrefs::GetInt("SoundOn", 1), 0);
    EXPECT_TRUE(_problems.empty());
}

// Nothing is converted between types: the text 12 is not parsed and the int 3 is not widened to a
// float. 2.0f has to be stored so that it still reads as a float and not as an int after the
// reload.
TEST_F(PlayerPrefsTests, ATypeMismatchGivesTheDefault) {
    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("int", 3);
    PlayerPrefs::SetFloat("float", 2.0f);
    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("text", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("text", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("int", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("float", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("float", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), 2.0f);
}

// Both int limits are accepted, while 5000000000 gives the default instead of being cut down to 32
// bits. Values of unusable types also give the default, and none of this logs a warning.
TEST_F(PlayerPrefsTests, HandEditedValuesOutsideTheIntRangeGiveTheDefault) {
    WriteFile(R"({"big": 5000000000, "small": -5000000000, "max": 2147483647, "min": -2147483648,
                  "null": null, "list": [1], "nested": {"a": 1}, "bool": true})");
    EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("small", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as one negated int literal.
    EXPECT_EQ(PlayerPrefs::GetInt("min"), -2147483647 - 1);
    for (const char* key : {"null", "list", "nested", "bool"}) {
        EXPECT_EQ(PlayerPrefs::GetInt(key, 5), 5) << key;
        EXPECT_EQ(PlayerPrefs::GetFloat(key, 5.0f), 5.0f) << key;
        EXPECT_EQ(PlayerPrefs::GetString(key, "x"), "x") << key;
    }
    EXPECT_TRUE(_problems.empty());
}

TEST_F(PlayerPrefsTests, CorruptFileGivesDefaultsOneWarningAndIsReplacedOnTheNextWrite) {
    // Covers broken JSON, an empty file, and valid JSON whose top level is not an object. The last
    // entry passes its length of 5 because it contains a zero byte that would otherwise end the
    // string.
    const std::string corrupt[] = {"{\"SoundOn\": 1", "", "[1, 2]", "42", "\"text\"", std::string("\xff\xfe\x00zz", 5)};
    for (const std::string& text : corrupt) {
        SCOPED_TRACE("file: " + text);
        _problems.clear();
        // Forgets MusicOn from the previous round; with a live cache the new file content would
        // not be read.
        PlayerPrefs::ResetForTests();
        WriteFile(text);

        EXPECT_EQ(PlayerPrefs::GetInt("SoundOn", 1), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey("SoundOn"));
        EXPECT_EQ(PlayerPrefs::GetString("SoundOn"), "");
        // Three reads have gone by, but the bad file is reported once, not once per read.
        ASSERT_EQ(_problems.size(), 1u);
        EXPECT_EQ(_problems[0].rfind("PlayerPrefs: ", 0), 0u) << _problems[0];

        PlayerPrefs::SetInt("MusicOn", 0);
        nlohmann::json onDisk = nlohmann::json::parse(ReadFile());
        // The write replaces the whole file, so nothing of the damaged content is merged in.
        EXPECT_EQ(onDisk, nlohmann::json({{"MusicOn", 0}}));
        EXPECT_EQ(_problems.size(), 1u);
    }
}

TEST_F(PlayerPrefsTests, DeleteKeyAndDeleteAllAreWritten) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist is allowed and logs no warning.
    PlayerPrefs::DeleteKey("never there");
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "two");

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // Deleting everything leaves a file holding an empty object, not a missing or empty file,
    // which would count as corrupt.
    EXPECT_EQ(nlohmann::json::parse(ReadFile()), nlohmann::json::object());
    PlayerPrefs::Save();
    EXPECT_TRUE(_problems.empty());
}

TEST_F(PlayerPrefsTests, WritesLeaveNoTemporaryFilesAndAreOwnerOnly) {
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("counter", i);
    EXPECT_EQ(FilesInFolder(), 1);
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // The mask keeps the permission bits alone; 0600 is read and write for the owner and nothing
    // for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlayerPrefsTests, AFailedWriteKeepsTheOldFileAndTheValueInMemory) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(File(), "{\"old\": 1}\n", error)) << error;
    // A non-empty folder under the target's name makes the final rename fail.
    fs::path blocked = _folder / "blocked.json";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteFileAtomically(blocked, "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // The two entries are prefs.json and the blocked.json folder.
    EXPECT_EQ(FilesInFolder(), 2) << "the temporary file is removed";

    // This read also loads the old content into memory, which the later check needs because the
    // file is removed next.
    EXPECT_EQ(PlayerPrefs::GetInt("old"), 1);
    fs::remove(File());
    // Puts a non-empty folder where the file belongs, so the store's own write fails in the same
    // way as the direct one above.
    fs::create_directories(File() / "inside");
    PlayerPrefs::SetInt("kept", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("old"), 1);
    ASSERT_EQ(_problems.size(), 1u);
    EXPECT_EQ(_problems[0].rfind("PlayerPrefs: could not write", 0), 0u) << _problems[0];
}

// The cache belongs to one folder. After a path change the store reads the new place, and going
// back finds the first file unchanged, with no key carried over either way.
TEST_F(PlayerPrefsTests, AMovedDataFolderIsReadAfresh) {
    PlayerPrefs::SetInt("here", 1);
    fs::path other = _folder / "other";
    Application::SetPersistentDataPath(other);
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    // The test never creates the other folder, so this write has to.
    PlayerPrefs::SetInt("there", 2);
    EXPECT_TRUE(fs::exists(other / "prefs.json"));
    Application::SetPersistentDataPath(_folder);
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("there"));
}
