#pragma once
// The template wizard: 25 pages that describe a foreign grid file as a grid import template. The
// Grid Import dialog makes the pages for a new template or an edited one, runs them one after
// another with a back stack, and writes the template when the user finishes.
//
// The template itself is the wizard's `tmpl`; each page reads and writes its part of it. Pages keep
// their own edit texts between visits, so a text that does not read is still there when the user
// comes back.
#include "gridtool/import/GridImportTemplate.h"
#include "platform/mfc/Dialog.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CTemplateWizard;

// What every page shares: Back, Next and Finish take the controls into the page and close it with
// their own id, Cancel closes it without taking them. CheckPage tells whether the page's settings are
// complete and valid and, while the page is open, enables Next accordingly.
class CTemplateWizardPage : public CDialog {
public:
    CTemplateWizardPage(UINT templateId, CTemplateWizard& wizard);
    virtual bool CheckPage() = 0;
    bool IsOpen() const { return m_hWnd != nullptr; }

    void OnBack() { Leave(1046); }
    void OnNext() { Leave(202); }
    void OnFinish() { Leave(1049); }

protected:
    void Leave(int id);
    void EnableNext(bool on);
    // Finish is enabled exactly when the whole wizard is complete.
    void ApplyFinishRule();
    // The common reaction to a change: take the controls, check the page, then the wizard.
    void Changed();
    void Enable(int id, bool on);
    void Show(int id, bool on);
    void SetBoxText(int id, const std::string& text);
    drummel::GridImportTemplate& Tmpl();
    const drummel::GridImportTemplate& Tmpl() const;

    CTemplateWizard& wizard_;
    // Set while the page writes its boxes on opening: their change notices wait until every box
    // holds its value, so no check reads a box that is still empty.
    bool opening_ = false;
    DECLARE_MESSAGE_MAP()
};

// State 0, dialog 111: the template's description.
class CTemplateDescriptionPage : public CTemplateWizardPage {
public:
    explicit CTemplateDescriptionPage(CTemplateWizard& wizard) : CTemplateWizardPage(111, wizard) {}
    bool CheckPage() override;
    void OnChangeDescription();
    CString description;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// State 1, dialog 113: whether the grid is based on the WGS84 ellipsoid.
class CDatumBasisPage : public CTemplateWizardPage {
public:
    explicit CDatumBasisPage(CTemplateWizard& wizard) : CTemplateWizardPage(113, wizard) {}
    bool CheckPage() override { return true; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// State 2, dialog 114: the interpolation method of the grids made.
class CTemplateInterpolationPage : public CTemplateWizardPage {
public:
    explicit CTemplateInterpolationPage(CTemplateWizard& wizard) : CTemplateWizardPage(114, wizard) {}
    bool CheckPage() override { return true; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// State 3, dialog 172: text or binary file.
class CFileTypePage : public CTemplateWizardPage {
public:
    explicit CFileTypePage(CTemplateWizard& wizard) : CTemplateWizardPage(172, wizard) {}
    bool CheckPage() override { return true; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// State 4, dialog 144: the start of the data and the margins of each row.
class CDataOffsetsPage : public CTemplateWizardPage {
public:
    explicit CDataOffsetsPage(CTemplateWizard& wizard) : CTemplateWizardPage(144, wizard) {}
    bool CheckPage() override;
    void OnChangeBox() { Changed(); }
    CString startText, leftText, rightText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// State 5, dialog 136: the length of a data record (fields or bytes).
class CRecordLengthPage : public CTemplateWizardPage {
public:
    explicit CRecordLengthPage(CTemplateWizard& wizard) : CTemplateWizardPage(136, wizard) {}
    bool CheckPage() override;
    void OnChangeBox() { Changed(); }
    CString lengthText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// State 6, dialog 168: whether the grid holds missing values and the value that marks them.
class CMissingValuesPage : public CTemplateWizardPage {
public:
    explicit CMissingValuesPage(CTemplateWizard& wizard) : CTemplateWizardPage(168, wizard) {}
    bool CheckPage() override;
    void OnClickHasMissing();
    void OnChangeValue();
    void OnKillFocusValue();
    CString valueText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateButtons();
    DECLARE_MESSAGE_MAP()
};

// State 7, dialog 145: what the grid columns represent.
class CAxisOrientationPage : public CTemplateWizardPage {
public:
    explicit CAxisOrientationPage(CTemplateWizard& wizard) : CTemplateWizardPage(145, wizard) {}
    bool CheckPage() override { return true; }
    void OnClickAxis();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// States 8 to 15, dialogs 146 to 153: the first and last coordinate and the interval of one axis.
class CAxisRangePage : public CTemplateWizardPage {
public:
    enum class Kind { Latitude, Longitude, Metres };
    CAxisRangePage(UINT templateId, CTemplateWizard& wizard, drummel::GridImportAxisRange drummel::GridImportTemplate::*range, Kind kind);
    bool CheckPage() override;
    void OnChangeBox() { Changed(); }
    void OnKillFocusFirst() { BoxLeft(0); }
    void OnKillFocusLast() { BoxLeft(1); }
    void OnKillFocusInterval() { BoxLeft(2); }
    drummel::GridImportAxisRange& Range();
    // The standard text of a value: an angle with five decimals of seconds, or metres with three.
    std::string StandardText(int which, double value) const;
    std::array<CString, 3> texts;  // first, last, interval

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool IsSet(double value) const;
    bool ReadText(int which, const std::string& text, double& value) const;
    double& Value(int which);
    void BoxLeft(int which);
    drummel::GridImportAxisRange drummel::GridImportTemplate::*range_;
    Kind kind_;
    DECLARE_MESSAGE_MAP()
};

// State 16, dialog 154 (latitude/longitude grids) and state 22, dialog 155 (northing/easting grids):
// which kinds of value the file holds.
class CValueKindsPage : public CTemplateWizardPage {
public:
    explicit CValueKindsPage(CTemplateWizard& wizard) : CTemplateWizardPage(154, wizard) {}
    bool CheckPage() override;
    void OnClickKind() { Changed(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

class CPlaneValueKindsPage : public CTemplateWizardPage {
public:
    explicit CPlaneValueKindsPage(CTemplateWizard& wizard) : CTemplateWizardPage(155, wizard) {}
    bool CheckPage() override;
    void OnClickKind() { Changed(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// States 17 and 18, dialogs 169 and 170: default values at the north or south pole.
class CPolePage : public CTemplateWizardPage {
public:
    CPolePage(CTemplateWizard& wizard, bool north);
    bool CheckPage() override;
    void OnClickHasValues();
    void OnChangeBox() { Changed(); }
    void OnKillFocusLat() { BoxLeft(0); }
    void OnKillFocusLon() { BoxLeft(1); }
    void OnKillFocusGeoid() { BoxLeft(2); }
    drummel::GridImportPoleValues& Pole();
    std::array<CString, 3> texts;  // latitude shift, longitude shift, geoid separation

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    UINT CheckId() const { return north_ ? 1131 : 1133; }
    UINT BoxId(int which) const;
    bool KindUsed(int which) const;
    double& Value(int which);
    std::string ValueText(int which) const;
    void ShowBoxes();
    void BoxLeft(int which);
    bool north_;
    DECLARE_MESSAGE_MAP()
};

// States 19 to 21, 23 and 24, dialogs 156 to 160: where one kind of value lies in each record.
class CValueFieldPage : public CTemplateWizardPage {
public:
    CValueFieldPage(UINT templateId, CTemplateWizard& wizard, drummel::GridImportValueField drummel::GridImportTemplate::*field);
    bool CheckPage() override;
    void OnChangeBox() { Changed(); }
    void OnKillFocusMultiplier();
    drummel::GridImportValueField& Field();
    CString offsetText, multiplierText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool HasNext() const;
    // Whether Next is offered at all (the page is not the last of its grid kind).
    bool NextShown() const;
    drummel::GridImportValueField drummel::GridImportTemplate::*field_;
    DECLARE_MESSAGE_MAP()
};

class CTemplateWizard {
public:
    // listTexts: the Grid Import dialog's entries, which a new template's description must differ
    // from. parent: the window the pages belong to.
    CTemplateWizard(CWnd* parent, std::vector<std::string> listTexts, bool editing);
    ~CTemplateWizard();

    void CreatePages();
    void DeletePages();
    // True when the user finished (Finish on any page, or Next on the last page shown).
    bool RunWizard();
    // Whether every page the template's settings use passes its check.
    bool IsComplete();

    bool ReachesNorthPole() const;
    bool ReachesSouthPole() const;
    // Whether the state's page is shown for the template as it stands.
    bool StateShown(int state) const;
    CTemplateWizardPage* Page(int state) const;

    static constexpr int kStates = 25;
    drummel::GridImportTemplate tmpl;
    CWnd* parent;
    std::vector<std::string> listTexts;
    bool editing;
    // Test hook: the states shown by the last run, in order.
    std::vector<int> shown;

private:
    std::array<std::unique_ptr<CTemplateWizardPage>, kStates> pages_;
};
