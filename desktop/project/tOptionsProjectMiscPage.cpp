/*
 * Builds two pages of the project properties sheet: the error log display mode, and feature codes
 * with the attribute dictionary. Both read their settings from the project configuration in the
 * constructor, move them between members and controls with UpdateData, and write them back in
 * OnOK. The feature page also locks or frees its library and dictionary controls from two check
 * boxes. Its OnOK goes on to import a changed dictionary, turning a .fcl library into a temporary
 * DDF first, and stores the dictionary name and the attributes flag only after a successful
 * import. The callbacks in tFeaturePageServices decide whether the library can be browsed and
 * whether an imported dictionary can be replaced.
 */
#include "desktop/project/tOptionsProjectMiscPage.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

namespace option_pages {

// First button of the radio group. DDX_Radio starts here and exchanges a zero-based index within
// the group, not a control id.
constexpr int kModeFirst = 1365;
constexpr int kLibrary = 1115;
constexpr int kBrowseLibrary = 1112;
constexpr int kOnImport = 1687;
constexpr int kDictionary = 1510;
constexpr int kBrowseDictionary = 1685;
constexpr int kAttributes = 1686;
// This and the next constant are text numbers for project_texts::Text, not controls on the page.
constexpr unsigned kNoConverter = 1450;
constexpr unsigned kNoDictionary = 1455;

// A control that is absent from the dialog is passed over, so callers need no test of their own.
void enable(CWnd* page, int id, bool on)
{
    if (CWnd* w = page->GetDlgItem(id))
        w->EnableWindow(on);
}

// The cast gives null both for a missing control and for one that is not an edit, and in either
// case nothing happens. A read-only edit still lets its text be selected and copied, which a
// disabled one does not.
void readOnly(CWnd* page, int id, bool on)
{
    if (auto* edit = dynamic_cast<CEdit*>(page->GetDlgItem(id)))
        edit->SetReadOnly(on);
}

}  // namespace option_pages

// The mode buttons do not have consecutive ids, so each needs an entry of its own. They share a
// handler that only marks the page; which button is down is read later, in OnKillActive.
BEGIN_MESSAGE_MAP(tOptionsProjectMiscPage, tOptionsPropertyPage)
    ON_BN_CLICKED(1365, OnModeClicked)
    ON_BN_CLICKED(1366, OnModeClicked)
    ON_BN_CLICKED(1390, OnModeClicked)
    ON_BN_CLICKED(1391, OnModeClicked)
    ON_BN_CLICKED(1394, OnModeClicked)
END_MESSAGE_MAP()

tOptionsProjectMiscPage::tOptionsProjectMiscPage(tProjectPropertiesSheet*) : tOptionsPropertyPage(IDD)
{
    // The fallback 4 selects the fifth button of the group, as the index counts from zero.
    if (!tProjCfg::Get("General", "Error Log Display Mode", m_nMode))
        m_nMode = 4;
}

void tOptionsProjectMiscPage::DoDataExchange(CDataExchange* pDX)
{
    tOptionsPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, option_pages::kModeFirst, m_nMode);
}

BOOL tOptionsProjectMiscPage::OnInitDialog()
{
    tOptionsPropertyPage::OnInitDialog();
    UpdateData(FALSE);
    // Cleared after the controls are filled, so that showing the stored mode does not count as a
    // change.
    MarkModified(0);
    return TRUE;
}

BOOL tOptionsProjectMiscPage::OnKillActive()
{
    // OnOK writes m_nMode without looking at the buttons, so the selection has to be taken into
    // the member here.
    UpdateData(TRUE);
    return tOptionsPropertyPage::OnKillActive();
}

void tOptionsProjectMiscPage::OnOK()
{
    // A property page gets its window when it is first shown. Without one the user cannot have
    // changed the mode, and the stored value is left alone.
    if (GetSafeHwnd())
        tProjCfg::Put("General", "Error Log Display Mode", m_nMode);
    tOptionsPropertyPage::OnOK();
}

// One shared instance, made on the first call and handed out by reference so that the callbacks
// can be filled in from elsewhere. Both start empty, and calling an empty std::function throws, so
// users of this page's services test them first.
tFeaturePageServices& tFeaturePageServices::Current()
{
    static tFeaturePageServices services;
    return services;
}

BEGIN_MESSAGE_MAP(tOptionsProjectFeaturePage, tOptionsPropertyPage)
    ON_BN_CLICKED(option_pages::kOnImport, OnFeatureOnImport)
    ON_EN_CHANGE(option_pages::kLibrary, OnLibraryChanged)
    ON_BN_CLICKED(option_pages::kBrowseLibrary, OnBrowseLibrary)
    ON_BN_CLICKED(option_pages::kAttributes, OnAttributes)
    ON_EN_CHANGE(option_pages::kDictionary, OnDictionaryChanged)
    ON_BN_CLICKED(option_pages::kBrowseDictionary, OnBrowseDictionary)
END_MESSAGE_MAP()

tOptionsProjectFeaturePage::tOptionsProjectFeaturePage(tProjectPropertiesSheet*) : tOptionsPropertyPage(IDD)
{
    if (!tProjCfg::Get("General", "Feature Code On Import", m_bFeatureCodeOnImport))
        m_bFeatureCodeOnImport = 0;
    // The fallback is a bare file name, the same form OnBrowseLibrary gives a library that lies in
    // the system folder.
    if (!tProjCfg::Get("General", "Feature Code Library", m_strLibrary))
        m_strLibrary = "Default.fcl";
    if (!tProjCfg::Get("Data Dictionary", "DDFName", m_strDictionary))
        m_strDictionary = tString();
    if (!tProjCfg::Get("General", "Feature and Attributes on", m_bAttributes))
        m_bAttributes = 0;
}

void tOptionsProjectFeaturePage::DoDataExchange(CDataExchange* pDX)
{
    using namespace option_pages;
    tOptionsPropertyPage::DoDataExchange(pDX);
    DDX_String(pDX, kLibrary, m_strLibrary);
    DDX_BooleanCheckBox(pDX, kOnImport, m_bFeatureCodeOnImport);
    DDX_String(pDX, kDictionary, m_strDictionary);
    DDX_BooleanCheckBox(pDX, kAttributes, m_bAttributes);
}

BOOL tOptionsProjectFeaturePage::OnInitDialog()
{
    using namespace option_pages;
    tOptionsPropertyPage::OnInitDialog();
    MarkModified(0);
    // Run once by hand to set the library controls to their starting state. It reads the check box
    // itself, not the member, so the base class must have filled the controls before this.
    OnFeatureOnImport();
    // While attributes are off, the dictionary stays locked until the user ticks the box. Once
    // they are on, the box is disabled so that this page cannot switch them off again, and another
    // dictionary is accepted only if the project's feature tables are reported empty. An unset
    // callback counts as not empty, which keeps the dictionary locked.
    if (!m_bAttributes) {
        readOnly(this, kDictionary, true);
        enable(this, kBrowseDictionary, false);
        enable(this, kAttributes, true);
    } else {
        enable(this, kAttributes, false);
        const auto& empty = tFeaturePageServices::Current().allFeatureTablesEmpty;
        const bool replaceable = empty && empty();
        readOnly(this, kDictionary, !replaceable);
        enable(this, kBrowseDictionary, replaceable);
    }
    return TRUE;
}

void tOptionsProjectFeaturePage::OnFeatureOnImport()
{
    using namespace option_pages;
    auto* box = dynamic_cast<CButton*>(GetDlgItem(kOnImport));
    const bool on = box && box->GetCheck() == BST_CHECKED;
    enable(this, kLibrary, on);
    // The library chooser belongs to feature code processing: greyed until it is there.
    enable(this, kBrowseLibrary, on && static_cast<bool>(tFeaturePageServices::Current().browseLibrary));
    if (on)
        if (CWnd* edit = GetDlgItem(kLibrary))
            edit->SetFocus();
    // Takes in all the controls, not just the check box, so text typed before the click reaches
    // the members too.
    UpdateData(TRUE);
    MarkModified(1);
}

void tOptionsProjectFeaturePage::OnBrowseLibrary()
{
    const auto& browse = tFeaturePageServices::Current().browseLibrary;
    const tString path = browse ? browse() : tString();
    if (!path.IsEmpty()) {
        tString folder, file;
        tOSFile::Split(path, folder, file);
        // Both folders are normalised and lower-cased before the comparison, because Windows paths
        // differ in spelling and case while naming the same folder.
        tOSDirectory::Normalise(folder);
        tString system = tOSDirectory::System();
        tOSDirectory::Normalise(system);
        tString a = folder, b = system;
        a.MakeLower();
        b.MakeLower();
        // A library in the system folder is kept by file name alone, any other by its full path.
        // With C:\Sys as the system folder, C:\SYS\Road.fcl becomes Road.fcl, while
        // D:\Jobs\Road.fcl stays whole.
        m_strLibrary = a == b ? file : path;
    }
    MarkModified(1);
    UpdateData(FALSE);
}

void tOptionsProjectFeaturePage::OnAttributes()
{
    using namespace option_pages;
    auto* box = dynamic_cast<CButton*>(GetDlgItem(kAttributes));
    const bool on = box && box->GetCheck() == BST_CHECKED;
    // The edit is made read-only but the browse button is disabled, so a dictionary name remains
    // readable while attributes are off.
    readOnly(this, kDictionary, !on);
    enable(this, kBrowseDictionary, on);
    if (on)
        if (CWnd* edit = GetDlgItem(kDictionary))
            edit->SetFocus();
    UpdateData(TRUE);
    MarkModified(1);
}

void tOptionsProjectFeaturePage::OnDictionaryChanged()
{
    using namespace option_pages;
    // OnOK imports only when this is set, so accepting the sheet with an untouched dictionary does
    // not import it again.
    m_bDictionaryChanged = 1;
    MarkModified(1);
    CString text;
    // Read straight from the control, since m_strDictionary is brought up to date only by
    // UpdateData.
    GetDlgItemText(kDictionary, text);
    const tString typed(text.GetString());
    // A library named as the dictionary also becomes the feature code library, unless feature
    // codes on import are switched on and the user has a choice of library there. Roads.FCL is
    // copied across, Roads.ddf is not. The length test comes first so that Right(4) has four
    // characters to take.
    if (!m_bFeatureCodeOnImport && typed.GetLength() >= 4 && typed.Right(4).CompareNoCase(".fcl") == 0)
        SetDlgItemText(kLibrary, typed);
}

void tOptionsProjectFeaturePage::OnBrowseDictionary()
{
    // The filter is made of description and pattern pairs divided by bars; the pattern is repeated
    // in the description for the user to see.
    const tString filter = project_texts::Text(15).GetString() + tString(" (*.fcl)|*.fcl|") + project_texts::Text(19).GetString() +
                           tString(" (*.ddf)|*.ddf|") + project_texts::Text(20).GetString() + tString(" (*.*)|*.*|");
    CFileDialog dialog(TRUE, "*.ddf", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
    dialog.m_choice.initialFolder = tOSDirectory::FormatForCommonDialog(tOSDirectory::System()).GetString();
    dialog.m_choice.title = project_texts::Text(21).GetString();
    if (dialog.DoModal() != IDOK)
        return;
    m_strDictionary = dialog.GetPathName().GetString();
    UpdateData(FALSE);
    // Called directly so that the change flag is set and a .fcl name copied without depending on a
    // notification from the edit.
    OnDictionaryChanged();
    MarkModified(1);
}

BOOL tOptionsProjectFeaturePage::OnKillActive()
{
    // Has to come before the test, which looks at members and would otherwise miss what was just
    // typed.
    UpdateData(TRUE);
    if (m_bAttributes && m_strDictionary.IsEmpty()) {
        AfxMessageBox(project_texts::Text(option_pages::kNoDictionary));
        if (CWnd* edit = GetDlgItem(option_pages::kDictionary))
            edit->SetFocus();
        // FALSE keeps this page active, so the sheet cannot be accepted with attributes on and no
        // dictionary named.
        return FALSE;
    }
    return tOptionsPropertyPage::OnKillActive();
}

void tOptionsProjectFeaturePage::OnOK()
{
    using namespace option_pages;
    if (!GetSafeHwnd())
        return;
    // These two settings are stored in any case. The dictionary name and the attributes flag wait
    // for the import to succeed, so a failed import leaves the configuration describing the old
    // state.
    tProjCfg::Put("General", "Feature Code On Import", m_bFeatureCodeOnImport);
    tProjCfg::Put("General", "Feature Code Library", m_strLibrary);
    tOptionsPropertyPage::OnOK();
    if (!m_bAttributes || !m_bDictionaryChanged || m_strDictionary.IsEmpty())
        return;
    // Both checks must agree before anything is converted or imported, as a successful import ends
    // in PowerCycleProject.
    if (!tAppConfig::CanShutdown() || !tAppConfig::CanShutdownPellam())
        return;
    tString path = m_strDictionary;
    tString drive, folder, name, extension;
    tOSFile::Split(path, drive, folder, name, extension);
    bool temporary = false;
    if (extension.CompareNoCase(".FCL") == 0) {
        // The feature code library converter, served by the library editor's program once it is
        // registered; without it the library cannot be taken.
        CLSID clsid{};
        IDispatch* converter = nullptr;
        // The class id is looked up first, and the object is created only if that worked; failure
        // of either step counts as no converter.
        const bool made = SUCCEEDED(CLSIDFromProgID("LintroveCOM.Converter_v40", &clsid)) &&
                          SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&converter)));
        Kodrin::SetFloatingPointExceptionFlags();
        if (!made) {
            AfxMessageBox(project_texts::Text(kNoConverter), MB_ICONERROR);
            return;
        }
        // The converted file goes beside its source under a marked name: C:\Data\Roads.fcl gives
        // C:\Data\Roads$$.DDF.
        tString temp = tOSFile::Join(drive + folder, name + "$$" + extension);
        tOSFile::NewExtension(temp, "DDF");
        bool converted = false;
        try {
            // A COM error is swallowed and leaves converted false, so an exception and a zero
            // result are reported the same way below.
            converted = static_cast<long>(DispatchCall(converter, "FclToDdf", {_variant_t(m_strDictionary.GetString()), _variant_t(temp.GetString())})) != 0;
        } catch (const _com_error&) {
        }
        if (!converted) {
            // Stays empty if asking for the error text fails as well; the message box is shown
            // even then.
            std::string text;
            try {
                text = static_cast<std::string>(_bstr_t(DispatchCall(converter, "GetErrorString")));
            } catch (const _com_error&) {
            }
            AfxMessageBox(text.c_str(), MB_ICONERROR);
            converter->Release();
            return;
        }
        converter->Release();
        path = temp;
        temporary = true;
    }
    desktopfw::tSysLog log;
    log.Init(tString(), project_texts::Text(50281).GetString(), 5, 2, "report header", project_texts::Text(28).GetString());
    // The import's log is the global one while it runs, so what the import logs through the global
    // log lands in it too; the global log before it is put back once this one has gone.
    desktopfw::tSysLog* previous = desktopfw::tSysLog::Global(&log);
    KodrinMasterClient* client = tTolvarApp::Client();
    // Without a client the result is 0, which is treated like a failed import.
    const int ok = client ? client->ImportDataDictionary(path, &log) : 0;
    log.DisplayErrorsIfAny();
    desktopfw::tSysLog::Global(previous);
    // The temporary file goes whether or not the import worked. The flag is set only after a
    // conversion, so a dictionary the user picked is never deleted.
    if (temporary)
        tOSFile::Delete(path);
    if (ok) {
        // Stores the name the user chose, not path, which after a conversion names a file that has
        // just been deleted.
        tProjCfg::Put("Data Dictionary", "DDFName", m_strDictionary);
        tProjCfg::Put("General", "Feature and Attributes on", m_bAttributes);
        tProjectPropertiesSheet::PowerCycleProject(1);
    }
}
