// The primary screen's size.
#include "platform/win/Screen.h"

#include <atomic>

namespace {

std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

}  // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return g_screenWidth.load();
    case SM_CYSCREEN: return g_screenHeight.load();
    default: return 0;
    }
}

void SetScreenSize(int width, int height)
{
    g_screenWidth = width < 1 ? 1 : width;
    g_screenHeight = height < 1 ? 1 : height;
}
