/*
 * Checks a player name in two stages: local rules first, then a lookup of the name among the
 * backend's accounts. A local failure is reported at once with a text key and its arguments, while
 * a passing name goes on to CheckNameUniqueness, where finding no account means success. The
 * lookup is a replaceable function held in one slot shared by the whole process, and the backend
 * client serves when that slot is empty.
 */
#include "backend/PlayerNameValidation.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendAccountRecords.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/mobile/ProfanityList.h"

namespace Marvane {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and bytes of non-ASCII UTF-8 text are negative where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

PlayerNameErrorReporting::AccountLookup& LookupSlot() {
    static PlayerNameErrorReporting::AccountLookup lookup;
    return lookup;
}

// Declared early because CheckNameUniqueness uses it before its body appears; the unnamed
// namespace reopened below is the same one.
PlayerNameErrorReporting::AccountLookup DefaultLookup();

}  // namespace

std::size_t PlayerNameValidation::Utf16Length(std::string_view name) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto byte = static_cast<unsigned char>(name[i]);
        // Continuation bytes add nothing, so the lead byte counts for the whole character: "é" (C3
        // A9) gives 1, and a four-byte emoji gives 2.
        if ((byte & 0xC0) == 0x80) continue;
        // A four-byte sequence is outside the basic plane: a surrogate pair in UTF-16.
        units += (byte >= 0xF0) ? 2 : 1;
    }
    return units;
}

PlayerNameValidationResult PlayerNameValidation::Validate(std::string_view name, const Mobile::ProfanityList* profanity) {
    std::size_t length = Utf16Length(name);
    // Both limits are tested on the full name, digits and hyphens included, and the limit is
    // passed along as the argument for the message.
    if (length > MAX_LENGTH) return {NAME_TOO_LONG_KEY, std::vector<std::string>{std::to_string(MAX_LENGTH)}};
    if (length < MIN_LENGTH) return {NAME_TOO_SHORT_KEY, std::vector<std::string>{std::to_string(MIN_LENGTH)}};

    const Mobile::ProfanityList& words = profanity != nullptr ? *profanity : Mobile::ProfanityList::Shared();
    std::string remainder;
    for (char c : name) {
        // Digits and hyphens are dropped so that they cannot split a word: "b-a1d" is checked as
        // "bad". Case is kept, since the loop below needs the capitals.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') continue;
        remainder.push_back(c);
    }
    if (words.IsProfane(Lower(remainder))) return {NAME_NOT_ALLOWED_KEY, std::nullopt};

    // Each part starts at a capital letter that is not the first character.
    std::size_t start = 0;
    // The index runs one past the end to close the last part. "MyBadName" is tested as "my", "bad"
    // and "name"; an empty remainder skips the loop.
    for (std::size_t i = 1; i <= remainder.size(); ++i) {
        if (i < remainder.size() && !(remainder[i] >= 'A' && remainder[i] <= 'Z')) continue;
        if (words.IsProfane(Lower(std::string_view(remainder).substr(start, i - start)))) {
            return {NAME_NOT_ALLOWED_KEY, std::nullopt};
        }
        start = i;
    }
    return {};
}

PlayerNameErrorReporting::PlayerNameErrorReporting(SuccessCallback success, ErrorCallback error)
    : OnSuccess(std::move(success)), OnError(std::move(error)) {}

void PlayerNameErrorReporting::Validate(const std::string& name) {
    PlayerNameValidationResult result = PlayerNameValidation::Validate(name);
    if (!result.Passed()) {
        if (OnError) OnError(*result.errorKey, result.arguments);
        return;
    }
    CheckNameUniqueness(name);
}

void PlayerNameErrorReporting::CheckNameUniqueness(const std::string& name) {
    // The callbacks are copied: the answer may come after this object is gone.
    SuccessCallback onSuccess = OnSuccess;
    ErrorCallback onError = OnError;
    // Chosen at the time of the call, so replacing the lookup while this check is waiting does not
    // affect it.
    AccountLookup lookup = LookupSlot() ? LookupSlot() : DefaultLookup();
    BackendHelper::CheckEntityTokenAndDoAction([name, onSuccess, onError, lookup] {
        lookup(
            name,
            [name, onSuccess, onError](bool found) {
                if (found) {
                    Engine::Debug::LogWarning("Name " + name + " is already in use!!!");
                    if (onError) onError(PlayerNameValidation::NAME_IS_IN_USE_KEY, std::nullopt);
                } else if (onSuccess) {
                    onSuccess();
                }
            },
            [onSuccess, onError](const BackendError& error) {
                // Here an error is the good answer: no account has this name, so it is free.
                if (error.Error == ACCOUNT_NOT_FOUND) {
                    if (onSuccess) onSuccess();
                    return;
                }
                Engine::Debug::LogError(error.ErrorMessage);
                // The first argument is the backend's own message here, not a text key as in the
                // other reports.
                if (onError) onError(error.ErrorMessage, std::nullopt);
            });
    });
}

void PlayerNameErrorReporting::SetAccountLookup(AccountLookup lookup) { LookupSlot() = std::move(lookup); }

// An empty slot brings DefaultLookup back from the next check on.
void PlayerNameErrorReporting::ResetAccountLookup() { LookupSlot() = nullptr; }

namespace {

PlayerNameErrorReporting::AccountLookup DefaultLookup() {
    return [](const std::string& displayName, std::function<void(bool)> onAnswer,
              std::function<void(const BackendError&)> onError) {
        GameBackend::GetAccountInfoRequest request;
        request.TitleDisplayName = displayName;
        GameBackend::GameBackendClient::GetAccountInfo(
            request,
            [onAnswer](const GameBackend::GetAccountInfoResult& result) {
                // A successful answer without account info counts as not found, so the name is
                // then free as well.
                if (onAnswer) onAnswer(result.AccountInfo.has_value());
            },
            std::move(onError));
    };
}

}  // namespace

}  // namespace Marvane
