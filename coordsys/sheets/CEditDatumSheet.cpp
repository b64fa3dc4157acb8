/*
 * Shows and edits one datum transformation in a property sheet with a single page, chosen by the
 * kind of the record. The common page handles the names and the ellipsoid, and the derived pages
 * add their parameters or grid files and call the common steps first. Each page loads its record
 * in OnInitDialog, checks the input in ValidateData and writes to the record in SaveData, which
 * relies on those checks. A page that has nothing to offer in a required list cancels the whole
 * sheet through a posted message. The parameter pages can also turn the transformation round,
 * converting the values along with the direction.
 */
#include "coordsys/sheets/CEditDatumSheet.h"

#include "coordsys/sheets/RecordNames.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/sheets/CEditEllipsoid.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <filesystem>

namespace edit_datum_detail {

// Marks a number without a value. It is compared with ==, so it has to be tested before any
// arithmetic is done on it.
constexpr double kNull = 1e308;
constexpr const char* kEnterNumber = "Please enter a number";
constexpr const char* kNameExists = "A Datum Transformation with this name already exists";
constexpr const char* kNoEllipsoidSelected = "An Ellipsoid Name must be selected.";
constexpr const char* kNoEllipsoids = "Cannot create Datum Record\nThere are no valid Ellipsoids defined";
constexpr const char* kCannotViewEllipsoid =
    "Cannot view Ellipsoid Properties\nAn Ellipsoid record has not been selected.";
constexpr const char* kFileMissing = "File does not exist or is not accessible.";
constexpr const char* kFileNameTooLong = "File name must not exceed 8 characters.";
constexpr const char* kNoReverse =
    "The parameters of the other direction cannot be computed.\nThe direction is left as it was.";
// These control ids run parallel to m_dTranslation, as kRotations does to m_dRotation: index 0 is
// X, 1 is Y and 2 is Z.
constexpr int kTranslations[3] = {1044, 1046, 1048};
constexpr int kRotations[3] = {1050, 1052, 1053};
constexpr int kScale = 1012;
constexpr int kToWgs84 = 2230;
constexpr int kFromWgs84 = 2231;

// Replaces only the first "%1"; a text without one comes back unchanged.
std::string fill(std::string text, const std::string& value)
{
    const auto at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// The names of the geodata directory's files with the extension (lower case, dot included), sorted.
std::vector<std::string> filesWithExtension(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overloads a missing or unreadable folder throws nothing: the loop ends
    // and the names found so far are returned, possibly none. Callers treat an empty result as a
    // folder without files.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::string ext = it->path().extension().string();
        // Only the copy used for the comparison is lowered, so "A.MRP" matches ".mrp" and is still
        // listed as "A.MRP".
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == extension)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Gives an empty string for a null list as well as for no selection, so callers need just one test
// for "nothing chosen".
std::string selectedText(CComboBox* list)
{
    const int sel = list ? list->GetCurSel() : -1;
    return sel < 0 ? std::string() : std::string(list->GetLBText(sel).GetString());
}

// An 8.3 name: a base of 1 to 8 characters and an extension of at most 3.
bool isShortName(const std::string& name)
{
    // The last dot splits the name: "conus.mrp" has its dot at 5, so the base is 5 and the
    // extension 9 - 5 - 1 = 3 characters, which passes. Without a dot the whole name is the base.
    const auto dot = name.rfind('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    return base >= 1 && base <= 8 && ext <= 3;
}

}  // namespace edit_datum_detail

// ---- sheet -------------------------------------------------------------------------------------------

CEditDatumSheet::CEditDatumSheet(CVornaDoc* document, CVornaDatumMethodRecord* datum, BOOL readOnly)
    : CVornaPropertySheet("Datum Transformation Properties", document, datum, readOnly), m_pDatum(datum)
{
    // A null datum is switched on as 0. A kind without a case of its own gets the CEditWGS84 page,
    // so m_pPage is set on every path before AddPage uses it.
    switch (datum ? datum->m_nKind : 0) {
    case kVornaMolodensky:
        m_pPage = std::make_unique<CEditMolodensky>(this);
        break;
    case kVornaSevenParameter:
        m_pPage = std::make_unique<CEditSevenParameters>(this);
        break;
    case kVornaMultipleRegression:
        m_pPage = std::make_unique<CEditMultipleRegression>(this);
        break;
    case kVornaDatumGrid:
        m_pPage = std::make_unique<CEditDatumGrid>(this);
        break;
    default:
        m_pPage = std::make_unique<CEditWGS84>(this);
        break;
    }
    // The sheet gets a plain pointer; m_pPage keeps the ownership, so the page must stay there as
    // long as the sheet uses it.
    AddPage(m_pPage.get());
}

CEditDatumSheet::~CEditDatumSheet() = default;

int EditDatumRecord(CVornaDoc* document, CVornaDatumMethodRecord* datum, BOOL readOnly)
{
    // Loaded before the sheet is built, because the pages are made from dialog templates given by
    // number. Any result of DoModal other than IDOK is returned as IDCANCEL.
    CUiResources::LoadLibrary("vorna/VornaSheets");
    CEditDatumSheet sheet(document, datum, readOnly);
    return sheet.DoModal() == IDOK ? IDOK : IDCANCEL;
}

// ---- common page -------------------------------------------------------------------------------------

CEditDatumPage::CEditDatumPage(UINT idTemplate, CEditDatumSheet* sheet) : CVornaPropertyPage(idTemplate, sheet), m_pSheet(sheet)
{
}

// Null when the sheet has no datum, so callers test the result; a dynamic_cast of null is null
// too, which lets the derived pages do both tests in one.
tDatumConversionRecord* CEditDatumPage::Record() const
{
    return m_pSheet->Datum() ? m_pSheet->Datum()->Datum() : nullptr;
}

UINT CEditDatumPage::CancelSheetMessage()
{
    // Windows returns the same number for the same string and keeps it apart from the standard
    // messages, so it cannot be mistaken for another message in OnWndMsg. The static makes the
    // registration happen once.
    static const UINT message = RegisterWindowMessage("VornaDatumSheetCancel");
    return message;
}

void CEditDatumPage::cancelSheet(const std::string& message, UINT icon)
{
    AfxMessageBox(message.c_str(), MB_OK | icon);
    // The page is made while the sheet opens, before its modal loop runs: Cancel is pressed from
    // that loop.
    PostMessage(CancelSheetMessage(), 0, 0);
    // Keeps the unusable sheet out of sight until the posted message is handled and Cancel is
    // pressed.
    m_pSheet->ShowWindow(SW_HIDE);
}

BOOL CEditDatumPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == CancelSheetMessage()) {
        m_pSheet->PressButton(PSBTN_CANCEL);
        if (result)
            *result = 0;
        return TRUE;
    }
    return CVornaPropertyPage::OnWndMsg(message, wParam, lParam, result);
}

// Fills the ellipsoid list and the name fields. FALSE means that the sheet is already being
// cancelled, so a derived page must return at once and not go on to fill its own controls.
BOOL CEditDatumPage::OnInitDialog()
{
    using namespace edit_datum_detail;
    CVornaPropertyPage::OnInitDialog();
    tDatumConversionRecord* record = Record();
    CComboBox* list = EllipsoidList();
    CVornaDoc* document = m_pSheet->m_pDocument;
    // Hidden ellipsoids are offered to a hidden transformation while the document shows hidden
    // records.
    const bool datumHidden = m_pSheet->Datum() && m_pSheet->Datum()->IsHidden() && document && document->ShowHidden();
    if (document && list) {
        for (CVornaEllipsoidRecord* e : document->m_ellipsoids) {
            // An ellipsoid the document's version does not support is left out even when hidden
            // ones are offered.
            if ((e->IsHidden() && !datumHidden) || !e->IsSupportedInVersion(document->CSIBVersion()))
                continue;
            const int at = list->AddString(Utf16ToUtf8(e->GetNameW()).c_str());
            // The record pointer is stored with the entry, at the index AddString returned.
            // SaveData and the view button get the record back from there, so they don't depend on
            // the order of the list.
            list->SetItemDataPtr(at, e);
            if (record && e->m_pRecord == record->Ellipsoid())
                list->SetCurSel(at);
        }
    }
    if (!list || list->GetCount() == 0) {
        cancelSheet(kNoEllipsoids, MB_ICONERROR);
        return FALSE;
    }
    m_exportNameEdit.SubclassDlgItem(1042, this);
    if (record) {
        m_strName = record->Name();
        m_strExportName = record->ExportName();
    }
    // An empty stored name is what marks a new record. Only then, and not in a read-only sheet, do
    // the two names and the ellipsoid list stay enabled; the same flag turns on the duplicate
    // check in ValidateData and the writing of names in SaveData.
    m_bNewRecord = m_strName.empty();
    if (!m_bNewRecord || m_pSheet->IsReadOnly())
        for (int id : {1039, 1042, 1041})
            GetDlgItem(id)->EnableWindow(FALSE);
    AddToolTip(2222, "View Ellipsoid Properties");
    AddToolTip(1039, "Display Name on PC");
    AddToolTip(1042, "Name used in Export File");
    UpdateData(FALSE);
    return TRUE;
}

void CEditDatumPage::DoDataExchange(CDataExchange* pDX)
{
    CVornaPropertyPage::DoDataExchange(pDX);
    DDX_NameControl(pDX, 1039, m_nameEdit, &m_exportNameEdit);
    DDX_RecordName(pDX, 1039, m_strName);
    DDX_ExportName(pDX, 1042, m_strExportName);
}

BOOL CEditDatumPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_datum_detail;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == 2222 && code == BN_CLICKED) {
        CComboBox* list = EllipsoidList();
        const int sel = list->GetCurSel();
        if (sel < 0) {
            AfxMessageBox(kCannotViewEllipsoid, MB_OK | MB_ICONWARNING);
        } else {
            auto* ellipsoid = static_cast<CVornaEllipsoidRecord*>(list->GetItemDataPtr(sel));
            if (CVornaDoc* document = m_pSheet->m_pDocument)
                ellipsoid->Edit(true, document);
            else
                EditEllipsoidRecord({ellipsoid}, ellipsoid, TRUE);
        }
        SetFocus();
        return TRUE;
    }
    // CBN_SELENDOK comes only when a choice in a list is accepted, so opening a list and leaving
    // it with Esc does not mark the page as modified.
    if (code == EN_CHANGE || code == CBN_SELENDOK)
        SetModified(TRUE);
    return CVornaPropertyPage::OnCommand(wParam, lParam);
}

BOOL CEditDatumPage::ValidateData()
{
    using namespace edit_datum_detail;
    // Zero means that both names are filled in; any other value is the id of the control to
    // complain about. Empty names are dealt with first, so the duplicate search below works on
    // real names.
    if (const int id = vorna_sheets::EmptyNameControl(m_strName, m_strExportName, 1039, 1042)) {
        FailAt(GetDlgItem(id), vorna_sheets::EmptyNameText(id, 1042));
        return FALSE;
    }
    // A new transformation makes a new group: no group may have its names.
    if (m_bNewRecord && m_pSheet->m_pDocument)
        if (const int id = vorna_sheets::TakenNameControl(m_strName, m_strExportName, 1039, 1042,
                                                          m_pSheet->m_pDocument->m_datumGroups,
                                                          static_cast<const CVornaDatumGroupRecord*>(nullptr))) {
            FailAt(GetDlgItem(id), kNameExists);
            return FALSE;
        }
    if (EllipsoidList()->GetCurSel() < 0) {
        FailAt(GetDlgItem(1041), kNoEllipsoidSelected);
        return FALSE;
    }
    return TRUE;
}

// Writes the ellipsoid, and the names for a new record only, since the name fields of an existing
// one are disabled. Derived pages call this before storing their own values.
void CEditDatumPage::SaveData()
{
    tDatumConversionRecord* record = Record();
    CComboBox* list = EllipsoidList();
    const int sel = list->GetCurSel();
    if (record && sel >= 0) {
        auto* ellipsoid = static_cast<CVornaEllipsoidRecord*>(list->GetItemDataPtr(sel));
        record->SetEllipsoid(dynamic_cast<tEllipsoidRecord*>(ellipsoid->m_pRecord));
    }
    if (m_bNewRecord && m_pSheet->Datum())
        m_pSheet->Datum()->SetNames(m_strName, m_strExportName);
}

// ---- Molodensky --------------------------------------------------------------------------------------

BOOL CEditMolodensky::OnInitDialog()
{
    using namespace edit_datum_detail;
    // The members are loaded before the base call because that call ends with UpdateData(FALSE),
    // which reaches the derived DoDataExchange and shows them. Loaded afterwards, they would not
    // appear in the fields.
    if (auto* record = dynamic_cast<tMolodenskyRecord*>(Record())) {
        m_nDirection = record->Direction();
        const tVector3& t = record->Translation();
        m_dTranslation[0] = t.X();
        m_dTranslation[1] = t.Y();
        m_dTranslation[2] = t.Z();
    }
    if (!CEditDatumPage::OnInitDialog())
        return FALSE;
    const std::string& suffix = CVornaAppManager::Get().DistanceSuffix();
    for (int label : {2004, 2005, 2188})
        CVornaAppManager::AppendSuffix(suffix, GetDlgItem(label));
    if (m_pSheet->IsReadOnly())
        for (int id : kTranslations)
            GetDlgItem(id)->EnableWindow(FALSE);
    showDirection();
    return TRUE;
}

// Draws the two buttons from m_nDirection: 1 checks kFromWgs84 and any other value checks
// kToWgs84, so exactly one is checked.
void CEditMolodensky::showDirection()
{
    using namespace edit_datum_detail;
    static_cast<CButton*>(GetDlgItem(kFromWgs84))->SetCheck(m_nDirection == 1 ? BST_CHECKED : BST_UNCHECKED);
    static_cast<CButton*>(GetDlgItem(kToWgs84))->SetCheck(m_nDirection == 1 ? BST_UNCHECKED : BST_CHECKED);
}

void CEditMolodensky::DoDataExchange(CDataExchange* pDX)
{
    using namespace edit_datum_detail;
    CEditDatumPage::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i) {
        DDX_Length(pDX, kTranslations[i], m_dTranslation[i]);
        // Fail() leaves by throwing, so the message and m_pInvalidControl have to come before it.
        // The test applies only when reading the fields; a missing value may still be shown.
        if (pDX->m_bSaveAndValidate && m_dTranslation[i] == kNull) {
            AfxMessageBox(kEnterNumber, MB_OK);
            m_pInvalidControl = GetDlgItem(kTranslations[i]);
            pDX->Fail();
        }
    }
}

// For translations alone the other direction is the same shift with its signs changed: (10, -20,
// 30) becomes (-10, 20, -30). UpdateData(TRUE) comes first so that numbers just typed are
// converted too; if a field is invalid, both values and direction stay as they are.
bool CEditMolodensky::switchDirection()
{
    if (!UpdateData(TRUE))
        return false;
    for (double& t : m_dTranslation)
        t = -t;
    m_nDirection = m_nDirection == 1 ? 0 : 1;
    UpdateData(FALSE);
    return true;
}

BOOL CEditMolodensky::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_datum_detail;
    const int id = LOWORD(wParam);
    if ((id == kToWgs84 || id == kFromWgs84) && HIWORD(wParam) == BN_CLICKED) {
        const std::int32_t wanted = id == kFromWgs84 ? 1 : 0;
        // Clicking the direction already in force must not convert the values again. m_bSwitching
        // blocks a second switch while one is running, and tells CEditSevenParameters that the
        // changes to the fields are not the user's.
        if (wanted != m_nDirection && !m_bSwitching) {
            m_bSwitching = true;
            if (switchDirection())
                SetModified(TRUE);
            m_bSwitching = false;
        }
        // Also needed after a refused switch: the click may have moved the check mark, and this
        // brings it back to m_nDirection.
        showDirection();
        return TRUE;
    }
    return CEditDatumPage::OnCommand(wParam, lParam);
}

BOOL CEditMolodensky::ValidateData()
{
    using namespace edit_datum_detail;
    if (!CEditDatumPage::ValidateData())
        return FALSE;
    // A result of 0 means that all values are in range. Otherwise the report is passed on with the
    // control ids and kinds, which must keep the order of the arguments given here.
    const tRangeReport check = RangeReportOf(
        tDatumConversionRecord::CheckMolodenskyParameters(m_dTranslation[0], m_dTranslation[1], m_dTranslation[2]));
    if (check.result == 0)
        return TRUE;
    const int kinds[3] = {4, 4, 4};
    ReportRangeError(this, check, 3, kTranslations, kinds);
    return FALSE;
}

void CEditMolodensky::SaveData()
{
    CEditDatumPage::SaveData();
    if (auto* record = dynamic_cast<tMolodenskyRecord*>(Record())) {
        record->Direction(m_nDirection);
        record->Translation(tVector3(m_dTranslation[0], m_dTranslation[1], m_dTranslation[2]));
    }
}

// ---- seven parameters --------------------------------------------------------------------------------

bool ReverseSevenParameters(double values[7])
{
    // Converts the array in place. The order is three translations, three rotations and then the
    // scale factor, as switchDirection() packs and unpacks it.
    return csdb::ConvertSevenParametersToOtherDirection(values);
}

CEditSevenParameters::CEditSevenParameters(CEditDatumSheet* sheet)
    : CEditMolodensky(sheet, 136), m_translationConverter(CVornaAppManager::Get().m_distanceConverter),
      m_rotationConverter(CVornaAppManager::Get().m_angleConverter),
      m_scaleConverter(CVornaAppManager::Get().m_realConverter15)
{
    m_translationConverter.DecimalPlaces(6);
    m_rotationConverter.DecimalPlaces(8);
    m_scaleConverter.DecimalPlaces(8);
}

BOOL CEditSevenParameters::OnInitDialog()
{
    using namespace edit_datum_detail;
    // Rotation and scale are loaded ahead of the base call for the same reason as the
    // translations: the fields are filled during that call.
    if (auto* record = dynamic_cast<tSevenParameterRecord*>(Record())) {
        const tVector3& r = record->Rotation();
        m_dRotation[0] = r.X();
        m_dRotation[1] = r.Y();
        m_dRotation[2] = r.Z();
        m_dScale = record->ScaleFactor();
    }
    if (!CEditMolodensky::OnInitDialog())  // also the direction and translations
        return FALSE;
    const double values[7] = {m_dTranslation[0], m_dTranslation[1], m_dTranslation[2], m_dRotation[0],
                              m_dRotation[1],    m_dRotation[2],    m_dScale};
    // The snapshot holds the last values that were stored or typed, not computed, together with
    // their direction. switchDirection() returns to them when the user switches back.
    std::copy(values, values + 7, m_snapshot);
    m_nSnapshotDirection = m_nDirection;
    const std::string& angle = CVornaAppManager::Get().AngleSuffix();
    for (int label : {2189, 2190, 2191})
        CVornaAppManager::AppendSuffix(angle, GetDlgItem(label));
    if (m_pSheet->IsReadOnly()) {
        for (int id : kRotations)
            GetDlgItem(id)->EnableWindow(FALSE);
        GetDlgItem(kScale)->EnableWindow(FALSE);
    }
    // Cleared last, because filling the fields above can send EN_CHANGE, which OnCommand would
    // count as an edit.
    m_bEdited = false;
    return TRUE;
}

void CEditSevenParameters::DoDataExchange(CDataExchange* pDX)
{
    using namespace edit_datum_detail;
    // Goes past CEditMolodensky on purpose: the translations are exchanged below with this page's
    // own converter, and the parent would exchange them a second time with the default one.
    CEditDatumPage::DoDataExchange(pDX);
    auto missing = [&](int id) {
        AfxMessageBox(kEnterNumber, MB_OK);
        m_pInvalidControl = GetDlgItem(id);
        pDX->Fail();
    };
    for (int i = 0; i < 3; ++i) {
        DDX_Length(pDX, kTranslations[i], m_dTranslation[i], &m_translationConverter);
        if (pDX->m_bSaveAndValidate && m_dTranslation[i] == kNull)
            missing(kTranslations[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // An empty rotation is found from the text before DDX_Angle runs, whereas the translations
        // are compared with kNull after their exchange.
        if (pDX->m_bSaveAndValidate) {
            pDX->PrepareEditCtrl(kRotations[i]);
            CString text;
            GetDlgItem(kRotations[i])->GetWindowText(text);
            if (text.IsEmpty())
                missing(kRotations[i]);
        }
        DDX_Angle(pDX, kRotations[i], m_dRotation[i], &m_rotationConverter);
    }
    // The scale in parts per million; an empty field is a missing scale.
    double ppm = m_dScale == kNull ? kNull : (m_dScale - 1.0) * 1000000.0;
    if (pDX->m_bSaveAndValidate) {
        pDX->PrepareEditCtrl(kScale);
        CString text;
        GetDlgItem(kScale)->GetWindowText(text);
        if (text.IsEmpty())
            missing(kScale);
        DDX_Number(pDX, kScale, ppm, &m_scaleConverter);
        // The field shows the difference from 1 in millionths: a factor of 1.0000012 appears as
        // 1.2, and 1.2 is read back as 1.2 * 0.000001 + 1.0 = 1.0000012.
        m_dScale = ppm * 0.000001 + 1.0;
    } else if (ppm == kNull) {
        // A missing scale is shown as an empty field; going through DDX_Number it would appear as
        // the huge marker value.
        GetDlgItem(kScale)->SetWindowText("");
    } else {
        DDX_Number(pDX, kScale, ppm, &m_scaleConverter);
    }
}

// Switches between the two directions without piling up rounding errors. Say the record has
// direction 1 and nothing is edited: the first switch computes the values for 0, and the second
// finds that 1 is the snapshot's direction and copies the stored values back exactly. If the user
// edits while 0 is shown, those values become the new snapshot and direction 1 is computed from
// them.
bool CEditSevenParameters::switchDirection()
{
    using namespace edit_datum_detail;
    if (!UpdateData(TRUE))
        return false;
    const std::int32_t before = m_nDirection;
    const std::int32_t after = before == 1 ? 0 : 1;
    double values[7] = {m_dTranslation[0], m_dTranslation[1], m_dTranslation[2], m_dRotation[0],
                        m_dRotation[1],    m_dRotation[2],    m_dScale};
    bool edited = m_bEdited;
    // The changes are prepared in local copies and reach the members only after the conversion has
    // succeeded, so a failed one keeps the old snapshot, direction and edit flag.
    double snapshot[7];
    std::copy(m_snapshot, m_snapshot + 7, snapshot);
    std::int32_t snapshotDirection = m_nSnapshotDirection;
    if (edited) {
        std::copy(values, values + 7, snapshot);
        snapshotDirection = before;
    }
    if (edited || after != snapshotDirection) {
        // Without the reverse values the direction stays as it is, so that no parameters are kept
        // under the wrong direction.
        if (!ReverseSevenParameters(values)) {
            AfxMessageBox(kNoReverse, MB_OK | MB_ICONWARNING);
            return false;
        }
    } else {
        std::copy(snapshot, snapshot + 7, values);
    }
    std::copy(snapshot, snapshot + 7, m_snapshot);
    m_nSnapshotDirection = snapshotDirection;
    m_nDirection = after;
    for (int i = 0; i < 3; ++i) {
        m_dTranslation[i] = values[i];
        m_dRotation[i] = values[3 + i];
    }
    m_dScale = values[6];
    UpdateData(FALSE);
    m_bEdited = false;  // the values shown are no edit of the user
    return true;
}

BOOL CEditSevenParameters::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_datum_detail;
    const int id = LOWORD(wParam);
    // Only changes made outside a switch count as edits, since switchDirection() rewrites these
    // same fields. The message still goes on to the base classes, which mark the page as modified.
    if (HIWORD(wParam) == EN_CHANGE && !m_bSwitching &&
        (std::find(std::begin(kTranslations), std::end(kTranslations), id) != std::end(kTranslations) ||
         std::find(std::begin(kRotations), std::end(kRotations), id) != std::end(kRotations) || id == kScale))
        m_bEdited = true;
    return CEditMolodensky::OnCommand(wParam, lParam);
}

BOOL CEditSevenParameters::ValidateData()
{
    using namespace edit_datum_detail;
    // Calls the common checks directly, not those of CEditMolodensky, because the translations are
    // checked here together with the rotations and scale by the seven-parameter rules.
    if (!CEditDatumPage::ValidateData())
        return FALSE;
    const tRangeReport check = RangeReportOf(tDatumConversionRecord::CheckSevenParameters(
        m_dTranslation[0], m_dTranslation[1], m_dTranslation[2], m_dRotation[0], m_dRotation[1], m_dRotation[2],
        m_dScale));
    if (check.result == 0)
        return TRUE;
    // Both arrays follow the argument order of CheckSevenParameters. A change to one order has to
    // be made in all three places, or the error would point to the wrong field.
    const int controls[7] = {kTranslations[0], kTranslations[1], kTranslations[2], kRotations[0],
                             kRotations[1],    kRotations[2],    kScale};
    const int kinds[7] = {4, 4, 4, 3, 3, 3, 6};
    ReportRangeError(this, check, 7, controls, kinds);
    return FALSE;
}

void CEditSevenParameters::SaveData()
{
    // Stores the ellipsoid, names, direction and translations through the parent, leaving only
    // rotation and scale to be written here.
    CEditMolodensky::SaveData();
    if (auto* record = dynamic_cast<tSevenParameterRecord*>(Record())) {
        record->Rotation(tVector3(m_dRotation[0], m_dRotation[1], m_dRotation[2]));
        record->ScaleFactor(m_dScale);
    }
}

// ---- multiple regression -----------------------------------------------------------------------------

BOOL CEditMultipleRegression::OnInitDialog()
{
    using namespace edit_datum_detail;
    if (!CEditDatumPage::OnInitDialog())
        return FALSE;
    const std::string folder = CVornaAppManager::Get().GetGeoDataDirectory();
    auto* list = static_cast<CComboBox*>(GetDlgItem(1023));
    for (const std::string& name : filesWithExtension(folder, ".mrp"))
        list->AddString(name.c_str());
    // Without a file no valid choice can be made, so the sheet is cancelled instead of being shown
    // with an empty list.
    if (list->GetCount() == 0) {
        cancelSheet(fill("Directory %1 does not contain any Multiple Regression files", folder), MB_ICONWARNING);
        return FALSE;
    }
    auto* record = dynamic_cast<tMultipleRegressionRecord*>(Record());
    const std::string name = record ? Utf16ToUtf8(record->ParameterFileName()) : std::string();
    if (!name.empty()) {
        list->SelectString(-1, name.c_str());
        // A stored file that is no longer in the folder brings only a warning. The page opens with
        // nothing selected, and ValidateData refuses it until another file is picked.
        if (list->GetCurSel() < 0)
            AfxMessageBox(fill("Cannot find Multiple Regression file %1", joinPath(folder, name)).c_str(),
                          MB_OK | MB_ICONWARNING);
    }
    if (m_pSheet->IsReadOnly())
        list->EnableWindow(FALSE);
    return TRUE;
}

BOOL CEditMultipleRegression::ValidateData()
{
    using namespace edit_datum_detail;
    if (!CEditDatumPage::ValidateData())
        return FALSE;
    const std::string name = selectedText(static_cast<CComboBox*>(GetDlgItem(1023)));
    // The disk is checked again here, as the file may have gone since the list was filled.
    if (name.empty() || !IsPlainFile(joinPath(CVornaAppManager::Get().GetGeoDataDirectory(), name))) {
        FailAt(GetDlgItem(1023), kFileMissing);
        return FALSE;
    }
    // The list offers files with names of any length, so the 8.3 limit is enforced at this point.
    if (!isShortName(name)) {
        FailAt(GetDlgItem(1023), kFileNameTooLong);
        return FALSE;
    }
    return TRUE;
}

void CEditMultipleRegression::SaveData()
{
    CEditDatumPage::SaveData();
    // Only the file name is stored; the folder is added again from GetGeoDataDirectory() whenever
    // the file is looked up.
    if (auto* record = dynamic_cast<tMultipleRegressionRecord*>(Record()))
        record->ParameterFileName(Utf8ToUtf16(edit_datum_detail::selectedText(static_cast<CComboBox*>(GetDlgItem(1023)))));
}

// ---- datum grid --------------------------------------------------------------------------------------

BOOL CEditDatumGrid::OnInitDialog()
{
    using namespace edit_datum_detail;
    if (!CEditDatumPage::OnInitDialog())
        return FALSE;
    const std::string folder = CVornaAppManager::Get().GetGeoDataDirectory();
    const std::vector<std::string> files = filesWithExtension(folder, ".dgf");
    for (int id : {1054, 1055, 1056})
        for (const std::string& name : files)
            static_cast<CComboBox*>(GetDlgItem(id))->AddString(name.c_str());
    // Only the height list gets an empty entry, which makes the height grid optional while
    // latitude and longitude are required. It is put at index 0, where SetCurSel(0) below expects
    // it.
    static_cast<CComboBox*>(GetDlgItem(1056))->InsertString(0, "");
    // The test is on the files found and not on a list's count, because the height list already
    // holds its empty entry.
    if (files.empty()) {
        cancelSheet(fill("Directory %1 does not contain any Datum Grid files", folder), MB_ICONWARNING);
        return FALSE;
    }
    auto* record = dynamic_cast<tDatumGridRecord*>(Record());
    if (record) {
        const std::string names[3] = {Utf16ToUtf8(record->LatitudeGridFileName()),
                                      Utf16ToUtf8(record->LongitudeGridFileName()),
                                      Utf16ToUtf8(record->HeightGridFileName())};
        const int ids[3] = {1054, 1055, 1056};
        for (int i = 0; i < 3; ++i) {
            auto* list = static_cast<CComboBox*>(GetDlgItem(ids[i]));
            if (names[i].empty())
                continue;
            list->SelectString(-1, names[i].c_str());
            // A missing longitude file is reported only if the record also names a latitude file;
            // a missing height file is reported in either case.
            if (list->GetCurSel() < 0 && (i == 2 || !names[0].empty()))
                AfxMessageBox(fill("Cannot find Datum Grid file %1", joinPath(folder, names[i])).c_str(),
                              MB_OK | MB_ICONWARNING);
        }
        if (names[2].empty())
            static_cast<CComboBox*>(GetDlgItem(1056))->SetCurSel(0);
    }
    if (m_pSheet->IsReadOnly())
        for (int id : {1054, 1055, 1056})
            GetDlgItem(id)->EnableWindow(FALSE);
    return TRUE;
}

BOOL CEditDatumGrid::ValidateData()
{
    using namespace edit_datum_detail;
    if (!CEditDatumPage::ValidateData())
        return FALSE;
    const std::string folder = CVornaAppManager::Get().GetGeoDataDirectory();
    const int ids[3] = {1054, 1055, 1056};
    std::string names[3];
    for (int i = 0; i < 3; ++i)
        names[i] = selectedText(static_cast<CComboBox*>(GetDlgItem(ids[i])));
    // All files are checked for existence before any name is checked for length, so a missing
    // longitude file is reported ahead of a latitude name that is too long. An empty height entry
    // is skipped in both loops.
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && names[i].empty())
            continue;
        if (names[i].empty() || !IsPlainFile(joinPath(folder, names[i]))) {
            FailAt(GetDlgItem(ids[i]), kFileMissing);
            return FALSE;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && names[i].empty())
            continue;
        if (!isShortName(names[i])) {
            FailAt(GetDlgItem(ids[i]), kFileNameTooLong);
            return FALSE;
        }
    }
    return TRUE;
}

void CEditDatumGrid::SaveData()
{
    using namespace edit_datum_detail;
    CEditDatumPage::SaveData();
    auto* record = dynamic_cast<tDatumGridRecord*>(Record());
    if (!record)
        return;
    record->LatitudeGridFileName(Utf8ToUtf16(selectedText(static_cast<CComboBox*>(GetDlgItem(1054)))));
    record->LongitudeGridFileName(Utf8ToUtf16(selectedText(static_cast<CComboBox*>(GetDlgItem(1055)))));
    // With the empty entry selected this stores an empty name, which removes a height grid the
    // record had before.
    record->HeightGridFileName(Utf8ToUtf16(selectedText(static_cast<CComboBox*>(GetDlgItem(1056)))));
}
