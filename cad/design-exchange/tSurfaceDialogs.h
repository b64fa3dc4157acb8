#pragma once
// The terrain surface dialogs: open one of the link's surfaces and add data to it (template 2068),
// or name a new surface and have the link build it (template 2082). Both choose a point source
// and three line-work groups (break lines, omit boundaries, include boundaries), each from a saved
// selection set or a layer.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

#include <cstdint>
#include <vector>

namespace surfacedialog {
constexpr int kName = 1442, kSendPoints = 1480, kCurrentSelection = 1436, kAllPoints = 1479, kStoredSet = 1437,
              kPointSets = 1435, kLatestSet = 1441, kOptions = 1270;
// A line-work group: its check box, its two choices and their lists.
struct Group {
    int check, setChoice, layerChoice, setList, layerList;
};
constexpr Group kBreaklines{1472, 1438, 1468, 1114, 1469};
constexpr Group kOmitBoundaries{1439, 1473, 1474, 1115, 1475};
constexpr Group kIncludeBoundaries{1440, 1476, 1477, 1116, 1478};
} // namespace surfacedialog

// What both dialogs share: the group rules, the point source rule and the sources they give.
class tSurfaceDialogBase : public tDialog {
public:
    tSurfaceDialogBase(UINT templateID, CWnd* parent) : tDialog(templateID, parent) {}

    // Enables the control exactly while the button is checked.
    void EnableByCheck(int button, int control);
    void PointSourceRule() { EnableByCheck(surfacedialog::kStoredSet, surfacedialog::kPointSets); }
    void RadioRule(const surfacedialog::Group& g);
    void UpdateGroupControls(const surfacedialog::Group& g);
    // The line-work source code of a group: a saved set's id, a layer's id negated, or 0.
    std::int32_t GroupSource(const surfacedialog::Group& g);
    // The saved set of the points when that is the point source, else 0.
    std::int32_t PointSetID() const;
    void OnOptions();
    void OnSelectionSetChanged();
    void OnGroup1() { UpdateGroupControls(surfacedialog::kBreaklines); }
    void OnGroup2() { UpdateGroupControls(surfacedialog::kOmitBoundaries); }
    void OnGroup3() { UpdateGroupControls(surfacedialog::kIncludeBoundaries); }
    void OnRadio1() { RadioRule(surfacedialog::kBreaklines); }
    void OnRadio2() { RadioRule(surfacedialog::kOmitBoundaries); }
    void OnRadio3() { RadioRule(surfacedialog::kIncludeBoundaries); }
    void OnPointSource() { PointSourceRule(); }
    // Nonzero when the dialog may close.
    virtual int Run() = 0;
    // Runs the dialog's work under the wait cursor; remembers the choices and closes on success.
    void OnOK() override;

    DECLARE_MESSAGE_MAP()

protected:
    bool Checked(int id);
    // Disables the point choices the project cannot offer (the current selection when it is
    // empty, the saved sets when there are none); the count of the three still offered.
    int OfferablePointChoices();
    void FillLists();
    // Restores the remembered latest set and offers the set chosen last.
    void OfferPointSet();
    void Remember();

    tString name_;
    tString latest_;
    int source_ = 0;
    tString pointSet_;
};

class tOpenSurfaceDialog : public tSurfaceDialogBase {
public:
    enum { IDD = 2068 };
    explicit tOpenSurfaceDialog(CWnd* parent = nullptr);

    // Lists the link's surfaces (the link is started only when the exchange folder holds a
    // surface file); nonzero when there is none.
    int LoadSurfaces();
    int Run() override;
    int IsSurfaceEditable(const tString& name) const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPointsClicked();
    void OnSurfaceChanged();

    const tArrayOfStrings& Surfaces() const { return surfaces_; }

    DECLARE_MESSAGE_MAP()

private:
    CComboBox names_;
    int initialised_ = 0;
    tArrayOfStrings surfaces_;
    std::vector<int> editable_;
};

class tNewSurfaceDialog : public tSurfaceDialogBase {
public:
    enum { IDD = 2082 };
    explicit tNewSurfaceDialog(CWnd* parent = nullptr);

    int Run() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()

private:
    int breaklines_ = 0, omit_ = 0, include_ = 0;
};

// The CAD commands of the terrain model link and the road points export.
void InstallDesignExchangeCommands();
