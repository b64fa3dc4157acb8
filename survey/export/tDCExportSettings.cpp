/*
 * Loads, shows, checks and stores the settings of a DC or SDR export in one block shared by two
 * hosts, a modal dialog and a property page. A host calls Init first, which touches no control,
 * then InitControls once its window exists. It then passes on notifications, and before Apply it
 * moves the edit texts into the job name and append file. Apply settles the display units, reads
 * the boxes, checks the file to append to and stores the settings last. A chosen coordinate system
 * goes straight to the database client, and the length unit goes to the global display settings.
 */
#include "survey/export/tDCExportSettings.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/access/tAccessContext.h"
#include "platform/ado/Ado.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/dcimport/CoordinateSystemsDiffer.h"
#include "survey/dcimport/tSDRCalibrationReader.h"
#include "survey/export/tDCExportFilter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dc_export_settings {
constexpr unsigned kCannotOpenAppendFile = 1516;
constexpr unsigned kOtherVersion = 1517;
constexpr unsigned kOtherSystem = 1518;
constexpr unsigned kBrowseTitle = 1519;
constexpr unsigned kBrowseFilter = 604;
constexpr unsigned kUnknown = 50002;
constexpr unsigned kDeviceFeatures = 50317;
constexpr unsigned kDeviceLines = 61342;
constexpr unsigned kNoName = 307;
// The code of a system event, unlike the constants above, which are string resource ids for
// LoadStr.
constexpr int kUnitsChangedEvent = 6;

// Null while the survey subsystem has no instance, so callers test the result before use.
KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

// The major version of a field software version text: the number after the V that opens its
// version part ("OV V10-70" gives 10).
int MajorVersion(const tString& text)
{
    const std::string& s = text.str();
    // The search for V starts at the first blank so that a V in the product part is skipped: in
    // "OV V10-70" the blank is at 2, the V found is at 3, and atoi stops at the dash. Without a
    // blank the whole text is searched; without a V the answer is 0.
    const std::size_t blank = s.find(' ');
    const std::size_t v = s.find('V', blank == std::string::npos ? 0 : blank);
    return v == std::string::npos ? 0 : std::atoi(s.c_str() + v + 1);
}

// Whether a table of the project has a row.
bool HasRow(const char* table)
{
    // The table name is pasted into the SQL text, so pass fixed names, as Init does. No current
    // access context and a failing query both count as no row, which leaves the lines and curves
    // box disabled instead of stopping the dialog.
    try {
        tAccessContext* context = tAccessContext::Current();
        if (!context) return false;
        ado::RecordsetPtr rs = context->Connection()->Execute(std::string("SELECT 1 FROM ") + table + " LIMIT 1");
        return !rs->EndOfFile();
    } catch (...) {
        return false;
    }
}

void PublishUnitsChanged()
{
    if (KodrinClient* client = Client()) {
        tSystemEvent event;
        event.code = kUnitsChangedEvent;
        event.data = nullptr;
        client->PublishSystemEvent(&event);
    }
}
}  // namespace dc_export_settings

namespace dces = dc_export_settings;

// Null without a host or when the host's template lacks the control. The helpers below accept
// that, which lets one block drive two templates.
CWnd* tDCExportSettings::Item(int id) const { return host_ ? host_->GetDlgItem(id) : nullptr; }

bool tDCExportSettings::Checked(int id) const
{
    // A control that is missing or is not a button counts as unchecked.
    auto* b = dynamic_cast<CButton*>(Item(id));
    return b && b->GetCheck() == BST_CHECKED;
}

void tDCExportSettings::Check(int id, bool on)
{
    if (auto* b = dynamic_cast<CButton*>(Item(id))) b->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

void tDCExportSettings::Enable(int id, bool on)
{
    if (CWnd* w = Item(id)) w->EnableWindow(on ? TRUE : FALSE);
}

void tDCExportSettings::Init(int kindIn, int pageFlagIn, int selectedOnly, tString& jobName)
{
    // The kind must be set before LoadSettings, which picks its keys and defaults by it. Init
    // leaves coordinateChoice, unitChoice, shortUnitList and append alone; they take effect if set
    // before InitControls runs.
    kind = kindIn;
    pageFlag = pageFlagIn;
    chosenVersion = storedVersion = jobName = tString();
    initialising = 0;
    LoadSettings(jobName);
    linesOrArcsExist = 0;
    KodrinClient* client = dces::Client();
    // For a selection, one line or arc among the selected records is enough; otherwise the
    // project's tables are asked. Without a client the flag stays 0.
    if (selectedOnly) {
        if (tSelectionSet* set = client ? client->TheSelectionSet() : nullptr)
            for (int i = 0; i < set->GetSize(); ++i) {
                const int type = static_cast<int>(set->GetAt(i).TableType());
                if (type == ttArc || type == ttLine) linesOrArcsExist = 1;
            }
    } else if (client) {
        linesOrArcsExist = dces::HasRow("Line") || dces::HasRow("Arc") ? 1 : 0;
    }
}

void tDCExportSettings::LoadSettings(tString& jobName)
{
    const char* prefix = kind == tDCExportFilter::kSDRFile ? "SDR Export " : "DC Export ";
    const tString p(prefix);
    // Values are read into locals first, so a failure halfway leaves no mix of stored and default
    // settings in the members.
    tString version;
    long out = 0;
    int feat = 0, lines = 0;
    // The settings count as one set: a single missing key, or an output outside 1 to 3, sends all
    // of them to their defaults. The && chain stops at the first failure.
    bool read = tAppConfig::Get("General", p + "Version", version) && tAppConfig::Get("General", p + "Output", out) &&
                out >= 1 && out <= 3 && tAppConfig::Get("General", p + "Features", feat);
    // SDR exports have no lines and curves setting, so its absence must not discard the other
    // values.
    if (kind != tDCExportFilter::kSDRFile) read = read && tAppConfig::Get("General", "DC Export Lines and Curves", lines);
    if (read) {
        storedVersion = version;
        output = static_cast<int>(out);
        features = feat;
        linesAndCurves = kind == tDCExportFilter::kSDRFile ? 0 : lines;
    } else {
        // The default is the first version of the SDR range, but the last supported one for DC
        // files.
        storedVersion = kind == tDCExportFilter::kSDRFile
                            ? tDCExportDlgVersions::VersionString(tDCExportDlgVersions::kFirstSDRVersion)
                            : tDCExportDlgVersions::VersionString(tDCExportDlgVersions::LastSuportedOVVer());
        output = 1;
        features = 1;
        linesAndCurves = 0;
    }
    // A name made from the field code is only shown here.
    if (!tProjCfg::Get("General", tDCExportFilter::JobNameKey(kind), jobName) || jobName.IsEmpty())
        jobName = tDCExportFilter::JobNameMacro();
}

void tDCExportSettings::SaveSettings(const tString& jobName)
{
    const tString p(kind == tDCExportFilter::kSDRFile ? "SDR Export " : "DC Export ");
    // Stores the version picked in the list, not storedVersion, which keeps the value that was
    // loaded. The keys must match those in LoadSettings, or the next load falls back to the
    // defaults.
    tAppConfig::Put("General", p + "Version", chosenVersion);
    tAppConfig::Put("General", p + "Output", static_cast<long>(output));
    tAppConfig::Put("General", p + "Features", features);
    // An SDR export leaves the DC setting of this name as it is.
    if (kind != tDCExportFilter::kSDRFile) tAppConfig::Put("General", "DC Export Lines and Curves", linesAndCurves);
    tProjCfg::Put("General", tDCExportFilter::JobNameKey(kind), jobName);
}

void tDCExportSettings::InitControls()
{
    // Both units are remembered as they were on opening; Apply compares them and puts them back
    // before it asks its question.
    if (tDisplaySettings* display = tDisplaySettings::Global()) {
        coordinateUnits = static_cast<int>(display->CoordinateUnits());
        heightUnits = static_cast<int>(display->HeightUnits());
    }
    unit = coordinateUnits;
    if (coordinateChoice) {
        KodrinClient* client = dces::Client();
        ShowCoordinateSystem(client ? client->Projection(-3) : nullptr);
    } else {
        // Without the choice the system controls are disabled and the label keeps the template's
        // text.
        for (int id : {kChooseSystem, kSystemName, kSystemLabel}) Enable(id, false);
    }
    if (unitChoice) FillUnits();
    else
        for (int id : {kUnits, kUnitsLabel}) Enable(id, false);
    if (linesOrArcsExist) {
        Check(kLinesAndCurves, linesAndCurves != 0);
    } else {
        Enable(kLinesAndCurves, false);
        Check(kLinesAndCurves, false);
    }
    Check(kOutput1, output == 1);
    // The buttons show two states, so a stored output of 2 or 3 selects the second one.
    Check(kOutput2, output != 1);
    Check(kFeatures, features != 0);
    // While this flag is set, VersionChanged does not tick the features box by itself, so the
    // stored features value survives opening. Later, a switch by the user to a version that has
    // features ticks it.
    initialising = 1;
    FillVersions();
    // The order matters: the list must be filled before a version can be selected, and
    // VersionChanged reads the selection back to enable the boxes that fit it.
    SelectVersion();
    VersionChanged();
    initialising = 0;
    Check(kAppend, append && !pageFlag);
    // Copies the box back into append, so on the device page append ends up 0 and the file name
    // and Browse controls are disabled.
    AppendClicked();
    if (pageFlag) {
        Enable(kAppend, false);
        Enable(kAppendLabel, false);
        if (kind == tDCExportFilter::kDCFile) {
            Enable(kVersions, false);
            Enable(kVersionsLabel, false);
            if (auto* list = dynamic_cast<CComboBox*>(Item(kVersions))) {
                // Added after VersionChanged has run, so chosenVersion still holds a real version.
                // SetCurSel sends no selection notification, so the item with data 0 does not
                // replace it. AddString's answer is used as the index because a sorted list may
                // place the item anywhere.
                const int at = list->AddString(LoadStr(dces::kUnknown));
                list->SetItemData(at, 0);
                list->SetCurSel(at);
            }
            if (CWnd* w = Item(kFeatures)) w->SetWindowText(LoadStr(dces::kDeviceFeatures));
            if (CWnd* w = Item(kLinesAndCurves)) w->SetWindowText(LoadStr(dces::kDeviceLines));
        }
    }
}

void tDCExportSettings::FillUnits()
{
    auto* list = dynamic_cast<CComboBox*>(Item(kUnits));
    if (!list) return;
    list->ResetContent();
    tLengthUnitsConverter converter;
    std::vector<int> units = {0, 1, 7};
    // The two extra units are offered unless the host asked for the short list.
    if (!shortUnitList) {
        units.push_back(11);
        units.push_back(9);
    }
    std::vector<std::pair<std::string, int>> items;
    for (int u : units) {
        tString text;
        // A unit the converter has no text for is left out of the list.
        if (converter.ToString(static_cast<CORECVTLib::cvtLengthUnits>(u), text)) items.emplace_back(text.str(), u);
    }
    // Pairs compare by text first, so the list is alphabetical; the unit value travels along as
    // item data.
    std::sort(items.begin(), items.end());
    for (const auto& item : items) list->SetItemData(list->AddString(item.first.c_str()), static_cast<DWORD_PTR>(item.second));
    auto textOf = [&](int u) -> std::string {
        for (const auto& item : items)
            if (item.second == u) return item.first;
        return std::string();
    };
    std::string text = textOf(unit);
    // A unit that is not listed is replaced in the member too, since Apply uses it even if the
    // user never opens the list. The display's coordinate unit is tried first, then 1 in place of
    // 7, or else 0. With the short list and both values at 9, for example, neither lookup finds a
    // text and unit becomes 0.
    if (text.empty()) {
        unit = coordinateUnits;
        text = textOf(unit);
    }
    if (text.empty()) {
        unit = unit == 7 ? 1 : 0;
        text = textOf(unit);
    }
    if (!text.empty()) list->SelectString(-1, text.c_str());
}

void tDCExportSettings::UnitChanged()
{
    auto* list = dynamic_cast<CComboBox*>(Item(kUnits));
    if (!list || list->GetCurSel() < 0) return;
    tLengthUnitsConverter converter;
    CORECVTLib::cvtLengthUnits value{};
    // The unit is found from the item's text; if the conversion fails, the former unit stays. The
    // display settings do not change until Apply.
    if (converter.FromString(tString(list->GetLBText(list->GetCurSel()).GetString()), value)) unit = static_cast<int>(value);
}

void tDCExportSettings::FillVersions()
{
    auto* list = dynamic_cast<CComboBox*>(Item(kVersions));
    if (!list) return;
    list->ResetContent();
    auto add = [&](int v) {
        const tString text = tDCExportDlgVersions::VersionString(v);
        // Enum values without a text are skipped, so a list index says nothing about the version;
        // the enum value is kept as item data.
        if (!text.IsEmpty()) list->SetItemData(list->AddString(text.str().c_str()), static_cast<DWORD_PTR>(v));
    };
    if (kind == tDCExportFilter::kSDRFile)
        for (int v = tDCExportDlgVersions::kFirstSDRVersion; v <= tDCExportDlgVersions::kLastSDRVersion; ++v) add(v);
    else
        for (int v = tDCExportDlgVersions::LastSuportedOVVer(); v >= 1; --v) add(v);
}

int tDCExportSettings::SelectedVersionEnum() const
{
    auto* list = dynamic_cast<CComboBox*>(Item(kVersions));
    // An empty list gives 0, and a list without a selection counts as if its first item were
    // selected.
    if (!list || list->GetCount() == 0) return 0;
    const int at = list->GetCurSel() < 0 ? 0 : list->GetCurSel();
    return static_cast<int>(list->GetItemData(at));
}

void tDCExportSettings::SelectVersion()
{
    auto* list = dynamic_cast<CComboBox*>(Item(kVersions));
    if (!list || list->GetCount() == 0) return;
    int at = list->FindStringExact(-1, storedVersion.str().c_str());
    // A stored version that is no longer listed falls back to the first item.
    if (at < 0) at = 0;
    const int v = static_cast<int>(list->GetItemData(at));
    const bool inRange = kind == tDCExportFilter::kSDRFile
                             ? v >= tDCExportDlgVersions::kFirstSDRVersion && v <= tDCExportDlgVersions::kLastSDRVersion
                             : v >= 1 && v <= tDCExportDlgVersions::LastSuportedOVVer();
    list->SetCurSel(inRange ? at : 0);
    // When the item's value is out of range chosenVersion is not set here; the VersionChanged call
    // that follows in InitControls takes it from the list.
    if (inRange) chosenVersion = tDCExportDlgVersions::VersionString(v);
}

void tDCExportSettings::VersionChanged()
{
    chosenVersion = tDCExportDlgVersions::VersionString(SelectedVersionEnum());
    if (kind == tDCExportFilter::kDCFile) {
        // The major number decides what a DC version offers: features from 7, lines and curves
        // from 10, and a free choice of output for 1, 4 to 7 and 10. "OV V10-70" gives 10 and so
        // enables all of them, while 3 turns features and lines off and forces the second output.
        // The device page offers everything, except lines and curves when there are none to
        // export.
        const int major = dces::MajorVersion(chosenVersion);
        if (pageFlag || major >= 7) {
            Enable(kFeatures, true);
            if (!initialising) Check(kFeatures, true);
        } else {
            Enable(kFeatures, false);
            Check(kFeatures, false);
        }
        if ((pageFlag || major >= 10) && linesOrArcsExist) {
            Enable(kLinesAndCurves, true);
            // Set from the member, which keeps its value while the box is disabled, so passing
            // through an older version does not lose the setting.
            Check(kLinesAndCurves, linesAndCurves != 0);
        } else {
            Enable(kLinesAndCurves, false);
            Check(kLinesAndCurves, false);
        }
        if (pageFlag || major == 1 || (major >= 4 && major <= 7) || major == 10) {
            Enable(kOutput1, true);
            Enable(kOutput2, true);
        } else if (major == 2 || major == 3) {
            Enable(kOutput1, false);
            Check(kOutput1, false);
            Enable(kOutput2, false);
            Check(kOutput2, true);
        } else {
            // For the remaining versions, such as 8 and 9, the output buttons are locked but keep
            // the state they had.
            Enable(kOutput1, false);
            Enable(kOutput2, false);
        }
    } else {
        Enable(kFeatures, false);
        Check(kFeatures, false);
        Enable(kLinesAndCurves, false);
        Check(kLinesAndCurves, false);
        // Among the SDR versions, those with SDR33 in their text leave the output open; the others
        // are held to the first output.
        if (chosenVersion.str().find("SDR33") != std::string::npos) {
            Enable(kOutput1, true);
            Enable(kOutput2, true);
        } else {
            Enable(kOutput1, false);
            Check(kOutput1, true);
            Enable(kOutput2, false);
            Check(kOutput2, false);
        }
    }
}

tString ExportCoordinateSystemText(const tTolvarWorldTransformer& transformer)
{
    const tTolvarGeoParameters p = transformer.GeoParameters();
    tString text;
    if (!p.CoordinateSystemName().IsEmpty()) {
        text = p.CoordinateSystemName();
        if (!p.ZoneName().IsEmpty()) text = text + ", " + p.ZoneName();
    } else {
        text = p.ProjectionKey();
        // With no name, no key and another projection kind the text stays empty.
        if (text.IsEmpty() && p.ProjectionID() == 21) text = p.ProjectionName();
    }
    return text;
}

const tTolvarWorldTransformer* ChooseExportCoordinateSystem(CWnd* parent)
{
    tTolvarWorldTransformer* picked = nullptr;
    if (!tTolvarWorldTransformer::LoadTransformer(parent ? parent->GetSafeHwnd() : nullptr, picked) || !picked)
        return nullptr;
    // The secondary transformer keeps what it needs of the chosen one.
    std::unique_ptr<tTolvarWorldTransformer> owned(picked);
    // Without a client the picked transformer is simply freed again by its owner above.
    KodrinClient* client = dces::Client();
    if (!client) return nullptr;
    // The former secondary transformer is cleared before the new one is set and enabled. All this
    // takes effect at once, not on Apply.
    client->ClearSecondaryTransformer();
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(owned.get(), 0));
    client->EnableSecondaryTransformer(1);
    tSecondaryTransformer* pending = client->GetPendingSecondaryTransformer();
    // The pointer answered belongs to the pending secondary transformer, not to the picked object,
    // which is deleted on return. Use it at once and do not delete it.
    return pending ? pending->SecondaryTransformer() : nullptr;
}

void tDCExportSettings::ShowCoordinateSystem(const tTolvarWorldTransformer* transformer)
{
    CWnd* label = Item(kSystemName);
    // A null transformer leaves the label's present text in place.
    if (!label || !transformer) return;
    if (transformer->GeoParameters().CoordinateSystemName().IsEmpty()) label->SetWindowText(LoadStr(dces::kNoName));
    label->SetWindowText(ExportCoordinateSystemText(*transformer).str().c_str());
}

void tDCExportSettings::ChooseCoordinateSystem()
{
    if (const tTolvarWorldTransformer* chosen = ChooseExportCoordinateSystem(host_)) ShowCoordinateSystem(chosen);
}

void tDCExportSettings::AppendClicked()
{
    // Keeps append in step with the box; Apply relies on this when it decides whether to check the
    // file.
    append = Checked(kAppend) ? 1 : 0;
    Enable(kAppendFile, append != 0);
    Enable(kBrowse, append != 0);
}

void tDCExportSettings::BrowseAppendFile()
{
    const std::string filter = std::string(LoadStr(dces::kBrowseFilter)) + "|";
    CFileDialog dialog(TRUE, "dc", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       filter.c_str(), host_);
    // The chooser opens in the project's "Export" folder; the process's folder is left alone.
    dialog.m_choice.initialFolder = tOSDirectory::CurrentProjectSubDir("Export").str().c_str();
    dialog.m_choice.title = LoadStr(dces::kBrowseTitle);
    // Cancelling keeps the former file name. The host has to copy the new one into the edit
    // control.
    if (dialog.DoModal() == IDOK) appendFile = tString(dialog.GetPathName().GetString());
}

int tDCExportSettings::CheckAppendFile()
{
    // This first pass reads just the header line, so a missing file or another version is reported
    // before the whole file is parsed.
    std::FILE* file = tOSFile::Open(appendFile.str().c_str(), "r");
    if (!file) {
        AfxMessageBox(LoadStr(dces::kCannotOpenAppendFile), MB_OK);
        return 0;
    }
    std::string first = tOSFile::ReadLine(file, 21).str();
    std::fclose(file);
    while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
    // Taken from the list again so that the comparison uses the version selected now.
    chosenVersion = tDCExportDlgVersions::VersionString(SelectedVersionEnum());
    // The version starts after the first four characters: "xxxxOV V10-70" followed by blanks
    // becomes "OV V10-70" once trimmed. A line of four characters or fewer gives an empty version.
    const tString fileVersion(first.size() > 4 ? first.substr(4) : std::string());
    // The header's version field is padded to its width.
    std::string trimmed = fileVersion.str();
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // Enum values are compared, not texts, so both sides go through the same lookup.
    if (tDCExportDlgVersions::VersionEnum(tString(trimmed)) != tDCExportDlgVersions::VersionEnum(chosenVersion)) {
        AfxMessageBox(LoadStr(dces::kOtherVersion), MB_OK);
        return 0;
    }
    // The reader is built on these locals, so they are declared before it and outlive it. Only geo
    // and site are used afterwards; the others are there because the constructor asks for them.
    tTolvarGeoParameters geo;
    tSDRRecordCodeC8 system;
    tTolvarSiteAdjustmentParameters site;
    tLLH firstLLH;
    tNEE firstNEE;
    tString firstName;
    tArrayOfStrings antennas;
    tCalibrationPairList pairs;
    tImportReporter reporter;
    std::int32_t dictionaryChoice = 0;
    tCancelledLineSet cancelled;
    tSDRCalibrationReader reader(geo, system, site, firstLLH, firstNEE, firstName, antennas, pairs, &reporter,
                                 dictionaryChoice, &cancelled);
    if (!reader.Open(appendFile)) return 1;
    // The result is held back and answered last, so the coordinate systems are compared even when
    // reading did not succeed.
    const int read = reader.ReadAll() ? 1 : 0;
    reader.Close();
    if (CoordinateSystemsDiffer(&geo, &site, nullptr, tOSFile::GetName(appendFile), 1, reader.FormatTag())) {
        AfxMessageBox(LoadStr(dces::kOtherSystem), MB_OK);
        return 0;
    }
    return read;
}

int tDCExportSettings::Apply(const tString& jobName)
{
    // Cleared for each attempt, since the hosts take a nonzero value together with a 0 result as
    // the reason to stay open.
    failedControl = 0;
    if (unitChoice) {
        tDisplaySettings* display = tDisplaySettings::Global();
        if (display) {
            // Puts back the units found on opening, because an earlier attempt that stopped at the
            // append file may already have set the chosen one.
            display->CoordinateUnits(static_cast<tLengthUnits>(coordinateUnits));
            display->HeightUnits(static_cast<tLengthUnits>(heightUnits));
        }
        // The export unit replaces both display units, so the user is asked when they differ. With
        // coordinates in 0, heights in 1 and 7 chosen, agreeing sets both to 7; declining leaves 0
        // and 1. A question that cannot be shown answers -1 and counts as declined.
        if (coordinateUnits != heightUnits) {
            tUnitsQueryDialog query(host_);
            if (query.DoModal() != IDOK) {
                // The units stay as they were and nothing is stored; the host still closes.
                dces::PublishUnitsChanged();
                return 0;
            }
        }
        if (display) {
            display->CoordinateUnits(static_cast<tLengthUnits>(unit));
            display->HeightUnits(static_cast<tLengthUnits>(unit));
        }
        dces::PublishUnitsChanged();
    }
    output = Checked(kOutput1) ? 1 : 2;
    CWnd* featuresBox = Item(kFeatures);
    // Features count only if the box is enabled, so a version without them stores 0.
    features = featuresBox && featuresBox->IsWindowEnabled() && Checked(kFeatures) ? 1 : 0;
    CWnd* linesBox = Item(kLinesAndCurves);
    // A disabled box leaves the loaded value in the member, so exporting a project without lines
    // or arcs does not erase the user's setting.
    if (linesBox && linesBox->IsWindowEnabled()) linesAndCurves = Checked(kLinesAndCurves) ? 1 : 0;
    // The host must have exchanged the edit texts by now, or a file name just typed is not seen
    // here.
    if (Checked(kAppend) && appendFile.IsEmpty()) {
        failedControl = kAppendFile;
        return 0;
    }
    if (append && !CheckAppendFile()) {
        failedControl = kAppendFile;
        return 0;
    }
    // The version stored is the one the list chose: on the device page, the stored one selected
    // before the device's own item was added.
    SaveSettings(jobName);
    return 1;
}

// ---- the units question

INT_PTR tUnitsQueryDialog::DoModal()
{
    // Without its resources the dialog cannot be built; -1 is also what MFC answers when a dialog
    // cannot be created.
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

void tUnitsQueryDialog::OnOK()
{
    confirmed = 1;
    tDialog::OnOK();
}

// ---- the dialog

tDCExportDlg::tDCExportDlg(int kind, int pageFlag, int selectedOnly, CWnd* parent)
    : tDialog(IDD, parent), settings(this)
{
    // Called in the body because jobName is declared after settings and so is constructed later.
    // No window exists yet, which is why controls are left to OnInitDialog.
    settings.Init(kind, pageFlag, selectedOnly, jobName);
}

INT_PTR tDCExportDlg::DoModal()
{
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL tDCExportDlg::OnInitDialog()
{
    // The base call comes first: it exchanges the data, putting the loaded job name into its edit
    // control.
    tDialog::OnInitDialog();
    settings.InitControls();
    return TRUE;
}

void tDCExportDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Text(pDX, tDCExportSettings::kJobName, jobName);
    DDX_Text(pDX, tDCExportSettings::kAppendFile, settings.appendFile);
}

void tDCExportDlg::OnOK()
{
    // A failed exchange keeps the dialog open before anything is applied.
    if (!UpdateData(TRUE)) return;
    // An append file that cannot take the export keeps the dialog open, since the export would
    // add to a file of another version or coordinate system: the user fixes it or cancels.
    if (!settings.Apply(jobName) && settings.failedControl != 0) {
        if (CWnd* at = GetDlgItem(settings.failedControl)) GotoDlgCtrl(at);
        return;
    }
    // Also reached after a declined units question, so IDOK alone does not tell the caller that
    // settings were stored.
    EndDialog(IDOK);
}

BOOL tDCExportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == tDCExportSettings::kChooseSystem && code == BN_CLICKED) settings.ChooseCoordinateSystem();
    else if (id == tDCExportSettings::kUnits && code == CBN_SELENDOK) settings.UnitChanged();
    else if (id == tDCExportSettings::kVersions && code == CBN_SELCHANGE) settings.VersionChanged();
    else if (id == tDCExportSettings::kAppend && code == BN_CLICKED) settings.AppendClicked();
    else if (id == tDCExportSettings::kBrowse && code == BN_CLICKED) {
        // Saves what has been typed into the members first; otherwise the exchange back after
        // browsing would overwrite a job name edited in the meantime.
        UpdateData(TRUE);
        settings.BrowseAppendFile();
        UpdateData(FALSE);
    } else {
        // Everything else, OK and Cancel included, must reach the base class to be dispatched.
        return tDialog::OnCommand(wParam, lParam);
    }
    return TRUE;
}

// ---- the device page

tDCExportTab::tDCExportTab(UINT caption) : CPropertyPage(IDD, caption), settings(this) {}

// Unlike the dialog, the page's constructor loads nothing, so this must be called before the page
// is first shown; OnInitDialog works with whatever it left.
void tDCExportTab::Init(int kind, int pageFlag, int selectedOnly) { settings.Init(kind, pageFlag, selectedOnly, jobName); }

BOOL tDCExportTab::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    settings.InitControls();
    return TRUE;
}

void tDCExportTab::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, tDCExportSettings::kJobName, jobName);
    DDX_Text(pDX, tDCExportSettings::kAppendFile, settings.appendFile);
}

BOOL tDCExportTab::OnApply()
{
    // FALSE tells the property sheet that the page refused, so the sheet stays open.
    if (!UpdateData(TRUE)) return FALSE;
    if (!settings.Apply(jobName) && settings.failedControl != 0) {
        if (CWnd* at = GetDlgItem(settings.failedControl)) GotoDlgCtrl(at);
        return FALSE;
    }
    // Reached when the settings were stored or the units question was declined.
    return CPropertyPage::OnApply();
}

BOOL tDCExportTab::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == tDCExportSettings::kChooseSystem && code == BN_CLICKED) settings.ChooseCoordinateSystem();
    else if (id == tDCExportSettings::kUnits && code == CBN_SELENDOK) settings.UnitChanged();
    else if (id == tDCExportSettings::kVersions && code == CBN_SELCHANGE) settings.VersionChanged();
    else if (id == tDCExportSettings::kAppend && code == BN_CLICKED) settings.AppendClicked();
    else return CPropertyPage::OnCommand(wParam, lParam);
    return TRUE;
}
