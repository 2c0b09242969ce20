#pragma once

#include "platform/binding/INotifyPropertyChanged.h"

namespace Marvane {

// View-model base for plain objects that live inside lists (cards, leaderboard rows).
class Context : public Binding::INotifyPropertyChanged {};

}  // namespace Marvane
