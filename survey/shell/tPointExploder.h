#pragma once
// The explode points dialog (template 2120): the user picks how the selected points are split
// (by source file, one point per observation, or the global and grid sides apart, the global one
// optionally renamed with a suffix), may preview how many points that gives, and confirms. OK
// explodes every selected point in one undo step, recomputes the project and makes the old and new
// points the current selection.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"

class tSelectionSet;

class tPointExploder : public tDialog {
    DECLARE_DYNAMIC(tPointExploder)
public:
    enum { IDD = 2120 };
    // Controls of the template.
    enum {
        kBySource = 1415,
        kPerObservation = 1416,
        kGlobalGrid = 1417,
        kSuffixCheck = 1848,
        kSuffix = 1077,
        kDetails = 1461,
        kPreview = 1847,
    };
    // Texts.
    enum : unsigned {
        kDefaultSuffixText = 2257,
        kHideDetailsText = 2256,
        kUndoText = 2168,
        kNothingToSplitText = 50363,
        kSplitCountText = 50364,
    };

    // Runs the dialog modally over the project's current selection set.
    static void ExplodePoints();

    tPointExploder(tSelectionSet* selection, CWnd* parent = nullptr);
    ~tPointExploder() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // 0 by source reference, 1 one point per observation, 2 global and grid apart.
    int Mode() const;
    void OnMode();
    void OnDetails();
    void OnSuffixCheck();
    bool DetailsShown() const { return m_detailsShown != 0; }

    int CountSelectedPoints() const;
    int CountAfterExplode() const;

private:
    void UpdateControls();
    void ShowDetails();
    void UpdatePreview();
    // Explodes the selection's points into the result set (old and new points).
    void ExplodeSelection(tSelectionSet& result);

    tSelectionSet* m_selection;
    int m_detailsShown = 0;
    tString m_savedButtonText;

    DECLARE_MESSAGE_MAP()
};
