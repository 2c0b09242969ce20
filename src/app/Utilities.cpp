/*
 * Formats durations and the time left in the UTC day, builds identifiers, draws random vectors and
 * checks connectivity. The functions are independent of each other, except that GetFormattedTime
 * builds its text from padded numbers and then removes the surplus blanks.
 */
#include "app/Utilities.h"

#include <chrono>
#include <cstdint>

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace Marvane {

namespace {

// A whole number as the "en-EN" culture writes "{0,2:N0}": thousands grouped with ",",
// right-aligned in a field of at least two characters.
std::string FormatGroupedWidth2(long long value) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
    // does not fit the signed type.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    if (negative) grouped.insert(grouped.begin(), '-');
    // Runs after the sign is added, so the sign counts towards the width: 5 becomes " 5", while -5
    // stays as it is.
    if (grouped.size() < 2) grouped.insert(grouped.begin(), 2 - grouped.size(), ' ');
    return grouped;
}

}  // namespace

std::string Utilities::GetFormattedTime(int totalSeconds, bool skipHours) {
    long long hours = totalSeconds / 3600;
    // With 3725 seconds, hours is 1, minutes is 62 - 60 = 2 and seconds is 5.
    long long minutes = totalSeconds / 60 - hours * 60;
    long long seconds = totalSeconds % 60;

    std::string text;
    if (!(hours == 0 && skipHours)) text += FormatGroupedWidth2(hours) + "h ";
    text += FormatGroupedWidth2(minutes) + "m ";
    text += FormatGroupedWidth2(seconds) + "s";

    // The field padding leaves double blanks after a unit; one left-to-right pass halves them.
    std::string collapsed;
    collapsed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        collapsed += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    // Drops the padding of the first number: " 1h  2m  5s" collapses to " 1h 2m 5s" and ends as
    // "1h 2m 5s".
    std::size_t first = collapsed.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : collapsed.substr(first);
}

std::string Utilities::GetTimeToNextDay() {
    auto now = Engine::Time::UtcNow();
    auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    auto hour = std::chrono::duration_cast<std::chrono::hours>(sinceMidnight).count();
    auto minute = std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight).count() % 60;
    // Counts whole minutes up to 23:59, ignoring seconds: 10:15 gives "13h 44m" and midnight gives
    // "23h 59m".
    return std::to_string(23 - hour) + "h " + std::to_string(59 - minute) + "m";
}

std::string Utilities::GenerateID(std::string_view sourceUrl) {
    std::optional<std::string> uuid = Crypto::SecureRandom::UuidText();
    if (!uuid) {
        Engine::Debug::LogError("GenerateID: the system's secure random source failed");
        return {};
    }
    // Removing the four hyphens leaves 32 of the 36 characters.
    std::erase(*uuid, '-');
    return std::string(sourceUrl) + "_" + *uuid;
}

Engine::Vector3 Utilities::GetRandomVector3InRange(float range) {
    float x = Engine::Random::Range(0.0f, range);
    float y = Engine::Random::Range(0.0f, range);
    float z = Engine::Random::Range(0.0f, range);
    return {x, y, z};
}

bool Utilities::HasInternet() {
    return Engine::Application::InternetReachability() != Engine::NetworkReachability::NotReachable;
}

}  // namespace Marvane
