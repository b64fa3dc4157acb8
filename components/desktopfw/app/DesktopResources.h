#pragma once
// The framework's own window resources (resources/desktopfw/Desktop.ui), loaded on first use.

// True when the resources are loaded.
bool DesktopLoadResources();

enum : unsigned {
    IDD_DESKTOP_PROGRESS = 30001,
    IDC_DESKTOP_PROGRESS_TEXT = 30011,
    IDC_DESKTOP_PROGRESS_BAR = 30012,
    IDC_DESKTOP_PROGRESS_COUNT = 30013,
};
