#pragma once
// CMainCoolBar: the rebar at the top of the main frame, as a model. It decides which toolbar bands
// exist and in which order (the application's toolbars, the layer and error-ellipse bars, one band
// per toolbar a subsystem contributes), which are visible, which a workspace shows (its default
// band list until the user leaves it, then the bands that were visible when it was left), and what
// its Toolbars menu and context menu list.
#include "engine/base/tString.h"
#include "desktop/shell/CoolBarScene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEllipseBar;
class CLayerBar;
class CToolBar;
class CWnd;
class tLayerComboSource;
struct NMHDR;

// What a subsystem contributes: its toolbar's band (a command in 33231..33250), the toolbar
// resource and the text number of the band's name.
struct tToolbarDescriptor {
    int bandId = 0;
    int resource = 0;
    int unused = 0;
    int nameText = 0;
};

class CMainCoolBar : public coolbar::Source {
public:
    CMainCoolBar();
    ~CMainCoolBar() override;

    // Band identifiers (they double as the commands that toggle the bands).
    static constexpr int kToolbarA = 33238, kStandard = 33233, kToolbarB = 33235, kLayerBar = 33234,
                         kEllipseBar = 33240, kToolbarC = 33239, kToolbarE = 33241, kToolbarD = 33237;
    static constexpr int kFirstBandCommand = 33231, kLastBandCommand = 33250;
    static constexpr int kCmdShowD = 34013, kCmdHideD = 34014, kCmdShowE = 34020, kCmdHideE = 34021;

    struct Band {
        int id = 0;
        int resource = 0;
        bool hidden = false;
    };
    struct MenuItem {
        int command = 0;
        std::string text;
        bool checked = false;
    };

    // Loads a toolbar resource; false stops the band creation. By default LoadBandToolbar, which
    // the bands then take their button images from; tests may put another loader here.
    std::function<bool(int resource)> loadToolbar;
    // Loads a band's tool bar from its resource (its buttons and, when the resource has a bitmap,
    // their images) and keeps it for the band; false when the resource is missing or broken.
    bool LoadBandToolbar(int resource);

    // Creates the toolbars and inserts the bands in order; the subsystems' toolbars come last, in the
    // order given (store order). False at the first failure; the bands inserted before it stay.
    bool OnCreateBands(const std::vector<tToolbarDescriptor>& contributed = {});

    // Makes the bars of the bands that carry controls (the layer bar and the error-ellipse bar,
    // when their bands exist) in the parent; false when one cannot be made. Their commands go to
    // the parent.
    // The layer bar works over the open project's layers, or over the given source.
    bool CreateBarWindows(CWnd* parent);
    bool CreateBarWindows(CWnd* parent, std::unique_ptr<tLayerComboSource> layers);
    CEllipseBar* EllipseBar() const { return ellipseBar_.get(); }
    CLayerBar* LayerBar() const { return layerBar_.get(); }

    // coolbar::Source: the visible bands for the front end (the layer bar follows the active
    // view first, as on idle); a pressed button sends its command to the parent.
    std::vector<coolbar::Band> DescribeBands() override;
    void PressBandButton(int band, int command) override;
    // The context menu (ContextMenu); a chosen entry's command goes to the parent.
    std::vector<coolbar::MenuEntry> ContextMenuEntries() override;
    void ChooseMenuCommand(int command) override;
    // Notifications 2273 and 2274 go to the error-ellipse bar; handled is false for others.
    long PassNotify(const NMHDR* block, bool& handled);

    const std::vector<Band>& Bands() const { return bands_; }
    bool BandExists(int id) const;
    bool BandVisible(int id) const;
    void ShowBand(int id, bool show);
    void ToggleBand(int id);
    // Check state of a band command (checked: the band exists and is visible).
    bool BandChecked(int id) const { return BandVisible(id); }

    // The Toolbars menu (resource 2007's first sub-menu): the eight application bands.
    static std::vector<MenuItem> ToolbarsMenu();
    // Appends the subsystem bands to a menu that has exactly eight items.
    void AppendSubsystemBands(std::vector<MenuItem>& menu) const;
    // The context menu: empty when no workspace is current; else the Toolbars menu with the
    // subsystem bands, checked by visibility, less the bands missing or not in the current
    // workspace's default list (when it has one).
    std::vector<MenuItem> ContextMenu() const;

    // Workspaces.
    void SaveWorkspaceBands(const tString& workspace);
    void RestoreWorkspaceBands(const tString& workspace);
    void ApplyDefaultBands(const tString& workspace);
    void ResetBands();

    // The standard toolbar's tooltip: the undo (57643) or redo (57644) description while a
    // document exists, else the text after the first line feed of the command's string; at most 79
    // characters.
    static tString StandardToolTipText(int command, bool document, const tString& undo, const tString& redo);

private:
    int Index(int id) const;
    void ApplyList(const std::vector<int>* list);
    // Shows or hides the bar windows by their bands.
    void SyncBarWindows();
    // The tool bar a band's buttons and images come from (null when none was loaded).
    const CToolBar* BandToolbar(const Band& band) const;

    std::vector<Band> bands_;
    std::vector<std::pair<int, int>> extras_;  // band id, name text
    std::map<int, std::unique_ptr<CToolBar>> toolbars_;  // by resource
    // The window the bars with controls live in: the frame's own bar list, which the front end
    // shows as tool bars, stays without them (they are painted as bands).
    std::unique_ptr<CWnd> host_;
    std::unique_ptr<CEllipseBar> ellipseBar_;
    std::unique_ptr<tLayerComboSource> layerSource_;
    std::unique_ptr<CLayerBar> layerBar_;
    CWnd* parent_ = nullptr;
};
