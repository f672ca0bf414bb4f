// The forms unit as one include: the form, the hint window, the screen and the application.
#pragma once

#include "platform/controls/Application.h"
#include "platform/controls/ControlScrollBars.h"
#include "platform/controls/CustomForm.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/Screen.h"
