/*
 * Declares the interface through which the dialog stacks handle dialogs of different types alike.
 * State travels as a shared pointer to the common base, and a dialog casts it down to its own
 * type.
 */
#pragma once

#include <memory>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {

using DialogsTypes::DialogTypeId;
using DialogStatePtr = std::shared_ptr<IDialogState>;

// What the dialog stacks do with a dialog.
class IDialog {
public:
    virtual ~IDialog() = default;
    virtual bool IsPersistent() const = 0;
    virtual void SetIsPersistent(bool value) = 0;
    virtual DialogTypeId DialogType() const = 0;
    virtual void Destroy() = 0;
    virtual void Disable() = 0;
    virtual void Enable() = 0;
    virtual void Refresh(DialogStatePtr state) = 0;
};

}  // namespace Marvane::Dialogs
