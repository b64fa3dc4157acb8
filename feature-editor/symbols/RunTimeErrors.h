#pragma once
// The run time's arithmetic error of the editor (EIntOverflow, declared with the run-time
// library's other errors): checked position and size arithmetic, and the mapping of symbols into
// a rectangle, raise it.
#include "platform/vcl/SysUtils.h"
