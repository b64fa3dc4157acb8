#include "platform/vcl/Toolbar97.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Registry.h"

#include <string_view>
#include <algorithm>

// ---- Tool windows ----

TCustomToolWindow97::TCustomToolWindow97(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 120, 26); }

TCustomToolWindow97::~TCustomToolWindow97()
{
    BeginDestroy();
    if (dockedTo_)
        dockedTo_->Detach(this);
}

void TCustomToolWindow97::SetDockedTo(TDock97* dock)
{
    if (dock == dockedTo_)
        return;
    if (dockedTo_)
        dockedTo_->Detach(this);
    dockedTo_ = dock;
    if (dock) {
        if (DockPos < 0)
            DockPos = 1 << 20; // the end of its row
        dock->Attach(this);
    } else {
        SetParent(nullptr);
    }
    Changed(chState);
    if (OnDockChanged && !Loading())
        OnDockChanged(this);
}

void TCustomToolWindow97::UserClose()
{
    SetVisible(false);
    if (OnClose)
        OnClose(this);
}

void TCustomToolWindow97::SetVisible(bool visible)
{
    if (visible == Visible())
        return;
    TCustomControl::SetVisible(visible);
    if (dockedTo_ && !Loading())
        dockedTo_->ArrangeToolbars();
    if (OnVisibleChanged && !Loading())
        OnVisibleChanged(this);
}

void TCustomToolWindow97::SetParentComponent(TComponent* parent)
{
    if (TDock97* d = dynamic_cast<TDock97*>(parent))
        SetDockedTo(d);
    else
        TCustomControl::SetParentComponent(parent);
}

void TCustomToolWindow97::Loaded()
{
    TCustomControl::Loaded();
    if (!pendingDock_.empty()) {
        TDock97* d = dynamic_cast<TDock97*>(Owner() ? Owner()->FindComponent(pendingDock_) : nullptr);
        if (!d)
            throw EReadError("Error reading " + Name() + ".DockedTo: " + pendingDock_ + " is no dock");
        pendingDock_.clear();
        SetDockedTo(d);
    }
    if (dockedTo_)
        dockedTo_->ArrangeToolbars();
}

bool TCustomToolWindow97::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "DockRow")
        DockRow = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "DockPos")
        DockPos = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "DockedTo")
        pendingDock_ = value.AsString();
    else if (std::string_view(name) == "FloatingLeft")
        FloatingPosition.X = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "FloatingTop")
        FloatingPosition.Y = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "CloseButton")
        CloseButton = value.AsBool();
    else if (std::string_view(name) == "CanDockLeftRight")
        CanDockLeftRight = value.AsBool();
    else if (std::string_view(name) == "OnClose")
        OnClose = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnRecreated")
        OnRecreated = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnDockChanged")
        OnDockChanged = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "OnVisibleChanged")
        OnVisibleChanged = EventOf<TNotifyEvent>(value);
    else if (std::string_view(name) == "DragHandleStyle" || std::string_view(name) == "FullSize" || std::string_view(name) == "UseLastDock" || std::string_view(name) == "DefaultDock" ||
             std::string_view(name) == "Resizable" || std::string_view(name) == "ShowCaption")
        ;
    else
        return TCustomControl::SetProperty(name, value);
    return true;
}

// ---- Docks ----

TDock97::TDock97(TComponent* owner) : TCustomControl(owner)
{
    SetAlign(alTop);
    SetBounds(0, 0, 200, 9);
}

TDock97::~TDock97()
{
    BeginDestroy();
    for (TCustomToolWindow97* t : bars_)
        t->dockedTo_ = nullptr;
    bars_.clear();
}

void TDock97::Attach(TCustomToolWindow97* t)
{
    if (std::find(bars_.begin(), bars_.end(), t) == bars_.end())
        bars_.push_back(t);
    if (t->Parent() != this)
        t->SetParent(this);
    if (!Loading() && !t->Loading())
        ArrangeToolbars();
}

void TDock97::Detach(TCustomToolWindow97* t)
{
    bars_.erase(std::remove(bars_.begin(), bars_.end(), t), bars_.end());
    if (!(ComponentState() & csDestroying))
        ArrangeToolbars();
}

std::vector<TCustomToolWindow97*> TDock97::ToolWindows() const
{
    std::vector<TCustomToolWindow97*> r = bars_;
    std::stable_sort(r.begin(), r.end(), [](const TCustomToolWindow97* a, const TCustomToolWindow97* b) {
        return a->DockRow != b->DockRow ? a->DockRow < b->DockRow : a->DockPos < b->DockPos;
    });
    return r;
}

void TDock97::ArrangeToolbars()
{
    const bool vertical = Position == dpLeft || Position == dpRight;
    int rowStart = 0, rowThickness = 0, cursor = 0, lastRow = -1, compactRow = -1;
    for (TCustomToolWindow97* t : ToolWindows()) {
        if (!t->Visible())
            continue;
        if (t->DockRow != lastRow) {
            rowStart += rowThickness;
            rowThickness = 0;
            cursor = 0;
            lastRow = t->DockRow;
            ++compactRow;
        }
        // Rows are numbered without gaps and positions follow each other without overlaps.
        t->DockRow = compactRow;
        t->DockPos = std::max(cursor, std::min(t->DockPos, 1 << 19));
        const int along = vertical ? t->Height() : t->Width();
        const int across = vertical ? t->Width() : t->Height();
        if (vertical)
            t->SetBounds(rowStart, t->DockPos, t->Width(), t->Height());
        else
            t->SetBounds(t->DockPos, rowStart, t->Width(), t->Height());
        cursor = t->DockPos + along;
        rowThickness = std::max(rowThickness, across);
    }
    const int thickness = rowStart + rowThickness;
    // An empty dock keeps a sliver so that a tool bar can be dropped on it.
    if (vertical)
        SetWidth(thickness ? thickness : 9);
    else
        SetHeight(thickness ? thickness : 9);
    Changed(chChildren);
}

bool TDock97::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Position") {
        const std::string& p = value.AsString();
        Position = p == "dpBottom" ? dpBottom : p == "dpLeft" ? dpLeft : p == "dpRight" ? dpRight : dpTop;
        SetAlign(Position == dpBottom ? alBottom : Position == dpLeft ? alLeft : Position == dpRight ? alRight : alTop);
    } else if (std::string_view(name) == "AllowDrag")
        AllowDrag = value.AsBool();
    else if (std::string_view(name) == "BackgroundTransparent" || std::string_view(name) == "LimitToOneRow" || std::string_view(name) == "FixAlign")
        ;
    else
        return TCustomControl::SetProperty(name, value);
    return true;
}

// ---- Buttons, separators ----

TToolbarButton97::TToolbarButton97(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TToolbarButton97::SetDown(bool down)
{
    if (down == down_)
        return;
    if (!down && GroupIndex != 0 && !AllowAllUp)
        return;
    down_ = down;
    if (down && GroupIndex != 0 && Parent())
        for (TControl* c : Parent()->Controls())
            if (TToolbarButton97* b = dynamic_cast<TToolbarButton97*>(c); b && b != this && b->GroupIndex == GroupIndex)
                b->down_ = false, b->Changed(chState);
    Changed(chState);
}

void TToolbarButton97::Click()
{
    if (!Enabled())
        return;
    if (GroupIndex != 0)
        SetDown(AllowAllUp ? !down_ : true);
    if (DropdownMenu && !OnClick) {
        const TPoint p = FormPos();
        DropdownMenu->Popup(p.X, p.Y + Height());
        return;
    }
    if (ActionLink.Action() && !OnClick) {
        ActionLink.Action()->Execute();
        return;
    }
    TGraphicControl::Click();
}

bool TToolbarButton97::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "GroupIndex")
        GroupIndex = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "AllowAllUp")
        AllowAllUp = value.AsBool();
    else if (std::string_view(name) == "Down")
        down_ = value.AsBool();
    else if (std::string_view(name) == "NumGlyphs")
        NumGlyphs = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "DropdownArrow")
        DropdownArrow = value.AsBool();
    else if (std::string_view(name) == "DisplayMode") {
        const std::string& m = value.AsString();
        DisplayMode = m == "dmBoth" ? dmBoth : m == "dmTextOnly" ? dmTextOnly : dmGlyphOnly;
    } else if (std::string_view(name) == "DropdownMenu")
        FixupLater(value.AsString(), [this](TComponent* c) {
            TPopupMenu* m = dynamic_cast<TPopupMenu*>(c);
            if (!m)
                throw EReadError(c->Name() + " is not a pop-up menu");
            DropdownMenu = m;
        });
    else if (std::string_view(name) == "Action")
        FixupLater(value.AsString(), [this](TComponent* c) {
            TBasicAction* a = dynamic_cast<TBasicAction*>(c);
            if (!a)
                throw EReadError(c->Name() + " is not an action");
            ActionLink.SetActionOf(*this, a);
        });
    else if (std::string_view(name) == "Glyph.Data" || std::string_view(name) == "ImageIndex" || std::string_view(name) == "Images" || std::string_view(name) == "Layout" || std::string_view(name) == "Flat")
        ;
    else
        return TGraphicControl::SetProperty(name, value);
    return true;
}

TToolbarSep97::TToolbarSep97(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 6, 22); }

bool TToolbarSep97::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Blank") {
        Blank = value.AsBool();
        return true;
    }
    if (std::string_view(name) == "SizeHorz" || std::string_view(name) == "SizeVert")
        return true;
    return TGraphicControl::SetProperty(name, value);
}

// ---- Placements in the registry ----

namespace {

void VclWriteDword(HKEY key, const char* name, int value)
{
    const DWORD v = static_cast<DWORD>(value);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

bool VclReadDword(HKEY key, const char* name, int& value)
{
    DWORD v = 0, type = 0, size = sizeof v;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof v)
        return false;
    value = static_cast<int>(v);
    return true;
}

void VclWriteString(HKEY key, const char* name, const std::string& value)
{
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
}

bool VclReadString(HKEY key, const char* name, std::string& value)
{
    char buf[256] = {};
    DWORD type = 0, size = sizeof buf - 1;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    value = std::string(buf, strnlen(buf, size));
    return true;
}

} // namespace

bool RegSaveToolbarPositions(TComponent& form, const std::string& key)
{
    bool ok = true;
    for (TComponent* c : form.Components()) {
        TCustomToolWindow97* t = dynamic_cast<TCustomToolWindow97*>(c);
        if (!t || t->Name().empty())
            continue;
        HKEY k = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, (key + "\\" + t->Name()).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                           nullptr) != ERROR_SUCCESS) {
            ok = false;
            continue;
        }
        VclWriteDword(k, "Visible", t->Visible() ? 1 : 0);
        VclWriteString(k, "DockedTo", t->DockedTo() ? t->DockedTo()->Name() : std::string());
        VclWriteDword(k, "DockRow", t->DockRow);
        VclWriteDword(k, "DockPos", t->DockPos);
        VclWriteDword(k, "FloatLeft", t->FloatingPosition.X);
        VclWriteDword(k, "FloatTop", t->FloatingPosition.Y);
        RegCloseKey(k);
    }
    return ok;
}

void RegLoadToolbarPositions(TComponent& form, const std::string& key)
{
    for (TComponent* c : form.Components()) {
        TCustomToolWindow97* t = dynamic_cast<TCustomToolWindow97*>(c);
        if (!t || t->Name().empty())
            continue;
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, (key + "\\" + t->Name()).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            continue;
        int v = 0;
        std::string dock;
        if (VclReadDword(k, "FloatLeft", v))
            t->FloatingPosition.X = v;
        if (VclReadDword(k, "FloatTop", v))
            t->FloatingPosition.Y = v;
        if (VclReadDword(k, "DockRow", v))
            t->DockRow = v;
        if (VclReadDword(k, "DockPos", v))
            t->DockPos = v;
        if (VclReadString(k, "DockedTo", dock)) {
            // A dock the form no longer has leaves the tool bar floating.
            t->SetDockedTo(dynamic_cast<TDock97*>(form.FindComponent(dock)));
            if (t->DockedTo())
                t->DockedTo()->ArrangeToolbars();
        }
        if (VclReadDword(k, "Visible", v))
            t->SetVisible(v != 0);
        RegCloseKey(k);
    }
}
