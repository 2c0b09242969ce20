#pragma once

namespace Marvane {

// The state a dialog is opened or refreshed with; each dialog defines its own.
class IDialogState {
public:
    virtual ~IDialogState() = default;
};

// Marks the popups that hide the older marked popups when they open.
class INotificationsDialog {
public:
    virtual ~INotificationsDialog() = default;
};

}  // namespace Marvane
