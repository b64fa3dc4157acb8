#pragma once
// The program's picture (the globe with the world map, the program's name and what it is for): the
// splash window over the main window while the program starts, which the map view destroys after
// its first drawing, and the About dialog.
#include "platform/mfc/Dialog.h"

#include <functional>
#include <utility>

namespace drummel {
class CWorldMap;
}

// The world map to show on the globe, asked for at each drawing; null (or no function): the globe
// without it.
using SplashMapSource = std::function<drummel::CWorldMap*()>;

// The picture, drawn into the dialog's custom control.
class CSplashPicture : public CWnd {
public:
    explicit CSplashPicture(SplashMapSource map) : map_(std::move(map)) {}
    void OnPaint();
    // The front end tells the area's size in pixels; until then it is the window's.
    void OnSize(UINT type, int cx, int cy);
    // Draws the picture into a rectangle of any size.
    void Draw(CDC& dc, const CRect& area);

protected:
    SplashMapSource map_;
    CSize size_{0, 0};
    DECLARE_MESSAGE_MAP()
};

class CSplashWnd : public CDialog {
public:
    enum : int { kWidth = 521, kHeight = 317 };
    explicit CSplashWnd(SplashMapSource map);
    ~CSplashWnd() override;
    // Creates the window over the owner, 521 x 317 pixels centred on the screen, shows and paints it;
    // false when it cannot be made (the program starts without it).
    bool Create(CWnd* owner);

protected:
    BOOL OnInitDialog() override;
    // The splash has no buttons: Esc and Enter leave it alone.
    void OnOK() override {}
    void OnCancel() override {}
    CSplashPicture picture_;
};

// Help > About: the picture over the whole dialog, 527 x 340 pixels centred on the screen.
class CAboutDialog : public CDialog {
public:
    enum : int { kWidth = 527, kHeight = 340 };
    CAboutDialog();

protected:
    BOOL OnInitDialog() override;
    CSplashPicture picture_;
};
