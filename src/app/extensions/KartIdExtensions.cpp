/*
 * Reads kart ids out of backend item and skin ids by cutting away fixed markers and parsing what
 * is left as an enumeration name. Both readers log failure through one helper, with the whole id
 * and not just the piece that failed.
 */
#include "app/extensions/KartIdExtensions.h"

#include <string>

#include "app/extensions/StringExtensions.h"
#include "platform/engine/Log.h"

namespace Extensions {

using Marvane::Enumerators::KartId;

namespace {

void LogParseFailure(std::string_view id) {
    Engine::Debug::LogError("Failed to parse KartId from ItemId: " + std::string(id));
}

std::string RemoveAll(std::string_view text, std::string_view piece) {
    std::string result;
    std::size_t start = 0;
    // The search resumes behind the last match, so text joined by a removal is not searched again:
    // taking "ab" out of "aabb" leaves "ab". `piece` must not be empty, or `start` would never
    // advance.
    for (std::size_t found = text.find(piece); found != std::string_view::npos; found = text.find(piece, start)) {
        result.append(text.substr(start, found - start));
        start = found + piece.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace

std::optional<KartId> KartIdExtensions::GetKartIdFromBackendItemId(std::string_view itemId) {
    auto kart = Marvane::Enumerators::ParseEnum<KartId>(RemoveAll(itemId, "_Part"), true);
    if (!kart) LogParseFailure(itemId);
    return kart;
}

std::optional<KartId> KartIdExtensions::GetKartIdFromBackendSkinId(std::string_view skinId, int& skinIndex) {
    // Set before any parsing so that each failure leaves -1; the parsed number is stored only once
    // both the kart and the index are known.
    skinIndex = -1;
    std::size_t separator = skinId.find('_');
    std::string_view first = skinId.substr(0, separator);
    auto kart = Marvane::Enumerators::ParseEnum<KartId>(first, true);

    int index = 0;
    bool indexRead = false;
    if (kart && separator != std::string_view::npos) {
        std::string_view rest = skinId.substr(separator + 1);
        // Only the second piece is read, so "SportKart1_Skin3_X" still gives index 3.
        std::string_view second = rest.substr(0, rest.find('_'));
        indexRead = StringExtensions::TryParseInt(RemoveAll(second, "Skin"), index);
    }
    if (!kart || !indexRead) {
        LogParseFailure(skinId);
        return std::nullopt;
    }
    skinIndex = index;
    return kart;
}

}  // namespace Extensions
