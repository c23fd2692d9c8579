#pragma once
// The silent cancellation a refusal ends with: the event dispatcher swallows
// it and shows nothing more; Refuse(text) shows its text first.
#include "platform/ui/session.h"

namespace balemo::core {

using EAbort = ui::EAbort;
using ERefusal = ui::ERefusal;
using ui::Abort;
using ui::Refuse;

}  // namespace balemo::core
