#pragma once
// The run time's arithmetic error of the editor: checked position and size arithmetic, and the
// mapping of symbols into a rectangle, raise it.
#include "platform/vcl/SysUtils.h"

class EIntOverflow : public Exception {
public:
    using Exception::Exception;
};
