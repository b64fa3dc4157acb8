/*
 * Scans the selected survey records, shows the value they share for each group of settings, and
 * writes the values the user picks back to all or some of them. Ticking a group's box runs that
 * group's scan once; it walks a join on the temporary handle table and keeps the common value, or
 * a mixed or null marker where the records differ. The dialog exchange then moves those members to
 * and from the controls that are enabled at that moment. Apply depends on the counts and values
 * left by the scans, and refills the handle table before each of its joins.
 */
#include "desktop/edit/tBulkEdit.h"

#include "framework/app/tAntennaConverters.h"
#include "framework/app/tFlagStore.h"
#include "desktop/edit/tBulkEditSupport.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/access/tSourceReference.h"
#include "engine/points/tRecompute.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/tDisplaySettings.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bulk_edit_survey {

// The control ids appear again as plain numbers in the EnableControls lists of OnInitDialog and
// OnCheckBox, so a changed id has to be changed there too.
constexpr int kHeights = 1656, kNewHeight = 1873, kAntennaTypes = 1874, kMethods = 1875, kStationHeight = 1457, kPrism = 1876, kLaserHeight = 7003;
constexpr int kSwitch = 1655, kMode = 1877, kFlags = 1515;
// The position carries the meaning: index 0 stands for modes A=0 and B=0, index 1 for A=0 and B=1,
// index 2 for A=1. ExchangeObservationMode relies on this order in both directions.
constexpr unsigned kModeTexts[] = {65, 50163, 67};
constexpr unsigned kYesNo = 333;
constexpr auto kAntennaSetup = static_cast<tTableType>(14);
constexpr auto kTerrestrialObservation = static_cast<tTableType>(63);
constexpr auto kPointObsPair = static_cast<tTableType>(52);

// Expects point handles in TempID. A point with three observations gives three rows, so
// PointObsCount counts observations and not points.
const char* const kPointObsJoin =
    "SELECT [Point Obs].* FROM TempID INNER JOIN  (Point INNER JOIN [Point Obs] ON Point.PointID = [Point Obs].PointID) "
    "ON TempID.Handle = Point.PointID";
// Goes through the observations, so a set-up used by two of them is returned twice. That makes its
// row count comparable with PointObsCount, which Apply uses as the progress total.
const char* const kAntennaSetupJoin =
    "SELECT [Antenna Setup].* FROM (TempID INNER JOIN (Point INNER JOIN [Point Obs] ON Point.PointID = "
    "[Point Obs].PointID) ON TempID.Handle = Point.PointID) INNER JOIN [Antenna Setup] ON [Point Obs].[AntennaSetup ID] "
    "= [Antenna Setup].AntennaSetupID;";

// Expects point handles in TempID, not set-up handles. The page passes 1 for station set-ups and 3
// for laser set-ups, the same two values that StationsOf and ScanSetups tell apart.
std::string SetupsJoin(int setupType)
{
    return "SELECT [Terrestrial Setup].* FROM TempID INNER JOIN [Terrestrial Setup] ON TempID.Handle = "
           "[Terrestrial Setup].PointID WHERE [Terrestrial Setup].SetupType=" +
           std::to_string(setupType);
}

// One kind of observation: its table, the join that reaches its selected rows, and whether its
// switch takes part. Where hasSwitch is false the switch is neither compared in the scan nor
// written by Apply, while the mode is handled for every kind.
struct ObservationKind {
    tTableType type;
    const char* join;
    bool hasSwitch;
};
// In the order of the scan; the writes take Reduced and Laser before Level Run and Azimuth.
const ObservationKind kScanKinds[] = {
    {kPointObsPair, "SELECT [Point Obs Pair].* FROM TempID INNER JOIN [Point Obs Pair] ON TempID.Handle = [Point Obs Pair].PointObsPairID", true},
    {kTerrestrialObservation, "SELECT [Terrestrial Observation].* FROM TempID INNER JOIN [Terrestrial Observation] ON "
                              "TempID.Handle = [Terrestrial Observation].TerrestrialObservationID", true},
    {static_cast<tTableType>(24), "SELECT [Level Run].* FROM TempID INNER JOIN [Level Run] ON TempID.Handle = [Level Run].LevelRunID", true},
    {static_cast<tTableType>(17), "SELECT Azimuth.* FROM TempID INNER JOIN Azimuth ON TempID.Handle = Azimuth.AzimuthID", true},
    {static_cast<tTableType>(54), "SELECT [Reduced Observation].* FROM TempID INNER JOIN [Reduced Observation] ON TempID.Handle = "
                                  "[Reduced Observation].ReducedObservationID", false},
    {ttLaserObservation, "SELECT [Laser Observation].* FROM TempID INNER JOIN [Laser Observation] ON TempID.Handle = "
                         "[Laser Observation].LaserObservationID", false},
};
// Indices into kScanKinds, giving pair, terrestrial, reduced, laser, level run, azimuth. Inserting
// or moving a kind there means renumbering this list as well as the test for index 4 in
// ScanObservations.
const int kWriteOrder[] = {0, 1, 4, 5, 2, 3};

// The switch column of an observation row (-1 for none).
int SwitchField(const tSurveyPacket& row)
{
    // Looked up by column name. A row without a definition counts as having no switch, and
    // SwitchValue and SetSwitch both accept the resulting -1.
    return row.Definition() ? row.Definition()->FieldIndex("fAdjustmentEnabled") : -1;
}

// A boolean column is read and written as one character: the packet converts no other type to or
// from its boolean storage (a byte read of it would leave the value untouched).
long SwitchValue(const tSurveyPacket& row, int field)
{
    // Starts at 0 so that a read which leaves the variable untouched counts as switched off.
    signed char v = 0;
    if (field < 0)
        return 0;
    // The result is reduced to 0 or 1, so a stored -1 and a stored 1 compare as equal.
    row.GetField(field, tPacketBase::ftChar, &v);
    return v ? 1 : 0;
}

void SetSwitch(tSurveyPacket& row, int field, long value)
{
    if (field < 0)
        return;
    // Any non-zero value is stored as 1, which matches what SwitchValue returns.
    const signed char v = value ? 1 : 0;
    row.SetField(field, tPacketBase::ftChar, &v);
}

// Turns the view id held in a handle into a table type, so that handles can be compared with the
// table constants above.
tTableType TypeOf(const tRecordHandle& handle) { return tTableQuery::TableTypeFromViewID(handle.TableID()); }

// The first token of string 333 after the leading separator (index 0 or 1).
std::string Token(int index)
{
    // The text names its own separator by its first character. With a text such as "/No/Yes" the
    // tokens are "No" and "Yes", so Token(1) gives "Yes".
    const std::string text = bulk_edit::Text(kYesNo).GetString();
    if (text.empty())
        return index ? "Yes" : "No";
    std::vector<std::string> tokens;
    std::string item;
    // Runs one step past the last character, because the final token has no separator after it and
    // would otherwise not be stored.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == text[0]) {
            tokens.push_back(item);
            item.clear();
        } else {
            item += text[i];
        }
    }
    // A text with too few tokens gives an empty string instead of an access past the end.
    return index < static_cast<int>(tokens.size()) ? tokens[static_cast<size_t>(index)] : std::string();
}

std::string FormatHeight(double value)
{
    tString text;
    auto* library = tTypeConversionLibrary::GetLibrary();
    if (const auto* converter = library ? library->LengthCvtr(static_cast<tSurveyFieldTypes>(73)) : nullptr)
        if (converter->ToString(value, text))
            return text.GetString();
    const int places = tDisplaySettings::Global() ? tDisplaySettings::Global()->HeightOptions().Effective() : 3;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    return buffer;
}

// The counterpart of FormatHeight. Callers use the value only when the result is true, since the
// fallback may set it even when it fails.
bool ParseHeight(const std::string& text, double& value)
{
    auto* library = tTypeConversionLibrary::GetLibrary();
    if (const auto* converter = library ? library->LengthCvtr(static_cast<tSurveyFieldTypes>(73)) : nullptr)
        if (converter->FromString(tString(text.c_str()), value))
            return true;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text has to be a number. "1.5" passes; "1.5 m" fails because parsing stops at the
    // blank, and an empty text fails because nothing was consumed.
    return end && *end == 0 && end != text.c_str();
}

// The selection with the station points of the selected observations of the kind added.
tSelectionSet StationsOf(int setupType)
{
    // Works on a copy, so the user's own selection does not gain the added points. Without a
    // selection or an open table query the result is empty.
    tSelectionSet copy;
    tSelectionSet* selection = bulk_edit::Selection();
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!selection || !query)
        return copy;
    copy = *selection;
    for (int i = 0; i < selection->GetSize(); ++i) {
        const tRecordHandle h = selection->GetAt(i);
        // Stays 0 for handles of other kinds and for observations whose row can't be read; such
        // handles add no station.
        long setup = 0;
        if (setupType == 1 && TypeOf(h) == kTerrestrialObservation) {
            tTerrestrialObservationTbl row{};
            if (query->RowData(kTerrestrialObservation, h.recordID, &row))
                setup = row.TerrestrialSetupID;
        } else if (setupType == 3 && TypeOf(h) == ttLaserObservation) {
            tLaserObservationTbl row{};
            if (query->RowData(ttLaserObservation, h.recordID, &row))
                setup = row.InstrumentSetupID;
        }
        // Goes from observation to set-up to station point, as the set-up join starts from points
        // and would not find a set-up through an observation handle.
        tTerrestrialSetupTbl station{};
        if (setup != 0 && query->RowData(ttTerrestrialSetup, setup, &station))
            copy.Append(ttPoint, station.PointID);
    }
    // Many observations share one station. Each repeated point would otherwise risk returning its
    // set-ups again in the join and inflating the counts.
    copy.RemoveDuplicates();
    return copy;
}

bool Close(double a, double b, double t) { return !IsNullDouble(a) && !IsNullDouble(b) && std::fabs(a - b) < t; }

// The antenna type converter the framework registered for field type 36 (null before it did).
const tAntennaIDTypeConverter* TypeConverter()
{
    // The cast also yields null when a converter of another class is registered for this field
    // type.
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    return library ? dynamic_cast<const tAntennaIDTypeConverter*>(library->Registered(static_cast<tSurveyFieldTypes>(36))) : nullptr;
}

// Gives the text that the type list is searched for. Without a converter, or when it can't name
// the type, the class's static text is used.
std::string AntennaText(long type)
{
    tString text;
    if (const auto* converter = TypeConverter())
        if (converter->ToString(type, text))
            return text.GetString();
    return tAntennaIDTypeConverter::AntennaText(type).GetString();
}

// Turns a list text back into an antenna type. When a registered converter exists its answer is
// final; the search through the source's antenna group runs only without one. On failure the
// callers keep the type they had.
bool ParseAntenna(const std::string& text, long source, long& value)
{
    if (const auto* converter = TypeConverter())
        return converter->FromString(tString(text.c_str()), value);
    for (long type : tAntennaIDTypeConverter::AntennasOfGroup(tAntennaIDTypeConverter::GroupOfSource(source)))
        if (text == tAntennaIDTypeConverter::AntennaText(type).GetString()) {
            value = type;
            return true;
        }
    return false;
}

// A copy of the registered method converter (field type 39) set to the antenna, so that the names
// are the antenna's own and the shared converter keeps its antenna; null when there is none.
std::unique_ptr<tAntennaMeasurementConverter> MethodConverter(long antennaType, long source)
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    const auto* registered =
        library ? dynamic_cast<const tAntennaMeasurementConverter*>(library->Registered(static_cast<tSurveyFieldTypes>(39))) : nullptr;
    if (!registered)
        return nullptr;
    try {
        // The clone is owned before Update runs, so a _com_error thrown there frees it on the way
        // out. Callers treat the null result like a missing converter and fall back to the static
        // lists.
        std::unique_ptr<tAntennaMeasurementConverter> copy(registered->Clone());
        copy->Update(antennaType, source);
        return copy;
    } catch (const _com_error&) {
        return nullptr;
    }
}

// A method number is named in the context of its antenna, which is why type and source are needed
// as well. The static text is the fallback when the converter is missing or can't name the method.
std::string MethodText(long antennaType, long source, long method)
{
    tString text;
    if (const auto converter = MethodConverter(antennaType, source))
        if (converter->ToString(method, text))
            return text.GetString();
    return tAntennaMeasurementTypeConverter::MethodText(antennaType, method).GetString();
}

// The counterpart of MethodText. The antenna type has to be up to date before this is called, or
// the text is looked up among another antenna's methods.
bool ParseMethod(const std::string& text, long antennaType, long source, long& value)
{
    if (const auto converter = MethodConverter(antennaType, source))
        return converter->FromString(tString(text.c_str()), value);
    for (long method : tAntennaMeasurementTypeConverter::MethodsOfAntenna(antennaType))
        if (text == tAntennaMeasurementTypeConverter::MethodText(antennaType, method).GetString()) {
            value = method;
            return true;
        }
    return false;
}

// The text of the combo's selection ("" for none).
std::string Selected(CComboBox& combo)
{
    // GetCurSel returns -1 when nothing is selected, and GetLBText must not be asked for that
    // index.
    const int at = combo.GetCurSel();
    return at >= 0 ? std::string(combo.GetLBText(at).GetString()) : std::string();
}

// Selects the item of exactly that text (none when there is no such item).
void SelectExact(CComboBox& combo, const std::string& text) { combo.SetCurSel(combo.FindStringExact(-1, text.c_str())); }

}  // namespace bulk_edit_survey

// The range covers every button id, so all check boxes share one handler that picks the group by
// id. A clicked button that belongs to no group still passes through OnCheckBox and its two data
// exchanges.
BEGIN_MESSAGE_MAP(tBulkEdit_SurveyPropertyPage, tPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, 0, 0xFFFF, OnCheckBox)
    ON_CBN_SELCHANGE(bulk_edit_survey::kAntennaTypes, OnAntennaTypeChange)
END_MESSAGE_MAP()

tBulkEdit_SurveyPropertyPage::tBulkEdit_SurveyPropertyPage(tBulkEdit_PropertySheet*) : tBulkEditPage(IDD, 0) {}

tBulkEdit_SurveyPropertyPage::~tBulkEdit_SurveyPropertyPage() = default;

// Ties each check box id to its change flag and a text id. The box ids are the case labels of
// OnCheckBox, so a new group needs an entry here and a case there.
std::vector<tBulkEditPage::Group> tBulkEdit_SurveyPropertyPage::Groups() const
{
    return {{1415, &ChangeAntennaHeight, 50201},     {1817, &ChangeAntennaType, 50202},
            {1818, &ChangeStationSetups, 50203},     {7000, &ChangeLaserSetups, 50204},
            {1867, &ChangeObservationSwitch, 50205}, {1865, &ChangeObservationMode, 50206},
            {1820, &ClearFlags, 50207}};
}

// Half a unit of the last displayed decimal: with three places 10^-3 / 2 = 0.0005. Heights nearer
// than that are treated as the same by the scans and by Apply.
double tBulkEdit_SurveyPropertyPage::HeightTolerance()
{
    const int places = tDisplaySettings::Global() ? tDisplaySettings::Global()->HeightOptions().decimalPlaces : 3;
    return std::pow(10.0, -places) / 2;
}

// Decides whether DoDataExchange touches a control at all. A control that is missing or disabled
// is neither filled nor read, so an unticked group can't raise a validation message.
bool tBulkEdit_SurveyPropertyPage::Enabled(int id)
{
    CWnd* control = GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

BOOL tBulkEdit_SurveyPropertyPage::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    for (unsigned id : bulk_edit_survey::kModeTexts)
        static_cast<CComboBox*>(GetDlgItem(bulk_edit_survey::kMode))->AddString(bulk_edit::Text(id));
    // The entries come from Token, and ExchangeYesNo compares the selected text with Token again,
    // so their order in the list carries no meaning.
    auto* yesNo = static_cast<CComboBox*>(GetDlgItem(bulk_edit_survey::kSwitch));
    yesNo->AddString(bulk_edit_survey::Token(1).c_str());
    yesNo->AddString(bulk_edit_survey::Token(0).c_str());
    FlagsCombo.Create(this, bulk_edit_survey::kFlags);
    FlagsCombo.EnableWindow(FALSE);
    // The value controls start disabled and are opened by OnCheckBox, after the group's scan has
    // supplied something to show.
    EnableControls({1879, 1656, 1872, 1873, 1874, 1870, 1875, 1871, 1457, 1869, 1876, 1878, 7003, 1655, 1877}, FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void tBulkEdit_SurveyPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    tPropertyPage::DoDataExchange(pDX);
    // The combo members have to be attached before the exchanges below, which use them directly.
    DDX_Control(pDX, bulk_edit_survey::kHeights, heights_);
    DDX_Control(pDX, bulk_edit_survey::kAntennaTypes, types_);
    DDX_Control(pDX, bulk_edit_survey::kMethods, methods_);
    DDX_Control(pDX, bulk_edit_survey::kSwitch, switch_);
    DDX_Control(pDX, bulk_edit_survey::kMode, mode_);
    if (Enabled(bulk_edit_survey::kHeights))
        ExchangeAntennaHeight(pDX);
    if (Enabled(bulk_edit_survey::kNewHeight))
        DDX_Length(pDX, bulk_edit_survey::kNewHeight, NewAntennaHeight, 1);
    // The type goes before the method, because reading or showing a method needs the current
    // AntennaType.
    if (Enabled(bulk_edit_survey::kAntennaTypes))
        ExchangeAntennaType(pDX);
    if (Enabled(bulk_edit_survey::kMethods))
        ExchangeMeasurementMethod(pDX);
    if (Enabled(bulk_edit_survey::kStationHeight))
        DDX_Length(pDX, bulk_edit_survey::kStationHeight, StationHeight, 0);
    if (Enabled(bulk_edit_survey::kPrism))
        DDX_Length(pDX, bulk_edit_survey::kPrism, PrismConstant, 0);
    if (Enabled(bulk_edit_survey::kLaserHeight))
        DDX_Length(pDX, bulk_edit_survey::kLaserHeight, LaserSetupHeight, 1);
    if (Enabled(bulk_edit_survey::kSwitch))
        ExchangeYesNo(pDX);
    if (Enabled(bulk_edit_survey::kMode))
        ExchangeObservationMode(pDX);
}

// Handles the height to look for, not the one to write. When showing, a null height, which marks
// differing set-ups, leaves the list's selection alone; when reading, an empty selection is stored
// as null.
void tBulkEdit_SurveyPropertyPage::ExchangeAntennaHeight(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (!IsNullDouble(OldAntennaHeight)) {
            CString shown(bulk_edit_survey::FormatHeight(OldAntennaHeight));
            DDX_CBStringExact(pDX, bulk_edit_survey::kHeights, shown);
        }
        return;
    }
    CString selected;
    DDX_CBStringExact(pDX, bulk_edit_survey::kHeights, selected);
    const std::string text = selected.GetString();
    if (text.empty()) {
        OldAntennaHeight = kNullDouble;
        // OnCheckBox turns this flag off while it saves, and an empty selection is then accepted
        // without a message.
        if (BulkEditReportValidation()) {
            AfxMessageBox(bulk_edit::Text(50191), MB_OK);
            pDX->PrepareCtrl(bulk_edit_survey::kHeights);
            // Fail leaves by an exception, so the return below is reached only when reporting is
            // off. PrepareCtrl comes first because Fail puts the focus on the control prepared
            // last.
            pDX->Fail();
        }
        return;
    }
    // Parsed into a local first, so a text that can't be read leaves the earlier OldAntennaHeight
    // in place.
    double value = kNullDouble;
    if (bulk_edit_survey::ParseHeight(text, value))
        OldAntennaHeight = value;
}

// Stores kMixedLong for an empty selection, the same marker the scan sets for differing set-ups,
// so Apply needs to know just one "no type" value. A text that can't be resolved keeps the earlier
// type.
void tBulkEdit_SurveyPropertyPage::ExchangeAntennaType(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (AntennaType != kMixedLong)
            bulk_edit_survey::SelectExact(types_, bulk_edit_survey::AntennaText(AntennaType));
        return;
    }
    const std::string text = bulk_edit_survey::Selected(types_);
    if (text.empty()) {
        AntennaType = kMixedLong;
        if (BulkEditReportValidation()) {
            AfxMessageBox(bulk_edit::Text(50189), MB_OK);
            pDX->PrepareCtrl(bulk_edit_survey::kAntennaTypes);
            pDX->Fail();
        }
        return;
    }
    long value = 0;
    if (bulk_edit_survey::ParseAntenna(text, antennaSource_, value))
        AntennaType = value;
}

// Follows the pattern of the type exchange. An empty method stored as kMixedLong also holds back
// the type in Apply, as the two are written together or not at all.
void tBulkEdit_SurveyPropertyPage::ExchangeMeasurementMethod(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (MeasurementMethod != kMixedLong)
            bulk_edit_survey::SelectExact(methods_, bulk_edit_survey::MethodText(AntennaType, antennaSource_, MeasurementMethod));
        return;
    }
    const std::string text = bulk_edit_survey::Selected(methods_);
    if (text.empty()) {
        MeasurementMethod = kMixedLong;
        if (BulkEditReportValidation()) {
            AfxMessageBox(bulk_edit::Text(50190), MB_OK);
            pDX->PrepareCtrl(bulk_edit_survey::kMethods);
            pDX->Fail();
        }
        return;
    }
    long value = 0;
    if (bulk_edit_survey::ParseMethod(text, AntennaType, antennaSource_, value))
        MeasurementMethod = value;
}

void tBulkEdit_SurveyPropertyPage::OnAntennaTypeChange()
{
    const std::string text = bulk_edit_survey::Selected(types_);
    // Opens the method list as soon as a type is selected; OnCheckBox leaves it closed while the
    // scanned type is mixed.
    EnableControls({1875, 1871}, text.empty() ? FALSE : TRUE);
    long value = 0;
    // Choosing the type already in force returns here, which keeps the method list and its
    // selection.
    if (text.empty() || !bulk_edit_survey::ParseAntenna(text, antennaSource_, value) || value == AntennaType)
        return;
    AntennaType = value;
    // A method of the previous antenna need not exist for the new one, so the selection is dropped
    // and the list rebuilt. Until the user picks a method, the next save reads an empty selection
    // as kMixedLong.
    methods_.SetCurSel(-1);
    tAntennaMeasurementTypeConverter::DDU_BuildList(methods_, AntennaType, antennaSource_);
}

// Maps the switch between its 0 or 1 value and the two texts of Token. A mixed switch shows
// nothing, and an empty selection is read back as mixed.
void tBulkEdit_SurveyPropertyPage::ExchangeYesNo(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (ObservationSwitch != kMixedLong)
            switch_.SelectString(-1, bulk_edit_survey::Token(ObservationSwitch ? 1 : 0).c_str());
        return;
    }
    const int at = switch_.GetCurSel();
    const std::string text = at >= 0 ? std::string(switch_.GetLBText(at).GetString()) : std::string();
    if (text.empty()) {
        ObservationSwitch = kMixedLong;
        if (BulkEditReportValidation()) {
            AfxMessageBox(bulk_edit::Text(50188), MB_OK);
            pDX->PrepareCtrl(bulk_edit_survey::kSwitch);
            pDX->Fail();
        }
        return;
    }
    // Only the text of Token(1) means on; the other entry gives 0.
    ObservationSwitch = text == bulk_edit_survey::Token(1) ? 1 : 0;
}

void tBulkEdit_SurveyPropertyPage::ExchangeObservationMode(CDataExchange* pDX)
{
    using bulk_edit_survey::kModeTexts;
    if (!pDX->m_bSaveAndValidate) {
        if (ObservationModeA == kMixedLong || ObservationModeB == kMixedLong)
            return;
        // A=1 shows the third text whatever B holds, A=0 with B=1 shows the second, and all
        // remaining pairs, such as 0 and 0, show the first.
        const unsigned shown = ObservationModeA == 1 ? kModeTexts[2] : ObservationModeA == 0 && ObservationModeB == 1 ? kModeTexts[1] : kModeTexts[0];
        mode_.SelectString(-1, bulk_edit::Text(shown));
        return;
    }
    const int at = mode_.GetCurSel();
    const std::string text = at >= 0 ? std::string(mode_.GetLBText(at).GetString()) : std::string();
    if (text.empty()) {
        // Both values become mixed together, here as in the scan, which lets Apply test A alone.
        ObservationModeA = ObservationModeB = kMixedLong;
        if (BulkEditReportValidation()) {
            AfxMessageBox(bulk_edit::Text(50187), MB_OK);
            pDX->PrepareCtrl(bulk_edit_survey::kMode);
            pDX->Fail();
        }
        return;
    }
    // Compared by text, not by list index, so sorting the list would do no harm. A text that
    // matches none of the three leaves both values unchanged.
    if (text == bulk_edit::Text(kModeTexts[0]).GetString()) {
        ObservationModeA = 0;
        ObservationModeB = 0;
    } else if (text == bulk_edit::Text(kModeTexts[1]).GetString()) {
        ObservationModeA = 0;
        ObservationModeB = 1;
    } else if (text == bulk_edit::Text(kModeTexts[2]).GetString()) {
        ObservationModeA = 1;
        ObservationModeB = 0;
    }
}

// Saves the controls, scans on a tick, sets the group's flag, enables its controls and refreshes
// the display, in that order. Saving first keeps entries made in other groups from being
// overwritten by the refresh at the end.
void tBulkEdit_SurveyPropertyPage::OnCheckBox(UINT id)
{
    const int box = static_cast<int>(id);
    const int ticked = IsDlgButtonChecked(box) ? 1 : 0;
    // Reporting is off for this save because another ticked group may still have an empty list,
    // and clicking a box should not be stopped by its message.
    BulkEditReportValidation() = false;
    UpdateData(TRUE);
    BulkEditReportValidation() = true;
    const BOOL state = ticked ? TRUE : FALSE;
    switch (box) {
    case 1415:
        if (ticked)
            ScanAntennas();
        ChangeAntennaHeight = ticked;
        // The scan may have found no observations. A tick then leaves the controls disabled, while
        // unticking always disables them.
        if (!(ticked && PointObsCount == 0))
            EnableControls({1879, 1656, 1872, 1873}, state);
        break;
    case 1817:
        if (ticked)
            ScanAntennas();
        ChangeAntennaType = ticked;
        // A tick opens the type list only when observations were found and the types can be
        // edited. Unticking always gets through, so that the controls are closed again.
        if (!ticked || (PointObsCount > 0 && AntennaTypeEditable)) {
            EnableControls({1874, 1870}, state);
            // With a mixed type there is no antenna to list methods for, so the method controls
            // wait for OnAntennaTypeChange.
            if (!(ticked && AntennaType == kMixedLong))
                EnableControls({1875, 1871}, state);
        } else if (!AntennaTypeEditable) {
            // Takes back the flag set above, so Apply does not write types where the sources don't
            // allow it.
            ChangeAntennaType = 0;
        }
        break;
    case 1818:
        if (ticked)
            ScanSetups(1);
        ChangeStationSetups = ticked;
        if (!(ticked && StationSetupCount == 0)) {
            // The height can be closed off by a set-up that fixes it; the prism constant below
            // stays available in that case.
            if (StationHeightEditable)
                EnableControls({1457, 1869}, state);
            EnableControls({1876, 1878}, state);
        }
        break;
    case 7000:
        if (ticked)
            ScanSetups(3);
        ChangeLaserSetups = ticked;
        if (!(ticked && LaserSetupCount == 0))
            EnableControls({7003}, state);
        break;
    case 1867:
        if (ticked)
            ScanObservations();
        ChangeObservationSwitch = ticked;
        // The switch has a condition of its own that the mode does not share, although both use
        // the same scan.
        if (!ticked || (ObservationCount > 0 && !SwitchNotEditable))
            EnableControls({1655}, state);
        else if (SwitchNotEditable)
            ChangeObservationSwitch = 0;
        break;
    case 1865:
        if (ticked)
            ScanObservations();
        ChangeObservationMode = ticked;
        if (!(ticked && ObservationCount == 0))
            EnableControls({1877}, state);
        break;
    case 1820:
        if (ticked)
            ScanFlags();
        ClearFlags = ticked;
        if (!(ticked && FlagsCombo.ItemCount() == 0))
            FlagsCombo.EnableWindow(state);
        break;
    default: break;
    }
    // Comes after the enabling, since the exchange skips disabled controls and would leave the
    // newly opened ones without the scanned values.
    UpdateData(FALSE);
}

// Serves both the height box and the type box and runs once per page. Ticking the second box
// therefore keeps what the user has already changed, and PointObsCount is not counted twice.
void tBulkEdit_SurveyPropertyPage::ScanAntennas()
{
    if (antennasScanned_)
        return;
    antennasScanned_ = true;
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    bulk_edit::tProgress progress(50219, bulk_edit::SelectionCount());
    bulk_edit::Fill(ttPoint);
    const double t = HeightTolerance();
    // A flag of its own is needed because PointObsCount also counts observations whose set-up
    // can't be read. If the first of two rows has none, the count is 2 when the first real values
    // arrive.
    bool first = true;
    // Types may be changed only where every set-up's observation comes from a RINEX file or none
    // does: the two kinds offer different antennas. Each source is asked once.
    bool allRinex = true, noRinex = true;
    std::map<long, bool> rinexSource;
    {
        bulk_edit::tJoin join(ttPointObs, bulk_edit_survey::kPointObsJoin);
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(PointObsCount);
            ++PointObsCount;
            tSurveyPacket& row = join.Row();
            int setupField = -1, sourceField = -1;
            // The columns are found by the table they link to, so the code does not depend on
            // their names or positions.
            tPacketUtility::FindFieldByLinkedTable(row.Definition(), bulk_edit_survey::kAntennaSetup, setupField);
            tPacketUtility::FindFieldByLinkedTable(row.Definition(), ttSourceReference, sourceField);
            tAntennaSetupTbl setup{};
            if (!query || setupField < 0 || !query->RowData(bulk_edit_survey::kAntennaSetup, bulk_edit::Long(row, setupField), &setup))
                continue;
            const long source = bulk_edit::Long(row, sourceField);
            auto known = rinexSource.find(source);
            if (known == rinexSource.end())
                known = rinexSource.emplace(source, tSourceReference(source).SourceType() == stRINEX).first;
            allRinex = allRinex && known->second;
            noRinex = noRinex && !known->second;
            // Ends as the source of the last set-up read. The type and method lists and the text
            // lookups are all made for this source.
            antennaSource_ = source;
            // Heights that look alike share one list entry: with three places, 1.5001 and 1.5002
            // both appear as "1.500".
            const std::string text = bulk_edit_survey::FormatHeight(setup.AntennaHeight);
            if (!IsNullDouble(setup.AntennaHeight) && heights_.FindStringExact(-1, text.c_str()) < 0)
                heights_.AddString(text.c_str());
            if (first) {
                OldAntennaHeight = NewAntennaHeight = setup.AntennaHeight;
                AntennaType = setup.AntennaType;
                MeasurementMethod = setup.AntennaINIMethodID;
                first = false;
            } else {
                // Once null, the height stays null, as Close rejects it against anything. Heights
                // of 1.5, 1.6, 1.5 therefore end as mixed and do not return to 1.5.
                if (!bulk_edit_survey::Close(OldAntennaHeight, setup.AntennaHeight, t))
                    OldAntennaHeight = NewAntennaHeight = kNullDouble;
                if (AntennaType != setup.AntennaType)
                    AntennaType = kMixedLong;
                if (MeasurementMethod != setup.AntennaINIMethodID)
                    MeasurementMethod = kMixedLong;
            }
        }
    }
    progress.Finish();
    AllSourcesOfType103 = allRinex ? 1 : 0;
    if (PointObsCount == 0) {
        ClearBox(1415);
        ClearBox(1817);
    } else if (allRinex == noRinex) {
        // Sources of both kinds, or no set-up found.
        AntennaTypeEditable = 0;
        ClearBox(1817);
    } else {
        // The type list is built for one source, which is enough because here all sources are
        // RINEX or none is. The method list also needs a single known type.
        AntennaTypeEditable = 1;
        tAntennaIDTypeConverter::DDU_BuildList(types_, antennaSource_, 0);
        if (AntennaType != kMixedLong)
            tAntennaMeasurementTypeConverter::DDU_BuildList(methods_, AntennaType, antennaSource_);
    }
}

// Scans station set-ups for 1 and laser set-ups for 3. The two references below pick the done mark
// and the count, so each kind is scanned once and independently of the other.
void tBulkEdit_SurveyPropertyPage::ScanSetups(int setupType)
{
    bool& done = setupType == 1 ? stationsScanned_ : lasersScanned_;
    if (done)
        return;
    done = true;
    const tSelectionSet copy = bulk_edit_survey::StationsOf(setupType);
    bulk_edit::tProgress progress(50220, static_cast<long>(copy.Count()));
    // TempID has to hold these points before the join is opened, since the join reads its rows
    // from there.
    copy.SaveToTemporaryIDTable(ttPoint);
    const double t = HeightTolerance();
    int& count = setupType == 1 ? StationSetupCount : LaserSetupCount;
    {
        bulk_edit::tJoin join(ttTerrestrialSetup, bulk_edit_survey::SetupsJoin(setupType));
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(count);
            tSurveyPacket& row = join.Row();
            // The height is the fifth column, the flag that fixes it the one after.
            const double height = bulk_edit::Real(row, 4);
            if (setupType == 1) {
                // One fixed height among the stations is enough to close the height field for the
                // whole group.
                if (bulk_edit::Long(row, 5) != 0)
                    StationHeightEditable = 0;
                const double prism = bulk_edit::Real(row, bulk_edit::Field(row, 68));
                if (count == 0) {
                    StationHeight = height;
                    PrismConstant = prism;
                } else {
                    if (!bulk_edit_survey::Close(StationHeight, height, t))
                        StationHeight = kNullDouble;
                    // Compared exactly, unlike the heights: constants of 0.0300 and 0.0301 already
                    // count as different.
                    if (PrismConstant != prism)
                        PrismConstant = kNullDouble;
                }
            } else if (count == 0) {
                LaserSetupHeight = height;
            } else if (!bulk_edit_survey::Close(LaserSetupHeight, height, t)) {
                LaserSetupHeight = kNullDouble;
            }
            ++count;
        }
    }
    progress.Finish();
    if (count == 0)
        ClearBox(setupType == 1 ? 1818 : 7000);
}

// Walks all six observation kinds into one shared set of values, since a selection may mix them.
// The switch box and the mode box share the result.
void tBulkEdit_SurveyPropertyPage::ScanObservations()
{
    if (observationsScanned_)
        return;
    observationsScanned_ = true;
    bulk_edit::tProgress progress(50221, bulk_edit::SelectionCount());
    for (size_t k = 0; k < std::size(bulk_edit_survey::kScanKinds); ++k) {
        const auto& kind = bulk_edit_survey::kScanKinds[k];
        // The first four kinds carry the switch. If none of their rows turned up, only kinds
        // without one are left, and there is nothing the switch box could change.
        if (k == 4 && ObservationCount == 0)
            SwitchNotEditable = 1;
        bulk_edit::Fill(kind.type);
        bulk_edit::tJoin join(kind.type, kind.join);
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(ObservationCount);
            tSurveyPacket& row = join.Row();
            if (kind.type == bulk_edit_survey::kPointObsPair) {
                // The switch of a pair can be changed only where its vector has quality figures.
                const int vectorField = row.Definition() ? row.Definition()->FieldIndex("VectorID") : -1;
                const long vector = bulk_edit::Long(row, vectorField);
                tViewRS quality;
                quality.Open(("SELECT [Vector Quality].* FROM [Vector Quality] WHERE [Vector Quality].VectorID = " +
                              std::to_string(vector) + " AND [Vector Quality].RMS Is Not Null")
                                 .c_str(),
                             3, 1, 1);
                // A single pair without such a record closes the switch for the entire selection,
                // not just for that pair.
                if (quality.IsEOF())
                    SwitchNotEditable = 1;
                quality.Close();
            }
            const long a = bulk_edit::Long(row, bulk_edit::Field(row, 40));
            const long b = bulk_edit::Long(row, bulk_edit::Field(row, 48));
            const long sw = bulk_edit_survey::SwitchValue(row, bulk_edit_survey::SwitchField(row));
            // The first row of any kind sets the starting values. If it comes from a kind without
            // a switch, the test at index 4 has already closed the switch, so its unset value is
            // not offered.
            if (ObservationCount == 0) {
                ObservationModeA = a;
                ObservationModeB = b;
                if (kind.hasSwitch)
                    ObservationSwitch = sw;
            } else {
                // A difference in either column marks both as mixed, because the pair of values
                // stands for a single choice in the list.
                if (ObservationModeA != a || ObservationModeB != b)
                    ObservationModeA = ObservationModeB = kMixedLong;
                if (kind.hasSwitch && ObservationSwitch != sw)
                    ObservationSwitch = kMixedLong;
            }
            ++ObservationCount;
        }
    }
    progress.Finish();
    if (ObservationCount == 0) {
        ClearBox(1867);
        ClearBox(1865);
    } else if (SwitchNotEditable) {
        ClearBox(1867);
    }
}

// Collects the messages of flags with status 1 into the checked list. Unlike the other scans it
// reads the selection directly and needs no temporary table.
void tBulkEdit_SurveyPropertyPage::ScanFlags()
{
    if (flagsScanned_)
        return;
    flagsScanned_ = true;
    tSelectionSet* selection = bulk_edit::Selection();
    bulk_edit::tProgress progress(50222, bulk_edit::SelectionCount());
    for (int i = 0; selection && i < selection->GetSize(); ++i) {
        progress.Count(i);
        const tRecordHandle h = selection->GetAt(i);
        const tTableType type = bulk_edit_survey::TypeOf(h);
        // Flags are gathered from points and observation pairs only; other selected records add
        // nothing to the list.
        if (type != ttPoint && type != bulk_edit_survey::kPointObsPair)
            continue;
        for (const tFlag& flag : tFlagStore::GetFlags(h))
            if (flag.Status() == 1)
                FlagsCombo.AddItem(flag.Message());
    }
    progress.Finish();
    FlagsCombo.EnableWindow(FlagsCombo.ItemCount() > 0 ? TRUE : FALSE);
}

// Writes each ticked group in turn, using the members as the last exchange left them. A group
// whose scan found nothing is passed over by its count. A refused write leaves here as _com_error,
// so the later groups are then not reached.
void tBulkEdit_SurveyPropertyPage::Apply()
{
    const double t = HeightTolerance();
    if ((ChangeAntennaHeight || ChangeAntennaType) && PointObsCount != 0) {
        bulk_edit::tProgress progress(50212, PointObsCount);
        bulk_edit::Fill(ttPoint);
        // A type or method that differed between the set-ups and was not chosen is never written.
        const bool writeType = ChangeAntennaType && AntennaType != kMixedLong && MeasurementMethod != kMixedLong;
        long done = 0;
        bulk_edit::tJoin join(bulk_edit_survey::kAntennaSetup, bulk_edit_survey::kAntennaSetupJoin);
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(done++);
            tSurveyPacket& row = join.Row();
            const int height = bulk_edit::Field(row, 73);
            // Only set-ups at the chosen old height change. With old 1.500, new 1.800 and a
            // tolerance of 0.0005, a set-up at 1.5003 becomes 1.800 and one at 1.600 keeps its
            // height. A null old height matches none.
            const bool writeHeight = ChangeAntennaHeight && bulk_edit_survey::Close(bulk_edit::Real(row, height), OldAntennaHeight, t);
            if (!writeHeight && !writeType)
                continue;
            join.Edit();
            if (writeHeight)
                bulk_edit::SetReal(row, height, NewAntennaHeight);
            if (writeType) {
                // Method and type go into the same update, so no row is stored with the new
                // antenna and a method of the previous one.
                bulk_edit::SetLong(row, bulk_edit::Field(row, 39), MeasurementMethod);
                bulk_edit::SetLong(row, bulk_edit::Field(row, 36), AntennaType);
            }
            join.Update();
        }
    }
    for (int setupType : {1, 3}) {
        const bool wanted = setupType == 1 ? ChangeStationSetups && StationSetupCount != 0 : ChangeLaserSetups && LaserSetupCount != 0;
        if (!wanted)
            continue;
        // Built again from the selection, as the scan does not keep its copy. Using the same
        // function leads to the same stations that were counted.
        const tSelectionSet copy = bulk_edit_survey::StationsOf(setupType);
        bulk_edit::tProgress progress(50213, setupType == 1 ? StationSetupCount : LaserSetupCount);
        copy.SaveToTemporaryIDTable(ttPoint);
        long done = 0;
        bulk_edit::tJoin join(ttTerrestrialSetup, bulk_edit_survey::SetupsJoin(setupType));
        for (; !join.AtEnd(); join.Next()) {
            progress.Count(done++);
            tSurveyPacket& row = join.Row();
            const double height = setupType == 1 ? StationHeight : LaserSetupHeight;
            // A height left empty because the set-ups differed keeps each set-up's own.
            const bool writeHeight = !IsNullDouble(height);
            // Laser set-ups have no prism constant on this page, so for them the height alone
            // decides whether the row is written.
            const bool writePrism = setupType == 1 && !IsNullDouble(PrismConstant);
            if (!writeHeight && !writePrism)
                continue;
            join.Edit();
            if (writeHeight)
                bulk_edit::SetReal(row, 4, height);
            // The prism column is found by its field type, the height by its fixed position, just
            // as ScanSetups read them.
            if (writePrism)
                bulk_edit::SetReal(row, bulk_edit::Field(row, 68), PrismConstant);
            join.Update();
        }
        progress.Finish();
    }
    if ((ChangeObservationSwitch || ChangeObservationMode) && ObservationCount != 0) {
        bulk_edit::tProgress progress(50214, ObservationCount);
        long done = 0;
        // Each kind fills TempID anew with its own handles before its join is opened. The running
        // count goes on across the kinds, as ObservationCount is the total of all six.
        for (int k : bulk_edit_survey::kWriteOrder) {
            const auto& kind = bulk_edit_survey::kScanKinds[k];
            bulk_edit::Fill(kind.type);
            bulk_edit::tJoin join(kind.type, kind.join);
            for (; !join.AtEnd(); join.Next()) {
                progress.Count(done++);
                tSurveyPacket& row = join.Row();
                const int fa = bulk_edit::Field(row, 40), fb = bulk_edit::Field(row, 48);
                // Rows that already hold both values are left untouched, which spares a write.
                if (ChangeObservationMode && ObservationModeA != kMixedLong &&
                    (bulk_edit::Long(row, fa) != ObservationModeA || bulk_edit::Long(row, fb) != ObservationModeB)) {
                    join.Edit();
                    bulk_edit::SetLong(row, fa, ObservationModeA);
                    bulk_edit::SetLong(row, fb, ObservationModeB);
                    join.Update();
                }
                const int sf = bulk_edit_survey::SwitchField(row);
                // The wanted value is reduced to 0 or 1 before the comparison, because SwitchValue
                // returns nothing else. Rows already in the wanted state are not written.
                if (ChangeObservationSwitch && kind.hasSwitch && ObservationSwitch != kMixedLong && sf >= 0 &&
                    bulk_edit_survey::SwitchValue(row, sf) != (ObservationSwitch != 0 ? 1 : 0)) {
                    // Lives until the end of this block, so it covers just this one switch write
                    // and not the mode write above. That is why the two changes are separate
                    // updates.
                    tRecomputeBlocker blocker(true);
                    join.Edit();
                    bulk_edit_survey::SetSwitch(row, sf, ObservationSwitch);
                    join.Update();
                }
            }
        }
        progress.Finish();
    }
    if (ClearFlags && FlagsCombo.ItemCount() > 0) {
        tSelectionSet* selection = bulk_edit::Selection();
        bulk_edit::tProgress progress(50215, bulk_edit::SelectionCount());
        for (int i = 0; selection && i < selection->GetSize(); ++i) {
            progress.Count(i);
            const tRecordHandle h = selection->GetAt(i);
            // Taken by value, since the status is changed on the copy and then stored through
            // SetFlag. Flags are matched by message, so one ticked message clears that flag on
            // every selected record that carries it.
            for (tFlag flag : tFlagStore::GetFlags(h))
                if (FlagsCombo.IsItemChecked(flag.Message())) {
                    flag.Status(0);
                    tFlagStore::SetFlag(h, flag);
                }
        }
        progress.Finish();
    }
}
