#pragma once
// Everything a form or frame unit needs.
#include "platform/ui/captioned.h"
#include "platform/ui/control.h"
#include "platform/ui/dbbound.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/pivotgrid.h"
#include "platform/ui/session.h"
#include "platform/ui/widgets.h"
