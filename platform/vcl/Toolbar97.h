#pragma once
// Docks and dockable tool bars: a dock along one side of a form holds tool bars in rows; a tool
// bar is docked (its dock, row and position in the row) or floating (its own small window at a
// screen position), and may be hidden. Placements are saved and loaded under a registry key.
#include "platform/vcl/ExtCtrls.h"

class TDock97;
class TPopupMenu;

enum TDockPosition { dpTop, dpBottom, dpLeft, dpRight };

class TCustomToolWindow97 : public TCustomControl {
    VCL_CLASS(TCustomToolWindow97)
public:
    explicit TCustomToolWindow97(TComponent* owner);
    ~TCustomToolWindow97() override;
    TDock97* DockedTo() const { return dockedTo_; }
    // Docks into the dock (at the end of its row), or floats when null.
    void SetDockedTo(TDock97* dock);
    int DockRow = 0;
    int DockPos = -1;
    bool Floating() const { return dockedTo_ == nullptr; }
    TPoint FloatingPosition{100, 100};
    bool CloseButton = true;
    bool CanDockLeftRight = true;
    TNotifyEvent OnClose;
    TNotifyEvent OnRecreated;
    TNotifyEvent OnDockChanged;
    TNotifyEvent OnVisibleChanged;
    // The user closes a floating tool bar: hidden, then OnClose.
    void UserClose();
    void SetVisible(bool visible) override;
    void SetParentComponent(TComponent* parent) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

private:
    TDock97* dockedTo_ = nullptr;
    std::string pendingDock_;
    friend class TDock97;
};

class TToolbar97 : public TCustomToolWindow97 {
    VCL_CLASS(TToolbar97)
public:
    using TCustomToolWindow97::TCustomToolWindow97;
};

class TDock97 : public TCustomControl {
    VCL_CLASS(TDock97)
public:
    explicit TDock97(TComponent* owner);
    ~TDock97() override;
    TDockPosition Position = dpTop;
    bool AllowDrag = true;
    // The tool bars docked here, by row then position.
    std::vector<TCustomToolWindow97*> ToolWindows() const;
    // Lays the docked tool bars out in their rows and sizes the dock to them.
    void ArrangeToolbars();
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    friend class TCustomToolWindow97;
    void Attach(TCustomToolWindow97* t);
    void Detach(TCustomToolWindow97* t);
    std::vector<TCustomToolWindow97*> bars_;
};

enum TButtonDisplayMode { dmBoth, dmGlyphOnly, dmTextOnly };

class TToolbarButton97 : public TGraphicControl {
    VCL_CLASS(TToolbarButton97)
public:
    explicit TToolbarButton97(TComponent* owner);
    TActionLink ActionLink;
    int GroupIndex = 0;
    bool AllowAllUp = false;
    bool Down() const { return down_; }
    void SetDown(bool down);
    TBitmap Glyph;
    int NumGlyphs = 1;
    TButtonDisplayMode DisplayMode = dmGlyphOnly;
    TPopupMenu* DropdownMenu = nullptr;
    bool DropdownArrow = true;
    void Click() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    bool down_ = false;
};

class TToolbarSep97 : public TGraphicControl {
    VCL_CLASS(TToolbarSep97)
public:
    explicit TToolbarSep97(TComponent* owner);
    bool Blank = false;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TEdit97 : public TCustomEdit {
    VCL_CLASS(TEdit97)
public:
    using TCustomEdit::TCustomEdit;
};

// Writes each tool bar's placement of the form (visible, dock, row, position, floating position)
// under key\<tool bar name> in the user hive; answers false when the key could not be written.
bool RegSaveToolbarPositions(TComponent& form, const std::string& key);
// Reads them back; a tool bar without saved values keeps its place.
void RegLoadToolbarPositions(TComponent& form, const std::string& key);
