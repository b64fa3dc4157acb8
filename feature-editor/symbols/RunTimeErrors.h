#pragma once
// The run time's arithmetic error of the editor: checked position and size arithmetic, and the
// mapping of symbols into a rectangle, raise the forms platform's EIntOverflow.
#include "platform/vcl/SysUtils.h"
