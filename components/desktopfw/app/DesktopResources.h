#pragma once
// The framework's own window resources (resources/desktopfw/Desktop.ui), loaded on first use.

// True when the resources are loaded.
bool DesktopLoadResources();

enum : unsigned {
    IDD_DESKTOP_PROGRESS = 30001,
    IDC_DESKTOP_PROGRESS_TEXT = 30011,
    IDC_DESKTOP_PROGRESS_BAR = 30012,
    IDC_DESKTOP_PROGRESS_COUNT = 30013,
    IDD_DESKTOP_TEXT = 30002,
    IDC_DESKTOP_TEXT_PROMPT = 30021,
    IDC_DESKTOP_TEXT_EDIT = 30022,
    IDD_DESKTOP_MESSAGE = 30003,
    IDC_DESKTOP_MESSAGE_TEXT = 30031,
    IDC_DESKTOP_MESSAGE_EXTRA = 30032,
    IDD_DESKTOP_PROPERTIES = 30004,
};
