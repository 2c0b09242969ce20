/*
 * Checks the rules for player names in two layers. The plain tests call the validator directly
 * with a small word list, so each verdict depends on the name alone, and two of them turn to the
 * shipped list and to a list that cannot be loaded. The fixture tests then go through the
 * reporting class, which applies the same local rules first and asks the backend about an account
 * only when they pass. Its lookup is replaced by one that stores the callbacks, so a test calls
 * Validate first and then picks the answer by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "backend/PlayerNameValidation.h"
#include "platform/mobile/ProfanityList.h"

namespace MarvaneTest {
namespace {

using Marvane::PlayerNameErrorReporting;
using Marvane::PlayerNameValidation;

const Mobile::ProfanityList& TestWords() {
    // Built once and kept for the whole run, so the pointer handed to Validate stays valid. The
    // text also exercises the reader: a comment line, an empty line, and an entry with outer
    // spaces and a capital, which still has to match KingCrude below.
    static const Mobile::ProfanityList words("# test list\nbadword\nrude\n\n  Crude  \n");
    return words;
}

struct NameCase {
    const char* name;
    // No key means the name is accepted.
    std::optional<std::string> key;
    // Values that go with the message, here the length limit as text. A refused word has a key but
    // no arguments.
    std::optional<std::vector<std::string>> arguments;
};

TEST(PlayerNameValidationTest, LengthAndProfanityRules) {
    const std::string tooLong = PlayerNameValidation::NAME_TOO_LONG_KEY;
    const std::string tooShort = PlayerNameValidation::NAME_TOO_SHORT_KEY;
    const std::string notAllowed = PlayerNameValidation::NAME_NOT_ALLOWED_KEY;
    const std::vector<NameCase> cases = {
        {"ab", tooShort, std::vector<std::string>{"3"}},
        {"", tooShort, std::vector<std::string>{"3"}},
        {"abc", std::nullopt, std::nullopt},
        {"Abcdefghijkl", std::nullopt, std::nullopt},                      // 12 pass the length rule
        {"Abcdefghijklm", tooLong, std::vector<std::string>{"12"}},        // 13 do not
        {"badword", notAllowed, std::nullopt},
        {"BADWORD", notAllowed, std::nullopt},
        {"bad-word", notAllowed, std::nullopt},                            // hyphens are removed
        {"b4dw0rd", std::nullopt, std::nullopt},                           // digits are removed, not read as letters
        {"1badword99", notAllowed, std::nullopt},
        {"XxBadword", notAllowed, std::nullopt},                           // found as a capitalised part
        {"RudeKing", notAllowed, std::nullopt},
        {"King7Rude", notAllowed, std::nullopt},
        {"KingCrude", notAllowed, std::nullopt},                           // the list is read case-blind
        {"xxbadword", std::nullopt, std::nullopt},                         // no capital: not split, and not listed whole
        {"Prudent", std::nullopt, std::nullopt},                           // whole-term test, no substring match
        {"123456", std::nullopt, std::nullopt},                            // only digits: nothing left to refuse
        {"----", std::nullopt, std::nullopt},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing the list explicitly keeps the shared list, and whatever another test did to it,
        // out of these verdicts.
        Marvane::PlayerNameValidationResult result = PlayerNameValidation::Validate(c.name, &TestWords());
        EXPECT_EQ(result.errorKey, c.key);
        EXPECT_EQ(result.arguments, c.arguments);
    }
}

TEST(PlayerNameValidationTest, LengthsCountUtf16UnitsAndTheDisplayCutKeepsCharactersWhole) {
    EXPECT_EQ(PlayerNameValidation::Utf16Length("abc"), 3u);
    EXPECT_EQ(PlayerNameValidation::Utf16Length("\xC3\xA9t\xC3\xA9"), 3u);   // two-byte letters count once
    // Five bytes and two characters, but three units: one for the letter and two for the surrogate
    // pair. The next check relies on this, as three units just reach the minimum length.
    EXPECT_EQ(PlayerNameValidation::Utf16Length("a\xF0\x9F\x98\x80"), 3u);   // outside the basic plane: a pair
    EXPECT_EQ(PlayerNameValidation::Validate("a\xF0\x9F\x98\x80", &TestWords()).errorKey, std::nullopt);
    // The input is 14 units long and the cut keeps 12: the accented letter and the eleven letters
    // b to l. That is 13 bytes, so a cut by bytes would give another result. The literal is split
    // because a following b would be read as part of the hex escape.
    EXPECT_EQ(PlayerNameValidation::Truncate("\xC3\xA9" "bcdefghijklmn"), "\xC3\xA9" "bcdefghijkl");
}

TEST(PlayerNameValidationTest, TheShippedListIsReadFromTheContentFolder) {
    // Drops a shared list that another test may have put in place.
    Mobile::ProfanityList::ResetShared();
    const Mobile::ProfanityList& shipped = Mobile::ProfanityList::Shared();
    EXPECT_GT(shipped.Count(), 10u);
    EXPECT_TRUE(shipped.IsProfane("shit"));
    EXPECT_FALSE(shipped.IsProfane("kart"));
    // No list is passed here, so the verdict comes from the shared one. The word is found as the
    // second capitalised part.
    EXPECT_EQ(PlayerNameValidation::Validate("KartShit").errorKey, PlayerNameValidation::NAME_NOT_ALLOWED_KEY);
    EXPECT_EQ(PlayerNameValidation::Validate("SpeedyKart7").errorKey, std::nullopt);
}

TEST(PlayerNameValidationTest, AnUnreadableListRefusesNothingAndSaysSo) {
    LogCapture logs;
    Mobile::ProfanityList list;
    // A failed load is told by the return value and leaves the list empty, so a word the shipped
    // list refuses passes here.
    EXPECT_FALSE(list.LoadFile("/nonexistent/profanity.txt"));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(list.IsProfane("shit"));
}

// The uniqueness check with the hosted backend's account lookup replaced by one the test answers.
class NameUniquenessTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // One known word replaces the shipped content, so the local rules give the same verdicts
        // whatever that content is.
        Mobile::ProfanityList::SetShared(std::make_shared<Mobile::ProfanityList>(std::string("badword\n")));
        PlayerNameErrorReporting::SetAccountLookup(
            [this](const std::string& name, std::function<void(bool)> onAnswer,
                   std::function<void(const Marvane::BackendError&)> onError) {
                asked.push_back(name);
                answer = std::move(onAnswer);
                fail = std::move(onError);
            });
        // Without a signed-in player the lookup is dropped, and asked would stay empty in the
        // tests that expect a question.
        Marvane::BackendSession::SignIn("P1", "token-A");
    }
    void TearDown() override {
        PlayerNameErrorReporting::ResetAccountLookup();
        Mobile::ProfanityList::ResetShared();
        BackendTestFixture::TearDown();
    }

    // The object returned is a temporary in these tests and is gone once Validate returns, while
    // answer and fail run later. The handlers therefore have to live on in the stored callbacks.
    PlayerNameErrorReporting Reporting() {
        return PlayerNameErrorReporting([this] { outcomes.push_back("success"); },
                                        [this](const std::string& key, const std::optional<std::vector<std::string>>& args) {
                                            // Key and first argument are joined into one text,
                                            // such as profile_info_board_name_too_short/3. An
                                            // argument list that is present must not be empty, as
                                            // at(0) would throw.
                                            outcomes.push_back(key + (args ? "/" + args->at(0) : ""));
                                        });
    }

    static Marvane::BackendError Error(int code, const std::string& message) {
        Marvane::BackendError error;
        error.HttpCode = 400;
        error.Error = code;
        error.ErrorMessage = message;
        return error;
    }

    std::vector<std::string> asked;
    std::vector<std::string> outcomes;
    std::function<void(bool)> answer;
    std::function<void(const Marvane::BackendError&)> fail;
};

TEST_F(NameUniquenessTest, ALocalRuleFailureNeverAsksTheBackend) {
    Reporting().Validate("ab");
    Reporting().Validate("XxBadword");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"profile_info_board_name_too_short/3",
                                                  "profile_info_board_name_not_allowed"}));
}

TEST_F(NameUniquenessTest, AFoundAccountIsInUseAndNoSuchAccountIsFree) {
    Reporting().Validate("Speedy");
    ASSERT_EQ(asked, (std::vector<std::string>{"Speedy"}));
    answer(true);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"profile_info_board_name_in_use"}));
    EXPECT_EQ(logs->Count("Name Speedy is already in use!!!"), 1);

    Reporting().Validate("123456");  // only digits passes the local rules and is looked up
    // Code 1001 is the good outcome here: no account has the name, so it is free. Only the last
    // outcome is checked because the first half of the test already left one in the list.
    fail(Error(1001, "AccountNotFound"));
    EXPECT_EQ(outcomes.back(), "success");
}

TEST_F(NameUniquenessTest, AnyOtherLookupErrorIsReportedWithItsMessageInTheKeysPlace) {
    Reporting().Validate("Speedy");
    fail(Error(1123, "ServiceUnavailable"));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ServiceUnavailable"}));
    EXPECT_TRUE(logs->Contains("ServiceUnavailable"));
}

TEST_F(NameUniquenessTest, NobodySignedInDropsTheLookup) {
    Marvane::BackendSession::ForgetAllCredentials();
    Reporting().Validate("Speedy");
    EXPECT_TRUE(asked.empty());
    // Neither handler runs in this case, so a caller that waits for an outcome gets none; the log
    // line is the only sign.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(logs->Count("Client isn't logged in!!!"), 1);
}

TEST_F(NameUniquenessTest, TheHostedBackendIsAskedForTheAccountByItsTitleDisplayName) {
    PlayerNameErrorReporting::ResetAccountLookup();
    SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
    Reporting().Validate("Speedy");
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(Last().request.url, "https://backend.example/Client/GetAccountInfo");
    // The whole body is compared, so an additional field would fail the test too.
    EXPECT_EQ(nlohmann::json::parse(Last().request.body), (nlohmann::json{{"TitleDisplayName", "Speedy"}}));
    EXPECT_EQ(Last().Header("X-EntityToken"), "token-A");
    http->ReplyEnvelope(0, 200, {{"AccountInfo", {{"PlayerId", "P2"}, {"TitleInfo", {{"DisplayName", "Speedy"}}}}}});
    Reporting().Validate("Quiet");
    // Index 1 is the second request, the one for Quiet. An HTTP 400 with code 1001 has to end as
    // success, not as an error.
    http->ReplyEnvelope(1, 400, {{"HttpCode", 400}, {"Error", 1001}, {"ErrorMessage", "AccountNotFound"}});
    EXPECT_EQ(outcomes, (std::vector<std::string>{"profile_info_board_name_in_use", "success"}));
}

}  // namespace
}  // namespace MarvaneTest
