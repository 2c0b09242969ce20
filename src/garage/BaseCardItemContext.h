#pragma once

#include "platform/binding/Context.h"

namespace Marvane {
class DataManager;
class LocalizationManager;
}  // namespace Marvane

namespace Marvane::Contexts {

// One item of a card list: a kart card or an empty squad slot.
class BaseCardItemContext : public Context {
public:
    BaseCardItemContext();
    ~BaseCardItemContext() override = default;

    // The item is shown.
    bool IsActive() const { return _isActive; }
    bool IsSelected() const { return _isSelected; }
    bool IsLocked() const { return _isLocked; }
    void SetIsActive(bool value);
    void SetIsSelected(bool value);
    void SetIsLocked(bool value);
    // The kart is owned (not bound).
    bool IsOpen = false;

    virtual void Update(bool isPreviewed) = 0;
    virtual void OnClicked() {}

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

    DataManager* _dataManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;

private:
    bool _isActive = true;
    bool _isSelected = false;
    bool _isLocked = false;
};

}  // namespace Marvane::Contexts
