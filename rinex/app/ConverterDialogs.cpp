/*
 * Runs the converter's dialogs: choosing the input file and output folder, setting the RINEX
 * options, editing header texts, flags and antenna heights, and showing the result. CConverterDlg
 * checks the names and writes them to the settings; its run() then prepares a job, which
 * CRinexOptionsDlg converts on OK. The dialogs share most values through CConverterSettings, so a
 * value must be stored before the step that reads it, while the antenna type and height go through
 * constructors. Facts about the input file come from the datrnx_ functions, and run() calls
 * datrnx_PreScanUninit once the options dialog has closed.
 */
#include "rinex/app/ConverterDialogs.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/DesktopOpen.h"
#include "rinex/app/ConversionJob.h"
#include "rinex/app/ConverterChecks.h"
#include "rinex/app/ConverterSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace ruxtal_dialogs {

using S = CConverterSettings;

std::string itemText(const CWnd& w, int id)
{
    CString t;
    w.GetDlgItemText(id, t);
    return std::string(t.GetString());
}

std::string lowerCase(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Null when the control is missing or is no combo box, so callers test the result before using it.
CComboBox* combo(const CWnd& w, int id) { return dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }

// Four decimals, so 1.5 gives "1.5000". A height read back from such a text has lost its further
// digits; see CAntennaHeightDlg::commit.
std::string fixed(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.4lf", v);
    return b;
}

// Cuts a text longer than its limit with the question beep.
void limitField(CWnd& w, int id, std::size_t limit)
{
    const std::string t = itemText(w, id);
    if (t.size() <= limit) return;
    AfxGetFrontEnd().Beep();
    w.SetDlgItemText(id, t.substr(0, limit).c_str());
}

void message(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }


}  // namespace ruxtal_dialogs

using namespace ruxtal_dialogs;

// ---- main dialog

BOOL CConverterDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // TRUE reports the command as handled, so buttons do nothing while the conversion's progress
    // is showing.
    if (ConversionProgressOpen()) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BEGIN_MESSAGE_MAP(CConverterDlg, CDialog)
    ON_BN_CLICKED(1071, OnChooseInput)
    ON_BN_CLICKED(1073, OnChooseOutput)
    ON_BN_CLICKED(1000, OnCheckAndRun)
    ON_BN_CLICKED(1001, OnRunStored)
    ON_BN_CLICKED(1099, OnAbout)
    ON_BN_CLICKED(1078, OnCloseProgram)
    ON_BN_CLICKED(1075, PressHelp)
END_MESSAGE_MAP()

CConverterDlg::CConverterDlg(CWnd* parent) : CDialog(IDD, parent) { m_nIDHelp = 1; }

// Serves both directions of UpdateData: the members are copied out first so that FALSE shows them,
// and copied back only when TRUE has read the fields. Handlers call UpdateData(TRUE) before using
// the members and UpdateData(FALSE) after changing them.
void CConverterDlg::DoDataExchange(CDataExchange* dx)
{
    CString name(inputName.c_str()), in(inputFolder.c_str()), out(outputFolder.c_str());
    DDX_Text(dx, 1072, name);
    DDX_Text(dx, 1080, in);
    DDX_Text(dx, 1074, out);
    if (dx->m_bSaveAndValidate) {
        inputName = name.GetString();
        inputFolder = in.GetString();
        outputFolder = out.GetString();
    }
}

BOOL CConverterDlg::OnInitDialog()
{
    S s;
    // Every start begins with the second RINEX version.
    s.WriteInt(S::B, 110, 1);
    // Number and text must name the same entry: the options dialog fills list 1102 with strings
    // 107 and 108, so index 1 is string 108.
    s.WriteText(S::B, 109, RuxtalText(108));
    fullPath = s.ReadText(S::B, 49);
    inputName = s.ReadText(S::B, 51);
    inputFolder = s.ReadText(S::B, 52);
    outputFolder = s.ReadText(S::A, 50);
    // The base class shows the members through DoDataExchange, as MFC does, so they are read from
    // the settings before this call.
    const BOOL focus = CDialog::OnInitDialog();
    return focus;
}

void CConverterDlg::OnChooseInput()
{
    UpdateData(TRUE);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, RuxtalText(1002).c_str(), this);
    dialog.m_choice.initialFolder = inputFolder.c_str();
    dialog.m_choice.title = RuxtalText(27004).c_str();
    if (dialog.DoModal() == IDOK) {
        // Names as chosen: this file system tells case apart, so a name in lower case may be
        // another file or none.
        fullPath = dialog.GetPathName().GetString();
        inputName = ChosenInputName(dialog.GetFileName().GetString(), dialog.GetFileTitle().GetString());
        inputFolder = dialog.GetFolderPath().GetString();
        // A folder the user has already set is kept; the input's own folder serves only when the
        // field is empty.
        if (outputFolder.empty()) outputFolder = inputFolder + "/";
    } else {
        // A cancelled choice clears the full path alone; the name and folders keep what was in the
        // fields, and all four are stored below.
        fullPath.clear();
    }
    S s;
    s.WriteText(S::B, 49, fullPath);
    s.WriteText(S::B, 52, inputFolder);
    s.WriteText(S::B, 51, inputName);
    s.WriteText(S::A, 50, outputFolder);
    UpdateData(FALSE);
}

void CConverterDlg::OnChooseOutput()
{
    UpdateData(TRUE);
    CFolderPickerDialog dialog(outputFolder.c_str(), 0, this);
    const INT_PTR r = dialog.DoModal();
    // Cancel keeps the present folder, while a result that is neither OK nor cancel empties it.
    if (r == IDOK) outputFolder = dialog.GetFolderPath().GetString();
    else if (r != IDCANCEL) outputFolder.clear();
    S().WriteText(S::A, 50, outputFolder);
    UpdateData(FALSE);
}

// The checks run in a fixed order, with a return at the first failure: name given, name found,
// output folder usable. The new names reach the settings after the last check, and run() follows.
void CConverterDlg::OnCheckAndRun()
{
    UpdateData(TRUE);
    S s;
    std::string name = NormaliseInputName(inputName);
    if (name.empty()) {
        message(RuxtalText(54));
        return;
    }
    const tInputKind kind = ResolveInputName(name, inputFolder);
    if (kind == tInputKind::missing) {
        // String 99 answers a name typed with the extension in either case, such as "SITE.DAT",
        // and string 100 any other name.
        const bool dat = name.size() >= 4 && lowerCase(name.substr(name.size() - 4)) == ".dat";
        message(name + ": " + RuxtalText(dat ? 99 : 100));
        // The stored name and path are emptied as well, so that OnRunStored does not read back the
        // path of an earlier file.
        s.WriteText(S::B, 51, "");
        s.WriteText(S::B, 49, "");
        return;
    }
    // A folder typed as the name becomes the input folder, and the user is asked for a file as if
    // the name were blank.
    if (kind == tInputKind::folder) {
        inputFolder = name;
        fullPath.clear();
        UpdateData(FALSE);
        message(RuxtalText(54));
        return;
    }
    const auto slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        fullPath = inputFolder + "/" + name;
        inputName = name;
    } else {
        // "/data/SITE0010.dat" gives the folder "/data" and the name "SITE0010.dat".
        fullPath = name;
        inputFolder = name.substr(0, slash);
        inputName = name.substr(slash + 1);
    }
    // The name up to its first point becomes the proposal in field 1087 of the options dialog:
    // "SITE0010.dat" gives "SITE0010", and a name without a point is taken whole.
    s.WriteText(S::A, 72, inputName.substr(0, inputName.find('.')));
    UpdateData(FALSE);
    const std::string refused = CheckOutputFolder(outputFolder);
    // Shown before the verdict is looked at, since CheckOutputFolder may have added the ending
    // separator even to a folder it refuses.
    UpdateData(FALSE);
    if (!refused.empty()) {
        message(refused);
        return;
    }
    // run() hands no names to the job, so they are written here before it starts.
    s.WriteText(S::B, 49, fullPath);
    s.WriteText(S::B, 52, inputFolder);
    s.WriteText(S::B, 51, inputName);
    s.WriteText(S::A, 50, outputFolder);
    run();
}

void CConverterDlg::OnRunStored()
{
    fullPath = S().ReadText(S::B, 49);
    run();
}

void CConverterDlg::run()
{
    // The options dialog keeps a reference to this job, so the job has to live until DoModal
    // returns.
    CConversionJob job;
    if (!job.Prepare()) return;
    CRinexOptionsDlg options(job, this);
    options.DoModal();
    datrnx_PreScanUninit();
}

void CConverterDlg::OnAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CConverterDlg::OnCloseProgram() { OnCancel(); }

// Finds the file of the loaded module that holds DoDATToRinex and reads the version from that
// file, so the text tells which library is in use. If either step fails, " ?" stands for the
// version.
std::string CAboutDlg::VersionText()
{
    Dl_info info{};
    std::string text = RuxtalText(27008);
    if (dladdr(reinterpret_cast<void*>(&DoDATToRinex), &info) && info.dli_fname) {
        char version[64] = "";
        FileVersion v{};
        if (file_version_info(info.dli_fname, version, sizeof version, &v) == 0) {
            char b[64];
            // No point separates minor from release: 3, 1 and 2 give " 3.12".
            std::snprintf(b, sizeof b, " %d.%d%d", v.major, v.minor, v.release);
            return text + b;
        }
    }
    return text + " ?";
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(1102, VersionText().c_str());
    return TRUE;
}

// ---- RINEX options


BEGIN_MESSAGE_MAP(CRinexOptionsDlg, CDialog)
    ON_CBN_SELCHANGE(1007, OnAntennaChange)
    ON_BN_CLICKED(1083, OnOutputFlags)
    ON_BN_CLICKED(1081, OnHeaderFields)
    ON_BN_CLICKED(1099, OnAntennaHeights)
    ON_BN_CLICKED(1075, PressHelp)
END_MESSAGE_MAP()

CRinexOptionsDlg::CRinexOptionsDlg(CConversionJob& job, CWnd* parent) : CDialog(IDD, parent), job_(job)
{
    m_nIDHelp = 4;
}

namespace ruxtal_dialogs {

// Ties an edit field to the setting it shows and stores. The dialogs loop over tables of these
// rows, so a further text field needs a row and no code of its own.
struct tEdit {
    int id;
    S::tSection section;
    unsigned setting;
    // Greatest length in chars; CHeaderFieldsDlg takes 0 as no limit.
    std::size_t limit;
};
// Rows here need a limit above 0: CRinexOptionsDlg passes it to limitField untested, and 0 would
// cut the text to nothing.
const tEdit kOptionEdits[] = {
    {1003, S::B, 41, 20}, {1004, S::B, 42, 20}, {1005, S::B, 43, 40}, {1087, S::A, 72, 260},
    {1058, S::A, 34, 60}, {1059, S::A, 35, 20},
};

}  // namespace ruxtal_dialogs

BOOL CRinexOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (ConversionProgressOpen()) return TRUE;
    if (HIWORD(wParam) == EN_KILLFOCUS)
        for (const tEdit& e : kOptionEdits)
            if (e.id == LOWORD(wParam)) limitField(*this, e.id, e.limit);
    return CDialog::OnCommand(wParam, lParam);
}

// Refreshes the settings from the scanned file first, then fills the lists, and shows the settings
// last. A query that fails leaves its earlier settings in place, apart from the antenna type name,
// which is emptied.
BOOL CRinexOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    S s;
    char a[64] = "", b[64] = "", c[64] = "";
    if (datrnx_GetReceiverFields(a, b, c) == 0) {
        // The first text belongs to setting 17 and the second to 16; CHeaderFieldsDlg::OnFromFile
        // keeps the same crossing with fields 1033 and 1030.
        s.WriteText(S::A, 17, a);
        s.WriteText(S::A, 16, b);
        s.WriteText(S::A, 18, c);
    }
    if (datrnx_GetAntennaFields(0, nullptr, a) == 0) s.WriteText(S::A, 13, a);
    double h = 0, e = 0, n = 0;
    if (datrnx_GetMarkerFields(0, nullptr, nullptr, &h, &e, &n) == 0) {
        s.WriteText(S::A, 36, fixed(h));
        s.WriteText(S::A, 37, fixed(e));
        s.WriteText(S::A, 38, fixed(n));
    }
    // Four of the five flags of COutputFlagsDlg start cleared for each opening; the fifth, setting
    // 5, keeps its stored value.
    for (unsigned f : {93u, 75u, 73u, 90u}) s.WriteInt(S::A, f, 0);
    char marker[64] = "", number[64] = "";
    if (datrnx_GetMarkerFields(0, marker, number, nullptr, nullptr, nullptr) == 0) {
        s.WriteText(S::A, 34, marker);
        s.WriteText(S::A, 35, number);
    }
    // Each row gives a list, its first string and the number of strings: 1089 takes strings 55, 56
    // and 57. The settings store the index, so changing the order of the strings changes what a
    // stored number means.
    const struct { int id; unsigned first, count; } lists[] = {{1089, 55, 3}, {1103, 58, 3}, {1088, 61, 2}, {1102, 107, 2}};
    for (const auto& l : lists)
        if (CComboBox* box = combo(*this, l.id))
            for (unsigned k = 0; k < l.count; ++k) box->AddString(RuxtalText(l.first + k).c_str());
    if (CComboBox* box = combo(*this, 1007)) {
        std::int16_t fileType = 0;
        // Without a type from the file, an entry with the data 9999 leads the list and is chosen;
        // chosenType() returns the same number when nothing is selected.
        if (datrnx_GetDatAntennaInfo(&fileType, 0, 0) != 0 || fileType == 0) {
            box->SetItemData(box->AddString(RuxtalText(79).c_str()), 9999);
            box->SetCurSel(0);
        }
        std::int16_t id = 0;
        char name[64] = "";
        if (datrnx_AntTypeInit() == 0) {
            for (int r = datrnx_AntTypeFirst(&id, name); r == 0; r = datrnx_AntTypeNext(&id, name)) {
                if (id <= 0) continue;
                const int at = box->AddString(name);
                box->SetItemData(at, static_cast<DWORD_PTR>(id));
                if (id == fileType) box->SetCurSel(at);
            }
        }
        // No selection yet means the file has a type that the library's list lacks. String 80 then
        // goes in at the front, again with 9999.
        if (box->GetCurSel() < 0) {
            box->InsertString(0, RuxtalText(80).c_str());
            box->SetItemData(0, 9999);
            box->SetCurSel(0);
        }
        datrnx_AntTypeUninit();
        // Remembered for applyAntennaRule, which has to tell a choice made by the user from the
        // one made here.
        openingChoice_ = box->GetCurSel();
        startsWith9999_ = box->GetCount() > 0 && box->GetItemData(0) == 9999;
    }
    char typeName[64] = "";
    s.WriteText(S::A, 14, datrnx_GetAntennaFields(static_cast<std::int16_t>(chosenType()), typeName, nullptr) == 0
                              ? typeName : "");
    // Showing.
    const auto position = [&](int value, int lo, int hi, int fallback) { return value < lo || value > hi ? fallback : value; };
    if (CComboBox* box = combo(*this, 1103)) box->SetCurSel(s.ReadInt(S::A, 65, 0));
    // store() writes -1 for a list without a selection; position() turns that, or any other index
    // outside 0 to 2, into 1.
    if (CComboBox* box = combo(*this, 1089)) box->SetCurSel(position(s.ReadInt(S::A, 63, 1), 0, 2, 1));
    if (CComboBox* box = combo(*this, 1088)) box->SetCurSel(position(s.ReadInt(S::A, 67, 0), 0, 1, 0));
    if (CComboBox* box = combo(*this, 1102)) box->SetCurSel(position(s.ReadInt(S::B, 110, 0), 0, 1, 0));
    for (const tEdit& e : kOptionEdits) {
        // The edit's own limit holds back typing but not text set by the program, which is why
        // limitField cuts again on leaving the field and in store().
        if (CEdit* edit = dynamic_cast<CEdit*>(GetDlgItem(e.id))) edit->SetLimitText(static_cast<UINT>(e.limit));
        SetDlgItemText(e.id, s.ReadText(e.section, e.setting).c_str());
    }
    // The height starts at zero for each opening; setting 95, which store() writes, is not read
    // back here.
    SetDlgItemText(1085, "0.0");
    applyAntennaRule();
    return TRUE;
}

int CRinexOptionsDlg::chosenType() const
{
    const CComboBox* box = combo(*this, 1007);
    if (!box || box->GetCurSel() < 0) return 9999;
    return static_cast<int>(box->GetItemData(box->GetCurSel()));
}

void CRinexOptionsDlg::applyAntennaRule()
{
    const CComboBox* box = combo(*this, 1007);
    if (!box) return;
    const int chosen = box->GetCurSel();
    // Leaves the type name written by OnInitDialog alone while the opening choice stands. With a
    // leading 9999 entry and opening choice 0, picking entry 2 rewrites setting 14 with that
    // type's name, or empties it if the library gives none.
    if ((startsWith9999_ && chosen > 0) || chosen != openingChoice_) {
        char name[64] = "";
        S().WriteText(S::A, 14, datrnx_GetAntennaFields(static_cast<std::int16_t>(chosenType()), name, nullptr) == 0
                                    ? name : "");
    }
}

void CRinexOptionsDlg::OnAntennaChange() { applyAntennaRule(); }

// Called on OK before the conversion and also on cancel, so the options come back at the next
// opening unless OnInitDialog replaces them.
void CRinexOptionsDlg::store()
{
    S s;
    for (const tEdit& e : kOptionEdits) {
        // Pressing Enter can reach OnOK without the field losing the focus, so the limit is
        // applied here too.
        limitField(*this, e.id, e.limit);
        s.WriteText(e.section, e.setting, itemText(*this, e.id));
    }
    s.WriteText(S::A, 95, itemText(*this, 1085));
    s.WriteInt(S::A, 69, chosenType());
    // A 0 in the last two columns means that form is not stored: 1089 keeps its index only, and
    // 1007 its text only.
    const struct { int id; S::tSection section; unsigned number, text; } lists[] = {
        {1103, S::A, 65, 66}, {1089, S::A, 63, 0}, {1088, S::A, 67, 68}, {1102, S::B, 110, 109}, {1007, S::B, 0, 14}};
    for (const auto& l : lists) {
        const CComboBox* box = combo(*this, l.id);
        if (!box) continue;
        const int at = box->GetCurSel();
        if (l.number) s.WriteInt(l.section, l.number, at);
        // Without a selection there is no entry to fetch, so an empty text is stored.
        if (l.text) s.WriteText(l.section, l.text, at >= 0 ? std::string(box->GetLBText(at).GetString()) : std::string());
    }
}

void CRinexOptionsDlg::OnOK()
{
    if (TrimBlanks(itemText(*this, 1087)).empty()) {
        // The class has its own message, the text filled by Convert, which hides the function of
        // that name; hence the qualified call.
        ruxtal_dialogs::message(RuxtalText(102));
        GotoDlgCtrl(GetDlgItem(1087));
        return;
    }
    // The fields go to the settings before Convert, which receives only the window and the text to
    // fill.
    store();
    result = job_.Convert(this, message);
    if (result == kJobNoLog) {
        // Nothing converted: the options stay open for another output folder.
        ruxtal_dialogs::message(message);
        return;
    }
    if (result == kJobMissingHeaderTexts) {
        ruxtal_dialogs::message(message);
        // The focus goes to the first empty field of 1003 and 1004; with both filled, 1005 is
        // left.
        int focus = 1005;
        if (itemText(*this, 1003).empty()) focus = 1003;
        else if (itemText(*this, 1004).empty()) focus = 1004;
        GotoDlgCtrl(GetDlgItem(focus));
        return;
    }
    // Closed before CResultDlg appears, because its button opens the log.
    log_close();
    CResultDlg shown(message, this);
    shown.DoModal();
    EndDialog(IDOK);
}

void CRinexOptionsDlg::OnCancel()
{
    store();
    CDialog::OnCancel();
}

void CRinexOptionsDlg::OnOutputFlags()
{
    COutputFlagsDlg flags(this);
    flags.DoModal();
}

void CRinexOptionsDlg::OnHeaderFields()
{
    CHeaderFieldsDlg fields(chosenType(), this);
    fields.DoModal();
}

void CRinexOptionsDlg::OnAntennaHeights()
{
    const CComboBox* kind = combo(*this, 1103);
    const int choice = kind ? kind->GetCurSel() : 0;
    // The choice becomes two flags: 0 gives 1 and 1, 1 gives 1 and 0, 2 gives 0 and 0. A height
    // text that is no number counts as 0, as strtod returns.
    CAntennaHeightDlg heights(chosenType(), choice < 2, choice == 0, std::strtod(itemText(*this, 1085).c_str(), nullptr),
                              this);
    heights.DoModal();
}

// ---- output flags

namespace ruxtal_dialogs {
// Runs parallel to kFlagSettings: box 1098 belongs to setting 5, box 1104 to 93, so both arrays
// must change together.
const int kFlagBoxes[5] = {1098, 1104, 1106, 1105, 1086};
const unsigned kFlagSettings[5] = {5, 93, 75, 73, 90};
}  // namespace ruxtal_dialogs

BEGIN_MESSAGE_MAP(COutputFlagsDlg, CDialog)
    ON_BN_CLICKED(1075, PressHelp)
END_MESSAGE_MAP()

BOOL COutputFlagsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nIDHelp = 6;
    S s;
    for (int k = 0; k < 5; ++k) {
        // Setting 5 is on when never stored, the others off. The values are kept so that OnCancel
        // can write them back.
        loaded_[k] = s.ReadInt(S::A, kFlagSettings[k], k == 0 ? 1 : 0);
        CheckDlgButton(kFlagBoxes[k], loaded_[k] ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

void COutputFlagsDlg::OnOK()
{
    S s;
    for (int k = 0; k < 5; ++k) s.WriteInt(S::A, kFlagSettings[k], IsDlgButtonChecked(kFlagBoxes[k]) ? 1 : 0);
    CDialog::OnOK();
}

void COutputFlagsDlg::OnCancel()
{
    S s;
    for (int k = 0; k < 5; ++k) s.WriteInt(S::A, kFlagSettings[k], loaded_[k]);
    CDialog::OnCancel();
}

// ---- header fields

namespace ruxtal_dialogs {
// The four rows with limit 0 are the numbers that OnOK checks with IsWellFormedReal; cutting one
// could change its value unnoticed.
const tEdit kHeaderEdits[] = {
    {1048, S::A, 13, 20}, {1050, S::A, 14, 20}, {1060, S::A, 36, 0}, {1061, S::A, 37, 0}, {1062, S::A, 38, 0},
    {1030, S::A, 16, 20}, {1033, S::A, 17, 20}, {1034, S::A, 18, 20}, {1055, S::A, 31, 0}, {1056, S::A, 32, 3},
};
}  // namespace ruxtal_dialogs

BEGIN_MESSAGE_MAP(CHeaderFieldsDlg, CDialog)
    ON_BN_CLICKED(1063, OnFromFile)
    ON_BN_CLICKED(1075, PressHelp)
END_MESSAGE_MAP()

// Leaving a text field with a limit cuts a longer text to it, with the question beep.
BOOL CHeaderFieldsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_KILLFOCUS)
        for (const tEdit& e : kHeaderEdits)
            if (e.limit && e.id == LOWORD(wParam)) limitField(*this, e.id, e.limit);
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CHeaderFieldsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nIDHelp = 5;
    S s;
    for (const tEdit& e : kHeaderEdits) {
        if (e.limit)
            if (CEdit* edit = dynamic_cast<CEdit*>(GetDlgItem(e.id))) edit->SetLimitText(static_cast<UINT>(e.limit));
        const std::string v = s.ReadText(e.section, e.setting);
        if (e.setting == 31 || e.setting == 32) {
            // The raw epochs are GPS time: GPS unless the user chose another system.
            SetDlgItemText(e.id, v.empty() ? (e.setting == 31 ? "0" : "GPS") : v.c_str());
        } else {
            SetDlgItemText(e.id, v.c_str());
        }
    }
    return TRUE;
}

// Fills the fields only; nothing reaches the settings until OnOK, so cancel still drops it. A
// group whose query fails keeps its present texts, while the leap seconds and the time system are
// set in either case.
void CHeaderFieldsDlg::OnFromFile()
{
    char a[64] = "", b[64] = "", c[64] = "";
    if (datrnx_GetReceiverFields(a, b, c) == 0) {
        SetDlgItemText(1033, a);
        SetDlgItemText(1030, b);
        SetDlgItemText(1034, c);
    }
    char name[64] = "", number[64] = "";
    // 9999 is the list's mark for no known type, so the library is asked with 0 instead.
    if (datrnx_GetAntennaFields(static_cast<std::int16_t>(antennaType_ == 9999 ? 0 : antennaType_), name, number) == 0) {
        SetDlgItemText(1050, name);
        SetDlgItemText(1048, number);
    }
    double h = 0, e = 0, n = 0;
    if (datrnx_GetMarkerFields(0, nullptr, nullptr, &h, &e, &n) == 0) {
        SetDlgItemText(1060, fixed(h).c_str());
        SetDlgItemText(1061, fixed(e).c_str());
        SetDlgItemText(1062, fixed(n).c_str());
    }
    // The leap seconds of the file's UTC record (0 when it has none), and its epochs' GPS time.
    std::int32_t leap = 0;
    if (datrnx_GetLeapSeconds(&leap) != 0) leap = 0;
    SetDlgItemText(1055, std::to_string(leap).c_str());
    SetDlgItemText(1056, "GPS");
}

void CHeaderFieldsDlg::OnOK()
{
    // All checks come before the first write, so a refused entry leaves the settings as they were.
    // Trimmed texts go back to the fields because the loop below stores from there: " 12 " is
    // stored as "12". An empty field fails for want of a digit.
    for (int id : {1060, 1061, 1062, 1055}) {
        const std::string t = TrimBlanks(itemText(*this, id));
        if (!IsWellFormedReal(t)) {
            message(RuxtalText(105));
            GotoDlgCtrl(GetDlgItem(id));
            return;
        }
        SetDlgItemText(id, t.c_str());
    }
    // RINEX 2 knows GPS, GLO and GAL as the time of its epochs (blank: GPS).
    std::string system = TrimBlanks(itemText(*this, 1056));
    // Lower case is accepted, so "glo" is stored as "GLO". The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (char& c : system) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!system.empty() && system != "GPS" && system != "GLO" && system != "GAL") {
        message(RuxtalText(106));
        GotoDlgCtrl(GetDlgItem(1056));
        return;
    }
    SetDlgItemText(1056, system.c_str());
    S s;
    for (const tEdit& e : kHeaderEdits) {
        if (e.limit) limitField(*this, e.id, e.limit);
        s.WriteText(e.section, e.setting, itemText(*this, e.id));
    }
    CDialog::OnOK();
}

// ---- antenna heights per occupation

BEGIN_MESSAGE_MAP(CAntennaHeightDlg, CDialog)
    ON_BN_CLICKED(1081, OnNext)
    ON_BN_CLICKED(1095, OnPrevious)
    ON_BN_CLICKED(3, OnApply)
    ON_CBN_SELCHANGE(1100, OnMethodChange)
    ON_EN_CHANGE(1082, OnHeightChange)
END_MESSAGE_MAP()

CAntennaHeightDlg::CAntennaHeightDlg(int antennaType, int flagA, int flagB, double antennaHeight, CWnd* parent)
    : CDialog(IDD, parent), type_(antennaType < 0 || antennaType > 256 ? 0 : antennaType), flagA_(flagA),
      flagB_(flagB), height_(antennaHeight)
{
}

CAntennaHeightDlg::~CAntennaHeightDlg() { freeList(); }

// nodes_ points into list_, so both are emptied together. The destructor comes here again after
// OnOK or OnCancel, and the null pointer keeps the same nodes from being freed twice.
void CAntennaHeightDlg::freeList()
{
    datrnx_FreeOccList(list_);
    list_ = nullptr;
    nodes_.clear();
}

BOOL CAntennaHeightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (datrnx_GetOccList(static_cast<std::int16_t>(type_), 0, flagA_, flagB_, height_, &list_) != 0) list_ = nullptr;
    // The library's linked list is indexed here so that the dialog can step backwards; the nodes
    // still belong to list_.
    for (VexlorOccupation* n = list_; n; n = n->next) nodes_.push_back(n);
    current_ = 0;
    if (CComboBox* box = combo(*this, 1100)) {
        std::int16_t methods[11];
        if (datrnx_AntGetMethods(static_cast<std::int16_t>(type_), methods, &defaultMethod_) == 0) {
            // Entry 0 stands for no particular method: OnMethodChange turns it into -1, and show()
            // looks for real methods from entry 1 on.
            box->SetItemData(box->AddString(RuxtalText(85).c_str()), 9998);
            // -1 ends the methods. One without a description is left out, so an entry's position
            // does not tell its method; the item data does.
            for (int k = 0; k < 10 && methods[k] != -1; ++k) {
                char text[64] = "";
                if (datrnx_GetMethodDescription(static_cast<std::int16_t>(type_), methods[k], text) == 0)
                    box->SetItemData(box->AddString(text), static_cast<DWORD_PTR>(methods[k]));
            }
        }
    }
    show();
    return TRUE;
}

void CAntennaHeightDlg::show()
{
    char position[128];
    std::snprintf(position, sizeof position, RuxtalText(83).c_str(), nodes_.empty() ? 0 : current_ + 1, Count());
    SetDlgItemText(1096, position);
    const bool any = !nodes_.empty();
    if (CWnd* w = GetDlgItem(1082)) w->EnableWindow(any);
    if (!any) {
        if (CWnd* w = GetDlgItem(1081)) w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(1095)) w->EnableWindow(FALSE);
        return;
    }
    const VexlorOccupation& o = *nodes_[static_cast<std::size_t>(current_)];
    if (CComboBox* box = combo(*this, 1100)) {
        int entry = 0;
        // -2 means the antenna's default: with defaultMethod_ 3, the entry whose data is 3 is
        // selected. -1, -3 and a method not in the list select entry 0.
        const int method = o.method == -2 ? defaultMethod_ : o.method;
        if (o.method != -1 && o.method != -3)
            for (int k = 1; k < box->GetCount(); ++k)
                if (static_cast<int>(box->GetItemData(k)) == method) entry = k;
        box->SetCurSel(entry);
    }
    SetDlgItemText(1099, o.text);
    accepted_ = fixed(o.measuredHeight);
    // Setting the text sends EN_CHANGE to OnHeightChange, which would mark an occupation as
    // changed merely for being shown.
    inChange_ = true;
    SetDlgItemText(1082, accepted_.c_str());
    inChange_ = false;
    SetDlgItemText(1098, fixed(o.correctedHeight).c_str());
    const bool first = current_ == 0, last = current_ + 1 == Count();
    if (CWnd* w = GetDlgItem(1095)) w->EnableWindow(!first);
    if (CWnd* w = GetDlgItem(1081)) w->EnableWindow(!last);
    // Enter steps on from the first of several occupations and otherwise means OK. With a single
    // one, both step buttons are disabled and OK is the default.
    SetDefID(first && !last ? 1081 : IDOK);
}

void CAntennaHeightDlg::OnHeightChange()
{
    if (inChange_ || nodes_.empty()) return;
    const std::string t = itemText(*this, 1082);
    // A refused text is replaced by the last accepted one: after "1.5", typing "1.5x" puts "1.5"
    // back.
    if (IsHeightText(t)) {
        accepted_ = t;
        nodes_[static_cast<std::size_t>(current_)]->changed = 1;
    } else {
        inChange_ = true;
        SetDlgItemText(1082, accepted_.c_str());
        inChange_ = false;
    }
}

// Moves the height field into the current occupation and has the library recompute the corrected
// height. It must run before current_ changes or the list is freed, since the field always belongs
// to the current occupation.
void CAntennaHeightDlg::commit()
{
    if (nodes_.empty()) return;
    VexlorOccupation& o = *nodes_[static_cast<std::size_t>(current_)];
    // An untouched height is not read back from its rounded text: 1.23456 shows as "1.2346" and
    // would otherwise lose its last digit.
    if (!o.changed) return;
    o.measuredHeight = std::strtod(itemText(*this, 1082).c_str(), nullptr);
    if (datrnx_CorrectAntHeight(static_cast<std::int16_t>(type_), 0, o.method, flagA_, flagB_, height_,
                                o.measuredHeight, &o.correctedHeight) != 0)
        message(RuxtalText(84));
}

void CAntennaHeightDlg::OnNext()
{
    commit();
    if (current_ + 1 < Count()) ++current_;
    show();
}

void CAntennaHeightDlg::OnPrevious()
{
    commit();
    if (current_ > 0) --current_;
    show();
}

void CAntennaHeightDlg::OnApply()
{
    commit();
    show();
}

void CAntennaHeightDlg::OnMethodChange()
{
    if (nodes_.empty()) return;
    const CComboBox* box = combo(*this, 1100);
    VexlorOccupation& o = *nodes_[static_cast<std::size_t>(current_)];
    const int at = box ? box->GetCurSel() : 0;
    o.method = at <= 0 ? -1 : static_cast<std::int32_t>(box->GetItemData(at));
    // Marked even though the height is the same, because commit() skips unchanged occupations and
    // the new method needs a new corrected height.
    o.changed = 1;
    commit();
    show();
}

void CAntennaHeightDlg::OnOK()
{
    commit();
    // The last edit is committed first, then the changed occupations are handed over, and only
    // then is the list freed, as nodes_ points into it.
    for (VexlorOccupation* n : nodes_)
        if (n->changed) datrnx_OccUpdate(n);
    freeList();
    CDialog::OnOK();
}

void CAntennaHeightDlg::OnCancel()
{
    // Edits live only in the nodes until OnOK hands them over, so freeing the list discards them.
    freeList();
    CDialog::OnCancel();
}

// ---- result

BEGIN_MESSAGE_MAP(CResultDlg, CDialog)
    ON_BN_CLICKED(1099, OnOpenLog)
END_MESSAGE_MAP()

BOOL CResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(1101, text_.c_str());
    return TRUE;
}

void CResultDlg::OnOpenLog()
{
    const std::string log = S().ReadText(S::B, 111, "Ruxtal.log");
    std::string failure;
    if (win::openDocument(log, failure))
        return;
    // No opener answered: the user is told where the log lies.
    std::string text = RuxtalText(27009);
    // The path is put in by replacement, not by printf, so a percent sign in it does no harm, and
    // a string without "%s" is shown as it is.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, log);
    text += "\n\n" + failure;
    PrompterMessageBox(text.c_str(), RuxtalText(27006).c_str(), MB_OK | MB_ICONINFORMATION);
}
