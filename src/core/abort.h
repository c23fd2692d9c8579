#pragma once
// The silent cancellation a refusal ends with: the event dispatcher swallows
// it and shows nothing more.
#include "platform/ui/session.h"

namespace balemo::core {

using EAbort = ui::EAbort;
using ui::Abort;

}  // namespace balemo::core
