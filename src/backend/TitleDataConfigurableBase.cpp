#include "backend/TitleDataConfigurableBase.h"

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "platform/json/BoundedJson.h"

namespace Core::Managers {

TitleDataConfigurableBase::~TitleDataConfigurableBase() = default;

void TitleDataConfigurableBase::Initialize() {
    _titleDataManager = Marvane::ServiceLocator::Get<Marvane::TitleDataManager>();
    if (_titleDataManager != nullptr && _titleDataManager->TitleData() != nullptr) {
        DeserializeFromTitleData(_titleDataManager->TitleData());
    } else {
        SubscribeToTitleData();
    }
}

void TitleDataConfigurableBase::SubscribeToTitleData() {
    if (_titleDataManager == nullptr) _titleDataManager = Marvane::ServiceLocator::Get<Marvane::TitleDataManager>();
    if (_titleDataManager == nullptr || _subscription != 0) return;
    std::weak_ptr<int> alive = _alive;
    _subscription = _titleDataManager->OnGetTitleData.Subscribe(
        [this, alive](const Marvane::TitleDataMap* data) {
            if (!alive.expired()) DeserializeFromTitleData(data);
        },
        this);
}

void TitleDataConfigurableBase::UnsubscribeFromTitleData() {
    if (_titleDataManager != nullptr && _subscription != 0) _titleDataManager->OnGetTitleData.Unsubscribe(_subscription);
    _subscription = 0;
    _titleDataManager = nullptr;
}

void TitleDataConfigurableBase::DeserializeFromTitleData(const Marvane::TitleDataMap*) {
    const nlohmann::json* settings = _titleDataManager != nullptr ? _titleDataManager->TitleSettings() : nullptr;
    OverrideFrom(Marvane::JsonOverrides::GetJsonPath(settings, {ConfigurableName()}));
}

bool TitleDataConfigurableBase::CheckKeyContains(const std::string& key) {
    return _titleDataManager != nullptr && _titleDataManager->ContainsKey(key);
}

std::optional<nlohmann::json> TitleDataConfigurableBase::EntryObject(const std::string& key) const {
    if (_titleDataManager == nullptr || _titleDataManager->TitleData() == nullptr) return std::nullopt;
    const auto& data = *_titleDataManager->TitleData();
    auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    nlohmann::json parsed = BoundedJson::Parse(it->second);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace Core::Managers
