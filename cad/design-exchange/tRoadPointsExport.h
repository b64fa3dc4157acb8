#pragma once
// Survey points to the road link program: the road points dialog (template 1391) chooses the
// points, the writer puts them into the road points file "ROADPTS" of the exchange folder (one line
// "north,east,elevation,name" a point, in the zone's orientation, in metres), and the road link
// program is asked to execute on the project.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

#include <functional>

class tLinkPointIterator;

class tRoadPointsWriter {
public:
    explicit tRoadPointsWriter(tLinkPointIterator* points) : points_(points) {}
    // 1 when the file was written whole; otherwise the user was told why (202, 203 or 204) and an
    // earlier file is kept.
    int WritePointsFile();
    // The file's path in the exchange folder.
    static tString PointsFile();
    // A test's way to make a line's write fail (as on a full disk).
    static std::function<bool()>& WriteFault();

private:
    tLinkPointIterator* points_;
};

class tRoadPointsDialog : public tDialog {
public:
    enum { IDD = 1391 };
    static constexpr int kCurrentSelection = 1436, kStoredSet = 1437, kAllPoints = 1479, kSets = 1435,
                         kLatestSet = 1443;

    explicit tRoadPointsDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSourceChoiceClicked();
    // Nonzero when the dialog may close.
    int SendPoints();

    CComboBox& Sets() { return sets_; }
    int Source() const { return source_; }

    DECLARE_MESSAGE_MAP()

private:
    CButton current_, stored_, all_;
    CComboBox sets_;
    tString latest_;
    int source_ = 0;
    tString setName_;
};

// Chooses the entry of a saved selection set list the dialog offers: the set used last (the
// control's saved value) while no newer set was saved since, else the newest set.
void ChooseOfferedSet(tDialog& dialog, CComboBox& sets, CWnd& latest);
