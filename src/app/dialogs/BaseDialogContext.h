#pragma once

#include <string>

#include "app/dialogs/IDialog.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"

namespace Marvane {
class LocalizationManager;
}

namespace Marvane::Dialogs {

// Base of every screen and popup the two dialog stacks open. Life: created by its template →
// Init (state read, language subscription) → enabled and disabled by its stack → Destroy. The
// language subscription exists exactly between Init and Destroy.
class BaseDialogContext : public MonoContext, public IDialog {
public:
    ~BaseDialogContext() override;

    bool IsPersistent() const override { return _isPersistent; }
    void SetIsPersistent(bool value) override { _isPersistent = value; }
    // Laid over the whole canvas instead of the safe area; set by the dialog itself in InitImpl.
    bool IgnoreSafeArea() const { return _ignoreSafeArea; }
    DialogTypeId DialogType() const override { return _dialogType; }
    // Read by the views only.
    virtual bool ShowResources() const { return true; }

    // Called by the stacks (and the services that keep one dialog of their own) when they open it.
    void Init(DialogTypeId type, DialogStatePtr state);

    // Stops its routines, destroys its object and drops the language subscription.
    void Destroy() override;
    // Deactivates its object, when it still exists.
    void Disable() override;
    void Enable() override;
    void Refresh(DialogStatePtr state) override {}
    // Shows the common main background behind this screen, when there is one and a listener.
    virtual void SetUpBackGround();

    void OnDestroy() override;

protected:
    virtual void InitImpl(DialogStatePtr state) {}
    virtual void UpdateLocalization() {}
    std::string GetTranslation(const std::string& key) const;
    void SetIgnoreSafeArea(bool value) { _ignoreSafeArea = value; }
    void DeclareProperties(Binding::PropertyTable& table) override;

    LocalizationManager* _localizationManager = nullptr;

private:
    void DropLanguageSubscription();
    bool _isPersistent = false;
    bool _ignoreSafeArea = false;
    DialogTypeId _dialogType = DialogTypeId::DebugDialog;
    Engine::EventToken _languageToken = 0;
};

}  // namespace Marvane::Dialogs
