/*
 * Keeps the list of tool bar bands, answers a description of the visible ones for painting, and
 * sends chosen commands to the parent window. OnCreateBands must run first, because
 * CreateBarWindows makes the layer and ellipse windows only for bands that exist. The hidden flag
 * in each band decides what is shown; SyncBarWindows copies it to the two real windows, so code
 * that changes flags has to call it afterwards. DescribeBands reads those windows, the loaded
 * toolbars and the frame's command state into a fresh snapshot. The workspace methods save,
 * restore and reset the same flags.
 */
#include "desktop/shell/CMainCoolBar.h"

#include "framework/app/tDesktop.h"
#include "desktop/shell/CEllipseBar.h"
#include "desktop/shell/CLayerBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "desktop/shell/tListbarTexts.h"
#include "desktop/shell/tTolvarDoc.h"
#include "desktop/project/tDocumentCommands.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCoolStandardResource = 221;
constexpr size_t kCoolTipLimit = 79;  // 80 characters with the terminator

} // namespace

// Constructor and destructor are defined here because CLayerBar and CEllipseBar are complete types
// in this file, which destroying the owned bars requires.
CMainCoolBar::CMainCoolBar() = default;

CMainCoolBar::~CMainCoolBar() = default;

// A null source makes the other overload create the default tLayerComboSource.
bool CMainCoolBar::CreateBarWindows(CWnd* parent) { return CreateBarWindows(parent, nullptr); }

// Makes whichever of the two windows is still missing, so it can be called again. If the ellipse
// bar fails, a layer bar already made is kept and the next call tries only the ellipse bar.
bool CMainCoolBar::CreateBarWindows(CWnd* parent, std::unique_ptr<tLayerComboSource> layers)
{
    parent_ = parent;
    const bool layerBar = BandExists(kLayerBar) && !layerBar_, ellipseBar = BandExists(kEllipseBar) && !ellipseBar_;
    if (!layerBar && !ellipseBar) return true;
    if (!host_) {
        auto host = std::make_unique<CWnd>();
        // The host is created empty and without WS_VISIBLE. Its children have working window state
        // to query, but don't appear on the screen while it is hidden.
        if (!host->Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), parent, 0)) return false;
        host_ = std::move(host);
    }
    if (layerBar) {
        // The source is declared before the bar, so on a failed Create the bar, which refers to
        // it, is destroyed first.
        auto source = layers ? std::move(layers) : std::make_unique<tLayerComboSource>();
        auto bar = std::make_unique<CLayerBar>(*source);
        if (!bar->Create(host_.get())) return false;
        // The callback captures this object and reads parent_ when it runs, so it follows a later
        // change of parent.
        bar->Combo().sendCommand = [this](int command) {
            if (parent_ && parent_->m_hWnd) parent_->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
        };
        // A layer made unselectable takes its records out of the selection.
        bar->Combo().pruneSelection = [] {
            KodrinClient* client = tDesktop::Client();
            tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
            if (!current)
                return;
            // The pruning works on a copy, which is then set as the client's selection; the
            // current set isn't changed in place.
            tSelectionSet pruned(*current);
            pruned.RemoveUnselectableRecords();
            client->TheSelectionSet(pruned, 0);
        };
        bar->Combo().viewStatusChanged = [] { Kodrin::ViewStatusChanged(); };
        // Moving the pointer doesn't move the source itself, so the bar's reference stays valid.
        layerSource_ = std::move(source);
        layerBar_ = std::move(bar);
    }
    if (ellipseBar) {
        auto bar = std::make_unique<CEllipseBar>();
        if (!bar->Create(host_.get())) return false;
        ellipseBar_ = std::move(bar);
    }
    SyncBarWindows();
    return true;
}

// Keeps the toolbar under its resource number. Loading the same number again replaces the earlier
// one, and a failed load leaves the map untouched.
bool CMainCoolBar::LoadBandToolbar(int resource)
{
    auto bar = std::make_unique<CToolBar>();
    if (!bar->LoadToolBar(static_cast<UINT>(resource))) return false;
    toolbars_[resource] = std::move(bar);
    return true;
}

// Prefers the live window of the ellipse or layer band and falls back to the toolbar loaded for
// the band's resource. The pointer remains owned by this object; null means neither is there.
const CToolBar* CMainCoolBar::BandToolbar(const Band& band) const
{
    if (band.id == kEllipseBar && ellipseBar_ && ellipseBar_->m_hWnd) return ellipseBar_.get();
    if (band.id == kLayerBar && layerBar_ && layerBar_->m_hWnd) return layerBar_.get();
    auto it = toolbars_.find(band.resource);
    return it == toolbars_.end() ? nullptr : it->second.get();
}

// Builds the snapshot from scratch on each call. It isn't const because it first updates the two
// bar windows, so that the combo box, slider and button states read further down are current.
std::vector<coolbar::Band> CMainCoolBar::DescribeBands()
{
    if (layerBar_) layerBar_->OnIdleUpdate();
    auto* frame = dynamic_cast<CFrameWnd*>(parent_);
    if (frame && ellipseBar_ && ellipseBar_->m_hWnd)
        ellipseBar_->OnUpdateCmdUI(frame, FALSE);
    std::vector<coolbar::Band> out;
    for (const Band& b : bands_) {
        // Hidden bands are left out, so a position in the answer isn't a position in bands_; use
        // the id to find a band.
        if (b.hidden) continue;
        coolbar::Band band;
        band.id = b.id;
        // A subsystem's band is named by the text its descriptor gave.
        unsigned titleText = static_cast<unsigned>(b.id);
        for (const auto& [id, text] : extras_)
            if (id == b.id) titleText = static_cast<unsigned>(text);
        band.title = ListbarText(titleText).GetString();
        const CToolBar* toolbar = BandToolbar(b);
        if (const CToolBarRes* res = CUiResources::FindToolBar(static_cast<UINT>(b.resource)))
            for (UINT command : res->buttons) {
                coolbar::Button button;
                // Command 0 is a separator. It skips this block but is still added below as a
                // default button, which keeps the gaps in their places.
                if (command != 0) {
                    button.command = static_cast<int>(command);
                    // Enabled as the command's update says through the frame's route; a command
                    // nobody handles, or whose dialog is not there yet, shows greyed.
                    if (frame) {
                        CCmdUI ui(command);
                        ui.DoUpdate(frame, TRUE);
                        button.enabled = ui.m_bEnabled != FALSE;
                        // The timeline's display filters show pressed while their objects show.
                        button.checked = ui.m_nCheck != 0;
                    }
                    if (b.id == kStandard) {
                        // The standard toolbar's undo and redo buttons say what they would do.
                        const bool document = tTolvarDoc::TheDocument() != nullptr;
                        button.text = StandardToolTipText(static_cast<int>(command), document,
                                                          document ? project_commands::UndoMenuText() : tString(),
                                                          document ? project_commands::RedoMenuText() : tString())
                                          .GetString();
                    } else {
                        const std::string text = ListbarText(command).GetString();
                        const size_t feed = text.find('\n');
                        // Command texts have the form "long text\ntip", so "Open a file\nOpen"
                        // gives "Open". A text without a line feed is used whole, unlike in
                        // StandardToolTipText, which then answers an empty tip.
                        button.text = feed == std::string::npos ? text : text.substr(feed + 1);
                        // While a child frame is active its tool tip handler may say more.
                        if (frame && frame->m_hWnd && frame->GetActiveFrame() != frame) {
                            TOOLTIPTEXTA tip{};
                            tip.hdr.idFrom = command;
                            tip.hdr.code = TTN_NEEDTEXTA;
                            frame->SendMessage(WM_NOTIFY, command, reinterpret_cast<LPARAM>(&tip));
                            // The handler may have filled szText to its end, so the terminator is
                            // forced before the text is read as a string.
                            tip.szText[sizeof tip.szText - 1] = '\0';
                            // A handler can answer through lpszText or by writing into szText. An
                            // empty answer keeps the text found above.
                            const char* said = tip.lpszText ? tip.lpszText : tip.szText;
                            if (said[0])
                                button.text = said;
                        }
                    }
                    if (toolbar) {
                        const int index = toolbar->CommandToIndex(command);
                        // A command that the toolbar doesn't hold gets image -1.
                        const int image = index >= 0 ? toolbar->Buttons()[static_cast<size_t>(index)].image : -1;
                        button.image = toolbar->GetImageList().ImagePixels(image);
                        // The size is set only along with pixels, so a button without a picture
                        // keeps its default measures.
                        if (!button.image.empty()) {
                            button.imageWidth = toolbar->GetButtonSize().cx;
                            button.imageHeight = toolbar->GetButtonSize().cy;
                        }
                    }
                }
                band.buttons.push_back(button);
            }
        if (b.id == kLayerBar && layerBar_) {
            band.kind = coolbar::Band::Layers;
            CLayerComboBox& combo = layerBar_->Combo();
            // With nothing selected there is no item, and the band's combo text stays empty.
            if (const auto item = combo.GetItem(combo.GetCurSel())) band.comboText = item->text.GetString();
            band.comboEnabled = combo.Enabled();
            band.combo = combo.GetSafeHwnd();
        } else if (b.id == kEllipseBar && ellipseBar_ && ellipseBar_->m_hWnd) {
            band.kind = coolbar::Band::Ellipses;
            band.sliderPos = ellipseBar_->Slider().GetPos();
            band.sliderMax = ellipseBar_->Slider().GetRangeMax();
            band.editText = ellipseBar_->Edit().GetWindowTextString().GetString();
            band.controlsEnabled = ellipseBar_->Slider().IsWindowEnabled() != FALSE;
            // Replaces the enabled state found through the frame with that of the ellipse bar's
            // own buttons, which OnUpdateCmdUI refreshed at the start. Separators are passed over.
            for (coolbar::Button& button : band.buttons)
                if (button.command) button.enabled = ellipseBar_->IsButtonEnabled(ellipseBar_->CommandToIndex(static_cast<UINT>(button.command)));
        }
        out.push_back(std::move(band));
    }
    return out;
}

void CMainCoolBar::PressBandButton(int band, int command)
{
    // A press on a band that is hidden or doesn't exist is dropped.
    if (BandVisible(band)) ChooseMenuCommand(command);
}

std::vector<coolbar::MenuEntry> CMainCoolBar::ContextMenuEntries()
{
    std::vector<coolbar::MenuEntry> entries;
    for (const MenuItem& item : ContextMenu())
        entries.push_back(coolbar::MenuEntry{item.command, item.text, item.checked});
    return entries;
}

// A command of a band's button or of the bar's menu goes to the frame.
void CMainCoolBar::ChooseMenuCommand(int command)
{
    // Zero and negative numbers are not commands. SendMessage returns only after the frame has
    // handled the command, so bands and windows may have changed by then.
    if (command > 0 && parent_ && parent_->m_hWnd)
        parent_->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Passes the two notifications of the ellipse bar on to it. For other codes, a null block or a
// missing window, handled is false and the result 0, so the caller can tell "not mine" from a
// handler's own 0.
long CMainCoolBar::PassNotify(const NMHDR* block, bool& handled)
{
    handled = false;
    if (!block || !ellipseBar_ || !ellipseBar_->m_hWnd) return 0;
    if (block->code == CEllipseBar::kScaleChanged) {
        handled = true;
        return static_cast<long>(ellipseBar_->OnScaleChanged(block));
    }
    if (block->code == CEllipseBar::kTickChanged) {
        handled = true;
        return static_cast<long>(ellipseBar_->OnTickChanged(block));
    }
    return 0;
}

// Touches a window only when its visibility differs from the band's flag, so repeated calls cause
// no needless showing or hiding. Bars not made yet are skipped.
void CMainCoolBar::SyncBarWindows()
{
    auto sync = [this](CControlBar* bar, int band) {
        if (bar && bar->m_hWnd && (bar->IsVisible() != FALSE) != BandVisible(band))
            bar->ShowWindow(BandVisible(band) ? SW_SHOW : SW_HIDE);
    };
    sync(ellipseBar_.get(), kEllipseBar);
    sync(layerBar_.get(), kLayerBar);
}

// Answers the first band with the id, or -1; with a duplicate id the later band is never reached
// through here.
int CMainCoolBar::Index(int id) const
{
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].id == id) return static_cast<int>(i);
    return -1;
}

bool CMainCoolBar::BandExists(int id) const { return Index(id) >= 0; }

// An id without a band counts as not visible.
bool CMainCoolBar::BandVisible(int id) const
{
    const int i = Index(id);
    return i >= 0 && !bands_[static_cast<size_t>(i)].hidden;
}

// An unknown id changes no flag.
void CMainCoolBar::ToggleBand(int id)
{
    const int i = Index(id);
    if (i >= 0) bands_[static_cast<size_t>(i)].hidden = !bands_[static_cast<size_t>(i)].hidden;
    SyncBarWindows();
}

void CMainCoolBar::ShowBand(int id, bool show)
{
    // The existence test comes first because BandVisible can't tell a hidden band from a missing
    // one.
    if (BandExists(id) && BandVisible(id) != show) ToggleBand(id);
}

// Loads the toolbars and then adds the bands, stopping with false at the first toolbar that fails.
// Since the fixed toolbars are all loaded before the first insert, such a failure adds no band; a
// failing contributed one leaves those before it in place.
bool CMainCoolBar::OnCreateBands(const std::vector<tToolbarDescriptor>& contributed)
{
    const bool timeline = tDesktop::TimelineAllowed() != 0, adjust = tDesktop::NetAdjustAllowed() != 0;
    // A loadToolbar callback, when set, takes the place of LoadBandToolbar.
    auto load = [this](int resource) { return loadToolbar ? loadToolbar(resource) : LoadBandToolbar(resource); };
    // The toolbars are made in their own order; the bands below fix what the user sees.
    std::vector<int> made = {2014, kCoolStandardResource};
    if (timeline) made.insert(made.end(), {2011, 257});
    made.insert(made.end(), {31130, 101, 1446});
    if (adjust) made.push_back(2121);
    for (int resource : made)
        if (!load(resource)) return false;

    // The order of the inserts is the order in which DescribeBands lists the bands.
    auto insert = [this](int id, int resource) { bands_.push_back(Band{id, resource, false}); };
    insert(kToolbarA, 2014);
    insert(kStandard, kCoolStandardResource);
    insert(kToolbarB, 101);
    insert(kLayerBar, 1446);
    if (adjust) {
        insert(kEllipseBar, 2121);
        // Must follow the insert, as ToggleBand flips the flag of an existing band.
        ToggleBand(kEllipseBar);  // it starts hidden
    }
    insert(kToolbarC, 31130);
    if (timeline) {
        insert(kToolbarE, 257);
        insert(kToolbarD, 2011);
    }
    for (const tToolbarDescriptor& d : contributed) {
        // Only the low 16 bits of a descriptor's numbers count: 0x12345 becomes 0x2345. The id is
        // cut the same way for bands_ and extras_, so that DescribeBands can match the two.
        if (!load(d.resource & 0xFFFF)) return false;
        insert(d.bandId & 0xFFFF, d.resource & 0xFFFF);
        extras_.emplace_back(d.bandId & 0xFFFF, d.nameText & 0xFFFF);
    }
    return true;
}

// Lists the eight fixed bands whether or not they were created, all unchecked; ContextMenu sets
// the checks.
std::vector<CMainCoolBar::MenuItem> CMainCoolBar::ToolbarsMenu()
{
    std::vector<MenuItem> menu;
    for (int id : {kToolbarA, kStandard, kToolbarB, kLayerBar, kEllipseBar, kToolbarC, kToolbarE, kToolbarD})
        menu.push_back(MenuItem{id, ListbarText(static_cast<unsigned>(id)).GetString(), false});
    return menu;
}

void CMainCoolBar::AppendSubsystemBands(std::vector<MenuItem>& menu) const
{
    // Eight entries mean a menu fresh from ToolbarsMenu. Once subsystem bands have been added the
    // count is higher, so a second call can't add them twice. A new fixed band there needs this
    // number changed too.
    if (menu.size() != 8) return;
    for (const auto& [id, text] : extras_)
        menu.push_back(MenuItem{id, ListbarText(static_cast<unsigned>(text)).GetString(), false});
}

std::vector<CMainCoolBar::MenuItem> CMainCoolBar::ContextMenu() const
{
    const tString current = tDesktop::CurrentWorkspace();
    // Without a current workspace there is no menu.
    if (current.IsEmpty()) return {};
    std::vector<MenuItem> menu = ToolbarsMenu();
    AppendSubsystemBands(menu);
    for (MenuItem& item : menu)
        if (item.command > 0) item.checked = BandVisible(item.command);
    const tWorkspaceDescriptor* ws = tDesktop::Workspace(current);
    if (ws && !ws->DefaultBands.empty()) {
        // Runs from the end so that erasing an entry doesn't shift those still to be looked at.
        for (size_t i = menu.size(); i-- > 0;) {
            const int id = menu[i].command;
            if (id <= 0) continue;
            // The sign is ignored here but not in ApplyList. With defaults {5, -7, 0}, bands 5 and
            // 7 are both offered in the menu, yet only 5 is shown at the start. The 0 is an end
            // mark and matches no band.
            const bool listed = std::any_of(ws->DefaultBands.begin(), ws->DefaultBands.end(),
                                            [id](int b) { return b != 0 && std::abs(b) == id; });
            if (!BandExists(id) || !listed) menu.erase(menu.begin() + static_cast<long>(i));
        }
    }
    return menu;
}

void CMainCoolBar::SaveWorkspaceBands(const tString& workspace)
{
    if (workspace.IsEmpty()) return;
    tWorkspaceDescriptor* ws = tDesktop::Workspace(workspace);
    if (!ws) return;
    ws->SavedBands.clear();
    for (const Band& b : bands_)
        if (!b.hidden) ws->SavedBands.push_back(b.id);
    // The closing 0 keeps the list from being empty. A workspace saved with all bands hidden
    // becomes {0}, which RestoreWorkspaceBands can tell from an empty list, for which it takes the
    // defaults.
    ws->SavedBands.push_back(0);
}

// Shows exactly the bands in the saved list. An empty or unknown workspace name leaves the bands
// as they are.
void CMainCoolBar::RestoreWorkspaceBands(const tString& workspace)
{
    if (workspace.IsEmpty()) return;
    tWorkspaceDescriptor* ws = tDesktop::Workspace(workspace);
    if (!ws) return;
    if (ws->SavedBands.empty()) {
        ApplyDefaultBands(workspace);
        return;
    }
    for (Band& b : bands_) {
        const bool wanted = std::find(ws->SavedBands.begin(), ws->SavedBands.end(), b.id) != ws->SavedBands.end();
        if (b.hidden == wanted) b.hidden = !wanted;
    }
    SyncBarWindows();
}

// Shows the listed bands and hides the rest. A null or empty list shows every band, while {0}
// hides them all.
void CMainCoolBar::ApplyList(const std::vector<int>* list)
{
    for (Band& b : bands_) {
        bool wanted = true;
        if (list && !list->empty()) wanted = std::find(list->begin(), list->end(), b.id) != list->end();
        b.hidden = !wanted;
    }
    SyncBarWindows();
}

void CMainCoolBar::ApplyDefaultBands(const tString& workspace)
{
    const tWorkspaceDescriptor* ws = tDesktop::Workspace(workspace);
    // An unknown workspace passes null and so shows every band.
    ApplyList(ws ? &ws->DefaultBands : nullptr);
}

// Registers a plain workspace descriptor and leaves just the kStandard and kToolbarB bands
// visible, whatever was shown before.
void CMainCoolBar::ResetBands()
{
    tWorkspaceDescriptor standard;
    standard.DefaultBands = {kStandard, kToolbarB, 0};
    tDesktop::AddWorkspace(standard);
    ApplyList(&standard.DefaultBands);
}

// With a document open, commands 57643 and 57644 answer the given undo and redo texts. Other cases
// take the part of the command's text after the line feed, or an empty tip if it has none.
tString CMainCoolBar::StandardToolTipText(int command, bool document, const tString& undo, const tString& redo)
{
    std::string text;
    if (command == 57643 && document) {
        text = undo.GetString();
    } else if (command == 57644 && document) {
        text = redo.GetString();
    } else {
        const std::string s = ListbarText(static_cast<unsigned>(command)).GetString();
        const size_t feed = s.find('\n');
        if (feed != std::string::npos) text = s.substr(feed + 1);
    }
    // Cuts after the composed texts too, since an undo text can be of any length: 100 characters
    // become 79.
    if (text.size() > kCoolTipLimit) text.resize(kCoolTipLimit);
    return tString(text.c_str());
}
