#pragma once
// The length input box lives with the other base widgets.

#include "QtWidgets/LengthSpinBox.h"
