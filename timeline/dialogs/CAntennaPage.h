#pragma once
// The antenna set-up page of the occupation sheet: the measured height, the antenna type and the
// height measurement method of the edited occupations, applied to this occupation, to it and the
// later ones of its receiver file, or to all of that file's occupations. Types and methods come
// from the antenna catalogue's group of the occupation: "RINEX" for an occupation imported from a
// RINEX file, else the project's antenna group.
//
// The height is read as a number in the user's decimal punctuation; any other text is refused
// with a beep, nothing is written and the page stays open.
#include "platform/mfc/Collections.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"

#include <string>
#include "timeline/dialogs/TimelineDialogs.h"

class Cvantobj;
class Cvoccobj;
class CTimelineDoc;

class CAntennaPage : public CPropertyPage {
public:
    enum : UINT {
        IDD = 31235, kHelpContext = 26, kUndoAction = 50000, kNoMethodText = 32471,
        kHeight = 32095, kTypeList = 32096, kMethodList = 32025,
        kScopeThis = 32097, kScopeLater = 32098, kScopeAll = 32099,
    };
    explicit CAntennaPage(Cvantobj* antenna);
    // The editing controls and OK enabled unless a semi-modal activity runs.
    void EnableEditing();

    // The occupations the sheet edits (Cvoccobj, not owned); the current antenna's is among them.
    void SetOccupations(CObList* occupations) { m_pOccupations = occupations; }
    // The sheet stepped to another occupation.
    void SetAntenna(Cvantobj* antenna);
    // The values the other occupations do not share become empty (height) or none (type and
    // method; a differing method alone clears the method).
    void MergeOccupations();
    void RefreshControls();
    // 0 the first entry, k + 1 the entry of method k, -1 none.
    void SelectMethod(int value);
    // The method list of the selected type; with default the type's default method (or the first
    // entry while the measurement type is 1) is selected.
    void FillMethods(bool withDefault);
    // The group the lists come from.
    std::string AntennaGroup() const;
    // Writes the set-up within one undo step when the page was modified. False (a beep, nothing
    // written) when the height text is not a number.
    bool ApplyAntenna();
    // Reads the height text in the user's decimal punctuation; an empty text reads as "unchanged".
    static bool ReadHeight(const CString& text, bool* empty, double* value);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Applies; a refused height keeps the page open.
    void OnOK() override;
    // Closes the sheet.
    void OnCancel() override;
    // The edited occupations selected again, the controls reloaded.
    BOOL OnSetActive() override;
    void OnHelp();
    void OnModified() { m_bModified = 1; }
    void OnTypeChange();

    CComboBox m_typeList;
    CComboBox m_methodList;
    CString m_strHeight;
    int m_nMethod = -1;
    // The method value the page showed first: the project keeps the measurement type and the
    // method in one field, so a method left as shown is not written again.
    int m_nShownMethod = -1;
    short m_nAntType = -1;
    int m_nMeasType = 1;
    Cvantobj* m_pAntenna = nullptr;
    CTimelineDoc* m_pDoc = nullptr;
    CObList* m_pOccupations = nullptr;
    int m_bShown = 0;
    int m_bModified = 0;

private:
    void LoadFromAntenna();
    int OccupationCount() const;
    // The editing controls follow each start and end of a semi-modal activity.
    tSemiModalFollower m_semiModal{[this] {
        if (GetSafeHwnd()) EnableEditing();
    }};
    DECLARE_MESSAGE_MAP()
};
