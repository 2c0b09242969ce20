/*
 * Merges the stored suit selection with the suits and coupon found in the inventory. Update reads
 * the selection only while _selectionRead is false, so later updates keep a choice made through
 * Select until Reset clears the flag. The inventory part runs on each Update, and the selection is
 * checked against the owned suits last. SendToServer writes the selection back and then updates
 * the helmet avatar.
 */
#include "backend/model/CustomizationSettingsContainer.h"

#include <string>

#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Model {

namespace {

using Marvane::Enumerators::DriverSuit;

constexpr const char SUIT_ITEM_CLASS[] = "DriverSuit";
constexpr const char COUPON_ITEM_ID[] = "ChangeNameCoupon";

std::string SuitName(DriverSuit suit) { return std::string(Marvane::Enumerators::EnumName(suit)); }

}  // namespace

void CustomizationSettingsContainer::Update(const GameBackend::UserDataMap& userData,
                                            const std::vector<GameBackend::ItemInstance>& userInventory) {
    if (!_selectionRead) {
        Engine::Debug::Log("CUSTOMIZATION->Update");
        auto it = userData.find(KEY);
        if (it == userData.end()) {
            Engine::Debug::LogWarning("UserData doesn't contain customization_settings key ");
            SetToDefault();
        } else {
            SelectedCustomizationSettings stored;
            std::string error;
            // Parsed into a local first, so SelectedSettings is replaced only by a record that was
            // read successfully.
            if (JsonRecords::ReadText(it->second.Value, stored, error)) {
                SelectedSettings = stored;
            } else {
                Engine::Debug::LogWarning(std::string("Stored record '") + KEY + "' does not parse; read as missing (" +
                                          error + ")");
                SetToDefault();
            }
        }
        // Set after a missing or broken record too: the default then counts as the selection, and
        // the next Update does not read the record again.
        _selectionRead = true;
    }

    // Suit1 is owned without an inventory item, which gives the fallback below a record to point
    // to. Records are added with selected false; the current choice lives in SelectedSettings.
    if (Get(DriverSuit::Suit1) == nullptr) Settings.Suits.push_back({DriverSuit::Suit1, true, false});
    for (const auto& item : userInventory) {
        if (item.ItemClass != SUIT_ITEM_CLASS) continue;
        auto suit = Marvane::Enumerators::ParseEnum<DriverSuit>(item.ItemId);
        if (!suit) {
            Engine::Debug::LogWarning("Driver suit item '" + item.ItemId + "' names no suit; skipped");
            continue;
        }
        // The lookup keeps one record per suit, however many items name it and however often
        // Update runs.
        if (Get(*suit) == nullptr) Settings.Suits.push_back({*suit, true, false});
    }

    for (const auto& item : userInventory) {
        if (item.ItemId == COUPON_ITEM_ID) {
            Settings.NameChangedCupon = item;
            break;
        }
    }

    // Has to follow the inventory loop: checked earlier, a stored suit that is owned only through
    // an item would be turned back into Suit1.
    if (Get(SelectedSettings.suit) == nullptr) SelectedSettings.suit = DriverSuit::Suit1;
    OnDataChanged.Raise();
}

// The pointer leads into the Suits vector, so an Update that adds a suit or a Reset can invalidate
// it; use it at once and do not store it.
UserDriverSuitData* CustomizationSettingsContainer::Get(DriverSuit suit) {
    for (auto& record : Settings.Suits) {
        if (record.suit == suit) return &record;
    }
    return nullptr;
}

// Ownership is not checked here; a suit without a record falls back to Suit1 at the next Update.
// OnDataChanged is not raised either, callers have DataChanged for that.
void CustomizationSettingsContainer::Select(DriverSuit suit) {
    Engine::Debug::Log("Selected suit: " + SuitName(suit));
    SelectedSettings.suit = suit;
}

void CustomizationSettingsContainer::SendToServer() {
    Engine::Debug::Log("CUSTOMIZATION->SendToServer call");
    std::string text;
    // If serializing throws, the method ends here, with neither a save nor an avatar change.
    try {
        text = JsonRecords::Write(SelectedSettings).dump();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
        return;
    }
    // The helmet avatar follows the selected suit whatever became of the save.
    int suit = static_cast<int>(SelectedSettings.suit);
    // Text and suit are captured by value, so a later Select does not alter a save under way, and
    // the callbacks do not depend on this container still existing.
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([text, suit] {
        GameBackend::GameBackendClient::UpdateUserData(
            KEY, text,
            [text, suit](const GameBackend::UpdateUserDataResult&) {
                Engine::Debug::Log("CUSTOMIZATION->Sent to server: " + text);
                Marvane::BackendHelper::UpdatePlayerAvatarHelmet(suit);
            },
            [suit](const Marvane::BackendError& error) {
                Engine::Debug::LogError(error.ErrorMessage);
                Marvane::BackendHelper::UpdatePlayerAvatarHelmet(suit);
            });
    });
}

void CustomizationSettingsContainer::Reset() {
    Settings = CustomizationSettings{};
    SelectedSettings = SelectedCustomizationSettings{};
    _selectionRead = false;
}

// Owned suits stay; only the selection and the coupon are put back. Update looks for the coupon
// after this call, so one in the inventory is found again.
void CustomizationSettingsContainer::SetToDefault() {
    SelectedSettings = SelectedCustomizationSettings{DriverSuit::Suit1};
    Settings.NameChangedCupon.reset();
}

}  // namespace Model
