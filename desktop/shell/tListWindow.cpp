#include "desktop/shell/tListWindow.h"

#include "engine/settings/tAppConfig.h"

#include <algorithm>

namespace {

constexpr const char* kListWindowSection = "General";
constexpr const char* kListWindowHeight = "ListWindow height";
constexpr int kListWindowLeast = 20;

} // namespace

tListWindow::tListWindow()
{
    long height = 150;
    tAppConfig::Get(kListWindowSection, kListWindowHeight, height);
    const int h = static_cast<int>(std::clamp<long>(height, kListWindowLeast, 32767));
    sizes_ = tBarSizes{400, h, 400, h};
}

tListWindow::~tListWindow() { tAppConfig::Put(kListWindowSection, kListWindowHeight, static_cast<long>(sizes_.dockedHeight)); }

void tListWindow::SplitterLimits(int mdiClientTop, int frameClientBottom, int& lower, int& upper)
{
    lower = mdiClientTop + kListWindowLeast;
    upper = frameClientBottom + kListWindowLeast;
}

void tListWindow::SplitterEndTrack(int dy)
{
    sizes_.dockedHeight = std::max(kListWindowLeast, sizes_.dockedHeight - dy);
    if (delayedLayout) delayedLayout();
}

void tUtilityPanel::Layout(int width, int height, RECT& tabWindow, RECT& splitter)
{
    tabWindow = RECT{3, 8, 3 + (width - 6), 8 + (height - 11)};
    splitter = RECT{0, 0, width, 5};
}

void tUtilityPanel::SplitterLimits(int mdiClientTop, int frameClientBottom, int& lower, int& upper)
{
    upper = mdiClientTop + 20;
    lower = frameClientBottom + 20;
}

void tUtilityPanel::SetDockedHeight(int height)
{
    sizes_.dockedHeight = height;
    if (delayedLayout) delayedLayout();
}
