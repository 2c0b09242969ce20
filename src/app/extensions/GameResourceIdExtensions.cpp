/*
 * Translates between currency ids, their text codes and store content types, each direction
 * written out as its own set of branches. The functions share no table, so a new currency has to
 * be added to each of them. Input outside the known pairs throws with the offending value in the
 * message.
 */
#include "app/extensions/GameResourceIdExtensions.h"

#include <stdexcept>

namespace Extensions {

using Marvane::Enumerators::GameResourceId;
using Marvane::Enumerators::StoreItemContentType;

std::string GameResourceIdExtensions::GetCode(GameResourceId id) {
    switch (id) {
        case GameResourceId::SoftCurrency: return "SC";
        case GameResourceId::HardCurrency: return "HC";
    }
    // Reached when no case matches, for example for an integer cast to the enumeration; the number
    // is printed because such a value has no code.
    throw std::out_of_range("GetCode: no currency code for GameResourceId " + std::to_string(static_cast<int>(id)));
}

GameResourceId GameResourceIdExtensions::GetId(std::string_view code) {
    if (code == "SC") return GameResourceId::SoftCurrency;
    if (code == "HC") return GameResourceId::HardCurrency;
    throw std::out_of_range("GetId: unknown currency code \"" + std::string(code) + "\"");
}

GameResourceId GameResourceIdExtensions::GetId(StoreItemContentType type) {
    switch (type) {
        case StoreItemContentType::Coins: return GameResourceId::SoftCurrency;
        case StoreItemContentType::Keys: return GameResourceId::HardCurrency;
        default: break;
    }
    throw std::out_of_range("GetId: StoreItemContentType " + std::to_string(static_cast<int>(type)) +
                            " is not a currency");
}

// Agrees with the two GetId overloads: "HC" gives Keys here, and both "HC" and Keys give
// HardCurrency there. Keep the three in step.
StoreItemContentType GameResourceIdExtensions::GetStoreItemId(std::string_view code) {
    if (code == "SC") return StoreItemContentType::Coins;
    if (code == "HC") return StoreItemContentType::Keys;
    throw std::out_of_range("GetStoreItemId: unknown currency code \"" + std::string(code) + "\"");
}

}  // namespace Extensions
