/*
 * Fills a tool bar's combo box with the project's layers and turns clicks on their state images
 * into changes on the layers themselves. tLayerComboSource looks the layer library up afresh for
 * each request, so a closed project gives an empty list, a null layer or an empty name.
 * CLayerComboBox codes both states of a layer in one image number, changes the layer at once in
 * NextImage, and while the list is open puts the follow-up work off until OnCloseUp. CLayerBar
 * hosts the combo box, and its OnIdleUpdate must run regularly, since that is where a change of
 * view or of current layer is noticed.
 */
#include "desktop/shell/CLayerBar.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"

namespace {

tSurveyPlanView* layerActivePlanView() { return dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView()); }

bool layerPlanViewActive() { return layerActivePlanView() != nullptr; }

// The visibility bit of the active plan view's own port slot: visibility is per view.
std::uint16_t layerActivePortBit()
{
    // Without an active plan view the answer is 0, which callers read as "no visibility to test".
    const tSurveyPlanView* view = layerActivePlanView();
    return view ? view->PortBit() : 0;
}

constexpr DWORD kLayerClipSiblings = 0x04000000, kLayerClipChildren = 0x02000000;
constexpr DWORD kLayerBarStyle = WS_CHILD | WS_VISIBLE | kLayerClipSiblings | kLayerClipChildren | CBRS_ALIGN_TOP |
                                 CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
constexpr DWORD kLayerComboStyle = WS_CHILD | WS_VISIBLE | kLayerClipSiblings | kLayerClipChildren | WS_VSCROLL |
                                   WS_TABSTOP | CBS_DROPDOWNLIST | 0x0040 /* CBS_AUTOHSCROLL */ | CBS_SORT |
                                   0x0800 /* CBS_DISABLENOSCROLL */;
constexpr int kLayerComboPlace = 200, kLayerComboHeight = 250;
constexpr UINT kLayerComboLoad = 0x2000 /* LR_CREATEDIBSECTION */ | 0x0080 /* LR_VGACOLOR */ | 0x0002 /* LR_COLOR */;

} // namespace

std::vector<tLayerComboSource::Layer> tLayerComboSource::Layers() const
{
    std::vector<Layer> out;
    tLayerNameLib* lib = tLayerNameLib::Current();
    if (!lib) return out;
    // A name whose layer object is missing still gets an entry with a null layer, so users of the
    // list must test the pointer.
    for (tLayerNameLibIterator it(*lib); it.More(); it.Next()) out.push_back(Layer{it.Name(), lib->QuastelLayer(it.ID())});
    return out;
}

tMapLayer* tLayerComboSource::Find(const std::string& name) const
{
    tLayerNameLib* lib = tLayerNameLib::Current();
    if (!lib) return nullptr;
    // Handle 0 means that the library doesn't know the name.
    const std::int32_t id = lib->Handle(name);
    return id ? lib->QuastelLayer(id) : nullptr;
}

std::string tLayerComboSource::CurrentName() const
{
    tLayerNameLib* lib = tLayerNameLib::Current();
    if (!lib) return std::string();
    // The current layer is kept as a library handle in the default value of field type 19, not in
    // this class, so it has to be turned back into a name here.
    return lib->Name(static_cast<std::int32_t>(TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong()));
}

void tLayerComboSource::SetCurrent(const std::string& name)
{
    tLayerNameLib* lib = tLayerNameLib::Current();
    if (!lib) return;
    const std::int32_t id = lib->Handle(name);
    // An unknown name leaves the current layer as it was.
    if (id) TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong(id);
}

CLayerComboBox::CLayerComboBox(tLayerComboSource& source) : source_(source)
{
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        // The subscription holds a bare pointer to this object, so the destructor has to take it
        // back with the same pair of object and callback.
        client->SystemEventPublisher().Subscribe(this, &CLayerComboBox::SystemEventCallback);
        subscribed_ = true;
    }
}

CLayerComboBox::~CLayerComboBox()
{
    if (subscribed_)
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->SystemEventPublisher().Unsubscribe(this, &CLayerComboBox::SystemEventCallback);
}

void CLayerComboBox::SystemEventCallback(void* combo, tSystemEvent* event)
{
    // The publisher hands back the pointer given to Subscribe, which is what makes this cast
    // valid.
    if (event) static_cast<CLayerComboBox*>(combo)->OnSystemEvent(event->code);
}

// Rebuilds the list from the source and selects the current layer again. An image number stands
// for both states: 0 visible and selectable, 2 visible only, 4 neither, 6 selectable only. The
// number goes to the first column and the next one to the second.
void CLayerComboBox::FillList()
{
    ResetContent();
    const std::uint16_t bit = layerActivePortBit();
    for (const tLayerComboSource::Layer& l : source_.Layers()) {
        int image = (!l.layer || l.layer->Selectable()) ? 0 : 2;
        // With bit 0, when no plan view is active, this test is skipped and the layer counts as
        // visible. Example: an unselectable layer starts at 2, its port bit is clear, so it
        // becomes 4 and is inserted with images 4 and 5.
        if (bit && l.layer && !(l.layer->PortVisibility() & bit)) image = image == 2 ? 4 : 6;
        InsertItem(-1, l.name.c_str(), image, image + 1);
    }
    // If the current layer isn't in the list the first item is selected, and in an empty list
    // none.
    if (SelectString(-1, source_.CurrentName().c_str()) == kError) SetCurSel(GetCount() > 0 ? 0 : -1);
    visibilityChanged_ = selectabilityChanged_ = false;
}

tMapLayer* CLayerComboBox::LayerOf(int item)
{
    // Item -1 is the selection field, which stands for the current layer and not for a row of the
    // list.
    if (item == -1) return source_.Find(source_.CurrentName());
    const std::optional<Item> it = GetItem(item);
    return it ? source_.Find(it->text.GetString()) : nullptr;
}

// Answers the image that follows a click, or -1 for an image number it doesn't know, and applies
// the new state to the layer. Column 1 swaps 0 with 2 and 4 with 6, so visibility stays; the other
// column swaps 0 with 6 and 2 with 4, so selectability stays. Example: image 4 clicked in column 0
// gives 2, and the layer is shown but remains unselectable.
int CLayerComboBox::NextImage(int image, int item, int column)
{
    int answer = -1;
    bool visibility = false;
    bool show = false;
    if (column == 1) {
        switch (image) {
        case 0: answer = 2; break;
        case 2: answer = 0; break;
        case 4: answer = 6; break;
        case 6: answer = 4; break;
        default: break;
        }
    } else {
        visibility = true;
        switch (image) {
        case 0: answer = 6; break;
        case 2: answer = 4; break;
        case 4: answer = 2; show = true; break;
        case 6: answer = 0; show = true; break;
        default: break;
        }
    }
    if (answer != -1) {
        // LayerOf gives null for a row or name that can't be found, hence the layer tests below.
        tMapLayer* layer = LayerOf(item);
        // The selection field is the current layer; with the list closed the change shows at once.
        const bool atOnce = item == -1 && !Dropped();
        const bool plan = layerPlanViewActive();
        if (visibility) {
            if (plan && layer) {
                layer->SetPortVisibility(show, layerActivePortBit());
                if (atOnce) {
                    // The callbacks are optional; calling an empty std::function would throw.
                    if (sendCommand) sendCommand(kRedrawCommand);
                } else {
                    // Several clicks in the open list set the same flag, so they cost one redraw
                    // when it closes.
                    visibilityChanged_ = true;
                }
            }
        } else {
            // Images 0 and 6 are the two selectable states.
            if (layer) layer->Selectable(answer == 0 || answer == 6);
            if (plan) {
                if (atOnce) {
                    if (pruneSelection) pruneSelection();
                } else {
                    selectabilityChanged_ = true;
                }
            }
        }
    }
    if (viewStatusChanged) viewStatusChanged();
    return answer;
}

// Carries out what NextImage put off while the list was open. Each flag is cleared once its work
// is done, so a second closing without new clicks does nothing.
void CLayerComboBox::OnCloseUp()
{
    if (visibilityChanged_) {
        if (sendCommand) sendCommand(kRedrawCommand);
        visibilityChanged_ = false;
    }
    if (selectabilityChanged_ && layerPlanViewActive()) {
        if (pruneSelection) pruneSelection();
        selectabilityChanged_ = false;
    }
}

void CLayerComboBox::OnSelEndOk()
{
    if (const std::optional<Item> it = GetItem(GetCurSel())) source_.SetCurrent(it->text.GetString());
}

void CLayerComboBox::OnSystemEvent(int code)
{
    if (code == 16) FillList();
}

// Both the combo box and the bar keep a reference to the source, so the source must outlive the
// bar.
CLayerBar::CLayerBar(tLayerComboSource& source) : combo_(source), source_(source) {}

BOOL CLayerBar::Create(CWnd* parent)
{
    if (!CreateEx(parent, kFlat, kLayerBarStyle, CRect(0, 0, 0, 0), kBarId) || !LoadToolBar(kResource)) return FALSE;

    // Two separators after the buttons: a gap, then the place of the combo box.
    const int n = GetCount();
    // SetButtons replaces the whole row, so the loaded ids are collected first and handed back
    // with the two separators behind them.
    std::vector<UINT> ids;
    for (int i = 0; i < n; ++i) ids.push_back(GetItemID(i));
    ids.insert(ids.end(), 2, ID_SEPARATOR);
    if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
    SetButtonInfo(n, ID_SEPARATOR, TBBS_SEPARATOR, 12);
    // With n loaded buttons the gap has index n and the combo box's place n + 1. That separator is
    // 200 pixels wide and carries the combo box's id.
    SetButtonInfo(n + 1, CLayerComboBox::kComboId, TBBS_SEPARATOR, kLayerComboPlace);

    CRect rect;
    GetItemRect(n + 1, &rect);
    // The height given to a drop-down combo box includes its opened list, so the rectangle reaches
    // below the bar: a top of 3 gives a bottom of 253.
    rect.bottom = rect.top + kLayerComboHeight;
    if (!combo_.Create(kLayerComboStyle, rect, this, CLayerComboBox::kComboId, 2, CLayerComboBox::kBitmap,
                       CLayerComboBox::kFirstTip, RGB(255, 255, 255), kLayerComboLoad, 16, 21, 0))
        return FALSE;
    // The combo box stays disabled until OnIdleUpdate finds an active view.
    EnableCombo(false);
    return TRUE;
}

CSize CLayerBar::CalcDynamicLayout(int length, DWORD mode)
{
    CSize size = CCoolToolBar::CalcDynamicLayout(length, mode);
    size.cx += kLayerComboPlace + GetSystemMetrics(SM_CXVSCROLL);
    return size;
}

void CLayerBar::EnableCombo(bool enable)
{
    // Does nothing before the combo box has its window.
    if (combo_.m_hWnd) combo_.EnableWindow(enable ? TRUE : FALSE);
}

BOOL CLayerBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The combo box taking the focus makes the views' mouse tool the plain one.
    if (LOWORD(wParam) == CLayerComboBox::kComboId && HIWORD(wParam) == CBN_SETFOCUS) {
        tDesktop::ActiveMouseTool(0);
        return TRUE;
    }
    // A layer chosen in the list becomes the current layer.
    if (LOWORD(wParam) == CLayerComboBox::kComboId && HIWORD(wParam) == CBN_SELENDOK) {
        combo_.OnSelEndOk();
        return TRUE;
    }
    return CCoolToolBar::OnCommand(wParam, lParam);
}

LRESULT CLayerBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // TRUE tells the framework that help was given; FALSE lets it go on looking. The topic number
    // is 0x50000 + 167 = 0x500A7.
    if (message == WM_COMMANDHELP) {
        if (combo_.m_hWnd && CWnd::GetFocus() == &combo_ &&
            tTolvarApp::ContextHelp(kHelpBase + CLayerComboBox::kComboId))
            return TRUE;
        return FALSE;
    }
    return CCoolToolBar::WindowProc(message, wParam, lParam);
}

// Brings the combo box in line with the active view and the current layer. It is cheap to call
// often: the list is refilled only when the view or the layer's name differs from the one
// remembered.
void CLayerBar::OnIdleUpdate()
{
    tDataView* active = tDataView::ActiveView();
    if (!active) {
        EnableCombo(false);
        combo_.SetCurSel(-1);  // no text in the selection field
        return;
    }
    if (active != view_) {
        // Visibility is per view: another view refills the list.
        view_ = active;
        combo_.FillList();
    }
    EnableCombo(true);
    const std::string name = source_.CurrentName();
    if (name.empty()) {
        combo_.SetCurSel(0);
    } else if (tString(name.c_str()).CompareNoCase(shown_.c_str()) != 0) {
        combo_.FillList();
        combo_.SelectString(-1, name.c_str());
        shown_ = name;
    }
}
