/*
 * Checks the debug settings, the in-game log recorder and the events that save its lines to disk.
 * Most cases share a core scene whose recorder starts switched off, so a case switches it on, logs
 * through Engine::Debug and then reads the kept lines or the saved file. Redaction is checked
 * twice, against fixed input and output pairs and against a regular-expression model over random
 * lines. The last fixture starts the scene with match server arguments, where nothing is kept or
 * written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "CoreSceneFixture.h"
#include "app/DebugLogger.h"
#include "app/DebugManager.h"
#include "app/DebugSettings.h"
#include "app/dialogs/ExitPopUpDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/JsonOverrides.h"
#include "match/GameplayManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Find.h"
#include "platform/mobile/ShareSheet.h"

namespace {

// Binary mode keeps the bytes as they were written, so prefixes and character counts compare
// exactly. A file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DebugSettings, DefaultsHoldAndTitleDataOverridesOnlyWhatItNames) {
    Marvane::DebugSettings settings;
    EXPECT_TRUE(settings.EnforceVersion);
    EXPECT_EQ(settings.MatchmakingTimeout, 60);
    EXPECT_TRUE(settings.DisconnectOnBlackScreen);
    EXPECT_TRUE(settings.TwoStepDisconnectCounter);
    EXPECT_TRUE(settings.PreventJoinSessionAfterReturnToLobby);
    EXPECT_FALSE(settings.ShowDisconnectDebugUI);
    EXPECT_FALSE(settings.ShowDisconnectDebugLogs);
    EXPECT_FALSE(settings.ShowDebugConsole);
    EXPECT_EQ(settings.SceneLoadingTimeframe, 15);
    EXPECT_EQ(settings.DisconnectFirstCounterTime, 30);
    EXPECT_FLOAT_EQ(settings.DisconnectPauseTime, 5);
    EXPECT_TRUE(settings.UseHardReturnToLobby);
    EXPECT_TRUE(settings.UseLegacyMatchmaking);

    auto json = nlohmann::json::parse(R"({"DebugSettings":{"MatchmakingTimeout":90,"ShowDebugConsole":true,"DisconnectPauseTime":2.5}})");
    // The path picks the nested object under the root. Three members are named there and change;
    // SceneLoadingTimeframe is not named and must still be 15 afterwards.
    Marvane::JsonOverrides::OverrideObjectByPath(settings, &json, "DebugSettings");
    EXPECT_EQ(settings.MatchmakingTimeout, 90);
    EXPECT_TRUE(settings.ShowDebugConsole);
    EXPECT_FLOAT_EQ(settings.DisconnectPauseTime, 2.5f);
    EXPECT_EQ(settings.SceneLoadingTimeframe, 15);
    EXPECT_EQ(Marvane::DebugSettings::OverrideMembers().ClassName(), "DebugSettings");
}

class DebugLog : public SceneTest::CoreSceneFixture {
protected:
    void SetUp() override {
        CoreSceneFixture::SetUp();
        // Looked up only after the base set-up has run. The pointer is not checked here; the first
        // case asserts that it is not null.
        logger = DebugLogger::Instance();
    }
    DebugLogger* logger = nullptr;
};

TEST_F(DebugLog, TheLoggerStartsOffAndRecordsOnlyOnceSwitchedOn) {
    ASSERT_NE(logger, nullptr);
    EXPECT_FALSE(logger->gameObject()->activeSelf());
    // Logged while the logger's object is inactive, so the line is dropped for good and does not
    // turn up after the switch-on.
    Engine::Debug::Log("before");
    EXPECT_TRUE(logger->Messages().empty());
    logger->SetActive(true);
    Engine::Debug::Log("plain");
    Engine::Debug::LogWarning("careful");
    Engine::Debug::LogError("broken");
    ASSERT_EQ(logger->Messages().size(), 3u);
    const std::string& line = logger->Messages()[0];
    // The clock text changes from run to run, so only its length is compared. "[12:00:00]" is 10
    // characters, which is why substr(10) starts at the blank before the type tag.
    ASSERT_EQ(line.size(), std::string("[12:00:00] [Log] plain").size());
    EXPECT_EQ(line.front(), '[');
    EXPECT_EQ(line.substr(10), " [Log] plain");
    EXPECT_NE(logger->Messages()[1].find("[Warning] careful"), std::string::npos);
    EXPECT_NE(logger->Messages()[2].find("[Error] broken"), std::string::npos);

    // The flag filters one log type only. Three lines are kept already, the warning is dropped
    // without taking a slot, and the assertion and the plain log bring the count to 5, with the
    // assertion at index 3.
    logger->_warning = false;
    Engine::Debug::LogWarning("not kept");
    Engine::Debug::LogAssertion("kept assert");
    Engine::Debug::Log("kept log");
    EXPECT_EQ(logger->Messages().size(), 5u);
    EXPECT_NE(logger->Messages()[3].find("[Assert] kept assert"), std::string::npos);
}

TEST_F(DebugLog, ASecondLoggerDestroysItself) {
    auto* second = Engine::GameObject::Create("Second")->AddComponent<DebugLogger>();
    // The reference turns false once its object is destroyed, while the raw pointer could not be
    // tested after that. The duplicate reports itself in the first frame and is gone after the
    // second; the registered instance stays the one from the scene.
    Engine::Ref<DebugLogger> ref(second);
    Frame();
    EXPECT_TRUE(logs->Contains("DebugLogger Instance already exists!"));
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(DebugLogger::Instance(), logger);
}

TEST_F(DebugLog, TheFileIsAppendedToBelow200000CharactersAndRewrittenFromThere) {
    logger->SetActive(true);
    Engine::Debug::Log("line");
    const auto path = Engine::Application::PersistentDataPath() / "MarvaneDebugLog.txt";
    EXPECT_EQ(logger->FilePath(), path);
    struct Case {
        std::size_t existing;
        bool rewritten;
    };
    // 199,999 characters are one short of the limit, so the save goes after them; 200,000 reach
    // it, so the old text is replaced. With 0 no file is made at all and the save has to create
    // it.
    for (Case c : {Case{199'999, false}, Case{200'000, true}, Case{0, false}}) {
        // Without this the file saved in the previous round would count towards the size in this
        // one.
        std::filesystem::remove(path);
        if (c.existing > 0) std::ofstream(path, std::ios::binary) << std::string(c.existing, 'x');
        logger->SaveToFile();
        const std::string text = ReadFile(path);
        const std::string prefix = c.existing > 0 && !c.rewritten ? std::string(c.existing, 'x') : "";
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. In the rewritten round the prefix is empty, and the parse below throws
        // if any of the old filler is still there.
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << c.existing;
        auto saved = nlohmann::json::parse(text.substr(prefix.size()));
        ASSERT_TRUE(saved.is_array());
        EXPECT_NE(saved[0].get<std::string>().find("[Log] line"), std::string::npos);
        // A line break, two spaces and a quote come before an array element only when the JSON is
        // dumped with an indent of 2.
        EXPECT_NE(text.find("\n  \""), std::string::npos) << "indented";
    }
    EXPECT_TRUE(logs->Contains("=========== LOG FILE SAVED TO: " + path.string() + " ==========="));
}

TEST_F(DebugLog, EachSaveWritesEveryLineSoFarAndFocusLossPauseAndResultsSave) {
    logger->SetActive(true);
    Engine::Debug::Log("one");
    logger->SaveToFile();
    // Losing focus saves and regaining it does not. Every save appends the whole list again, not
    // just what is new, so the number of copies of the one logged line equals the number of saves;
    // a save on regaining focus would make it 5.
    engine->SendApplicationFocus(false);
    engine->SendApplicationFocus(true);
    engine->SendApplicationPause(true);
    Marvane::ServiceLocator::Get<Marvane::GameplayManager>()->OnRaceResultsShown.Raise();
    const std::string text = ReadFile(logger->FilePath());
    std::size_t copies = 0;
    for (std::size_t at = text.find("[Log] one"); at != std::string::npos; at = text.find("[Log] one", at + 1)) ++copies;
    EXPECT_EQ(copies, 4u) << "one save each: direct, focus lost, pause, results";
}

TEST_F(DebugLog, TheListKeepsOnlyTheNewest200000Characters) {
    logger->SetActive(true);
    const std::string chunk(999, 'y');
    // Each message is 999 + 1 = 1,000 characters, and the clock and type tag add 17. 400 lines
    // make 406,800 characters, about twice the limit. 196 lines take 199,332 and a 197th would
    // pass 200,000, so dropping whole old lines ends well inside the 2,000 of slack checked below.
    for (int i = 0; i < 400; ++i) Engine::Debug::Log(chunk + std::to_string(i % 10));
    EXPECT_LE(logger->RecordedCharacters(), DebugLogger::MAX_SYMBOLS);
    EXPECT_GT(logger->RecordedCharacters(), DebugLogger::MAX_SYMBOLS - 2000);
    EXPECT_EQ(logger->Messages().back().back(), '9');
    std::size_t total = 0;
    for (const auto& line : logger->Messages()) total += line.size();
    // The running total has to match a fresh sum. If trimming removed a line without subtracting
    // its length, the limit would drift away from what is really kept.
    EXPECT_EQ(total, logger->RecordedCharacters());
}

TEST_F(DebugLog, AddressesLoseTheirQueryAndTokensTheirValue) {
    struct Case {
        std::string logged;
        std::string recorded;
    };
    // An address loses everything from its question mark up to the next blank, and the words after
    // it stay. A secret loses its value only: the key, the separator and any quotes remain, so a
    // JSON line is still valid JSON.
    const std::vector<Case> cases = {
        {"POST https://fn.example.net/api/EndMatch?code=s3cr3t&x=1 failed", "POST https://fn.example.net/api/EndMatch failed"},
        {"X-EntityToken: abc.def.ghi", "X-EntityToken: <redacted>"},
        {R"({"SessionTicket":"T-123","PlayerId":"42"})", R"({"SessionTicket":"<redacted>","PlayerId":"42"})"},
        {"entity token=xyz; next", "entity token=<redacted>; next"},
        {"password: hunter2", "password: <redacted>"},
        {"Loaded 3 karts", "Loaded 3 karts"},
    };
    for (const Case& c : cases) EXPECT_EQ(DebugLogger::Sanitize(c.logged), c.recorded) << c.logged;
    logger->SetActive(true);
    // The static calls above check the rule; this one checks that the recorder applies it before a
    // line is kept.
    Engine::Debug::Log("GET http://127.0.0.1:8470/title?key=abc");
    EXPECT_EQ(logger->Messages().back().substr(10), " [Log] GET http://127.0.0.1:8470/title");
}

TEST(DebugLogRedaction, KeysAnywhereInALineLoseTheirValues) {
    struct Case {
        std::string logged;
        std::string recorded;
    };
    // Puts a key word in the middle of one unbroken word of 10,006 characters, where a scan has to
    // look far to both sides to find the whole key name.
    const std::string longName(5000, 'n');
    // A key counts only with a separator and at least one value character, so a bare key, a
    // trailing "token=" and an empty quoted value stay as they are. A value ends at white space,
    // including a vertical tab, or at a quote, comma, semicolon, ampersand or closing bracket, so
    // "api_key=d}" keeps its brace.
    const std::vector<Case> cases = {
        {"token=abc then more", "token=<redacted> then more"},
        {"the last field: password=hunter2", "the last field: password=<redacted>"},
        {"ends with a bare key apikey", "ends with a bare key apikey"},
        {"ends with a key and nothing after it token=", "ends with a key and nothing after it token="},
        {"xx_mySessionTicketValue-2 = v1", "xx_mySessionTicketValue-2 = <redacted>"},
        {longName + "Secret" + longName + ":v", longName + "Secret" + longName + ":<redacted>"},
        {R"(token=a, ticket: b; secret="c" & api_key=d})", R"(token=<redacted>, ticket: <redacted>; secret="<redacted>" & api_key=<redacted>})"},
        {"PASSWORD = Hunter2", "PASSWORD = <redacted>"},
        {"Api-Key:\tK1\vrest", "Api-Key:\t<redacted>\vrest"},
        {"ACCESS_KEY=z AccessKey=y access-KEY=x", "ACCESS_KEY=<redacted> AccessKey=<redacted> access-KEY=<redacted>"},
        {R"("token" : "v")", R"("token" : "<redacted>")"},
        {R"(token="" next)", R"(token="" next)"},
        {"a token without a separator", "a token without a separator"},
        {R"({"url":"https://h.example/p?ticket=abc&x=1","ok":true})", R"({"url":"https://h.example/p","ok":true})"},
        {"see <HTTP://h.example/a#frag> and https://x.example/?q", "see <HTTP://h.example/a> and https://x.example/"},
        {"https:// alone and http://", "https:// alone and http://"},
        {std::string(100000, 'y'), std::string(100000, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(DebugLogger::Sanitize(c.logged), c.recorded) << c.logged.substr(0, 80);
}

// The redaction as two regular expressions: slow on long words, but plainly right, so the scan
// must give exactly its results.
std::string RedactedByExpressions(const std::string& message) {
    static const std::regex address(R"(https?://[^\s"'<>]+)", std::regex::icase);
    // Group 1 takes the whole key name, an optional closing quote, the separator and an optional
    // opening quote; group 2 takes the value, which needs at least one character.
    static const std::regex secret(
        R"(([A-Za-z0-9_\-]*(?:token|ticket|secret|password|apikey|api[_\-]key|access[_\-]?key)[A-Za-z0-9_\-]*"?\s*[:=]\s*"?)([^\s"',;&}\]]+))",
        std::regex::icase);
    std::string out;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(message.begin(), message.end(), address); it != std::sregex_iterator(); ++it) {
        out.append(message, from, static_cast<std::size_t>(it->position()) - from);
        const std::string found = it->str();
        // With neither a question mark nor a hash, find_first_of gives npos and substr keeps the
        // whole address.
        out += found.substr(0, found.find_first_of("?#"));
        from = static_cast<std::size_t>(it->position() + it->length());
    }
    out.append(message, from, std::string::npos);
    // Works on the text whose queries are already cut, so a key inside a query disappears without
    // leaving a marker. $1 puts back all that stood before the value: "password: hunter2" becomes
    // "password: <redacted>".
    return std::regex_replace(out, secret, "$1<redacted>");
}

TEST(DebugLogRedaction, SeededRandomLinesRedactExactlyAsTheExpressionsDo) {
    // Mixes key words in several spellings, near misses such as "acces" and "http:/", separators,
    // delimiters, white space and bytes outside ASCII, so that joined pieces form and break keys
    // and addresses at random.
    const std::vector<std::string> pieces = {
        "token", "TICKET", "Secret", "passWord", "apikey", "api_key", "Api-Key", "accesskey", "access_key", "ACCESS-KEY",
        "acces", "tok", "x", "Z9", "_", "-", "\"", "'", ":", "=", " ", "\t", "\v", "\n", ",", ";", "&", "}", "]", "{",
        "http://", "HTTPS://", "http:/", "h.example", "/p", "?", "#", "<", ">", "q=1", "\xC3\xA9", "\xE2\x80\xAF"};
    // The fixed seed makes a failing line come back on the next run. The standard leaves the
    // distributions' algorithm open, so another library may draw other lines.
    std::mt19937 random(20261227);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 5000; ++round) {
        std::string line;
        for (int i = length(random); i > 0; --i) line += pieces[piece(random)];
        ASSERT_EQ(DebugLogger::Sanitize(line), RedactedByExpressions(line)) << line;
    }
}

TEST_F(DebugLog, SharingAppendsAMarkerAndOpensTheSheetWithTheFile) {
    logger->SetActive(true);
    Engine::Debug::Log("shared line");
    logger->ShareLogs();
    const std::string text = ReadFile(logger->FilePath());
    // The marker has to be the very first text in the file, ahead of the saved lines.
    ASSERT_EQ(text.rfind(DebugLogger::SharingMarker, 0), 0u);
    EXPECT_NE(text.find("shared line"), std::string::npos);
    ASSERT_EQ(Mobile::ShareSheet::SharedFiles().size(), 1u);
    EXPECT_EQ(Mobile::ShareSheet::SharedFiles()[0], logger->FilePath());
    EXPECT_TRUE(logs->Contains("=========== Want to share: "));
}

TEST_F(DebugLog, TheQuitPopupSavesTheLogBeforeTheApplicationQuits) {
    logger->SetActive(true);
    Engine::Debug::Log("last words");
    auto* popups = Marvane::ServiceLocator::Get<Marvane::NotificationManager>();
    auto* exit = dynamic_cast<Marvane::Dialogs::ExitPopUpDialogContext*>(popups->Open(Marvane::Dialogs::DialogTypeId::ExitPopUpDialog));
    ASSERT_NE(exit, nullptr);
    bool savedBeforeQuit = false;
    // The flag becomes true when no file exists yet as OnExit is raised, which puts the save after
    // that event. It relies on no earlier save having left a file.
    exit->OnExit.Subscribe([&] { savedBeforeQuit = !std::filesystem::exists(logger->FilePath()); });
    exit->OnExitButtonClick();
    EXPECT_TRUE(savedBeforeQuit) << "the analytics record comes first";
    EXPECT_NE(ReadFile(logger->FilePath()).find("last words"), std::string::npos);
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

TEST_F(DebugLog, ADebugManagerRemovesItself) {
    auto* go = Engine::GameObject::Create("Debug");
    go->AddComponent<Model::DebugTools::DebugManager>();
    Engine::Ref<Engine::GameObject> ref(go);
    // One frame is enough, and the whole game object goes, not only the component.
    Frame();
    EXPECT_FALSE(ref);
}

class DebugLogOnTheMatchServer : public SceneTest::CoreSceneFixture {
protected:
    // Replaces the start arguments for the whole fixture, so the scene comes up as a match server.
    std::vector<std::string> CommandLine() const override { return {"marvane", "-server", "-batchmode", "-nographics"}; }
};

TEST_F(DebugLogOnTheMatchServer, NothingIsRecordedOrSaved) {
    EXPECT_EQ(DebugLogger::Instance(), nullptr) << "the server's logger never registers";
    // Instance gives null here, so the component is searched for in the scene. Switching it on by
    // hand must still not make it record or write a file.
    auto* logger = Engine::FindObjectOfType<DebugLogger>(true);
    ASSERT_NE(logger, nullptr);
    logger->SetActive(true);
    Engine::Debug::Log("server line");
    EXPECT_TRUE(logger->Messages().empty());
    logger->SaveToFile();
    EXPECT_FALSE(std::filesystem::exists(logger->FilePath()));
}

}  // namespace
