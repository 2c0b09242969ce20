#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/BackendError.h"

namespace Mobile {
class ProfanityList;
}

namespace Marvane {

// The outcome of the local name rules: no key means the name passes.
struct PlayerNameValidationResult {
    std::optional<std::string> errorKey;
    // Format arguments of the key's translation; none when it takes none.
    std::optional<std::vector<std::string>> arguments;

    bool Passed() const { return !errorKey.has_value(); }
};

// The local rules a player name must pass before the backend is asked, and the display cut.
class PlayerNameValidation {
public:
    static constexpr std::size_t MAX_LENGTH = 12;
    static constexpr std::size_t MIN_LENGTH = 3;

    static constexpr const char NAME_NOT_ALLOWED_KEY[] = "profile_info_board_name_not_allowed";
    static constexpr const char NAME_IS_IN_USE_KEY[] = "profile_info_board_name_in_use";
    // One argument: the maximum length.
    static constexpr const char NAME_TOO_LONG_KEY[] = "profile_info_board_name_too_long";
    // One argument: the minimum length.
    static constexpr const char NAME_TOO_SHORT_KEY[] = "profile_info_board_name_too_short";

    // Length, then the profanity list on the name without digits and hyphens, whole and split
    // into its capitalised parts (so "XxBadword" or "bad-word99" are still found). Lengths count
    // UTF-16 code units, as the name field does. `profanity` defaults to the shipped list.
    static PlayerNameValidationResult Validate(std::string_view name, const Mobile::ProfanityList* profanity = nullptr);

    // The name's length in UTF-16 code units.
    static std::size_t Utf16Length(std::string_view name);

    // The first MAX_LENGTH characters of `name` (UTF-8, never cut inside a character).
    static std::string Truncate(const std::string& name) {
        std::size_t characters = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            bool starts = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
            if (starts && characters++ == MAX_LENGTH) return name.substr(0, i);
        }
        return name;
    }

    // "Player_" and the backend player id, cut by Truncate: the name of a player who never chose
    // one (a new guest); empty without an id.
    static std::string DefaultName(const std::string& backendPlayerId) {
        return backendPlayerId.empty() ? std::string() : Truncate("Player_" + backendPlayerId);
    }
    // The name a player is listed under in a match: its display name, else its default name.
    static std::string ShownName(const std::string& name, const std::string& backendPlayerId) {
        return name.empty() ? DefaultName(backendPlayerId) : Truncate(name);
    }
};

// One check of a typed name: the local rules, then whether another account already has it.
// Exactly one of the two callbacks runs, once.
class PlayerNameErrorReporting {
public:
    using SuccessCallback = std::function<void()>;
    // (error key or the backend's raw message, format arguments or none).
    using ErrorCallback = std::function<void(const std::string&, const std::optional<std::vector<std::string>>&)>;
    // Asks the hosted backend for the account whose title display name is the name: the found
    // flag on an answer, the error otherwise (1001 = no such account).
    using AccountLookup =
        std::function<void(const std::string& displayName, std::function<void(bool found)> onAnswer,
                           std::function<void(const BackendError&)> onError)>;

    PlayerNameErrorReporting(SuccessCallback success, ErrorCallback error);

    SuccessCallback OnSuccess;
    ErrorCallback OnError;

    // The local rules; when they pass, the uniqueness check.
    void Validate(const std::string& name);
    // Through the token guard: a found account is "in use", error 1001 means the name is free,
    // any other error reaches OnError with its message in the key's place.
    void CheckNameUniqueness(const std::string& name);

    // The lookup the checks use; the hosted backend's account-info call unless replaced (tests).
    static void SetAccountLookup(AccountLookup lookup);
    static void ResetAccountLookup();

    // The hosted backend's error code for "no such account".
    static constexpr int ACCOUNT_NOT_FOUND = 1001;
};

}  // namespace Marvane
