// Bitmap files (BMP) and the device-independent bitmaps they hold.
#include "fuzz/FuzzTarget.h"
#include "platform/gdi/Dib.h"

#include <string>

SUITE_FUZZ_TARGET(bitmap)
{
    std::string error;
    (void)ParseBmp(data, size, &error);
    (void)ReadDibHeader(data, size);
    return 0;
}
