/*
 * Shows the display settings as a list of named rows and stores the edited texts back. A single
 * table describes the rows, each with a reader, a writer and, where the user picks from a list,
 * its choices, so most of the page works on text and leaves the types to converters. OnInitDialog
 * adds the rows in table order and notes their kinds in kinds_, which must stay parallel to the
 * list because validation, the drop-down and OnOK look rows up through it. Leaving the page checks
 * each choice, and OnOK then writes all rows between two system events.
 */
#include "desktop/project/tOptionsProjectUnitsPage.h"

#include "desktop/project/tDecimalPlacesConverter.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
#include <functional>
#include <memory>

namespace units_page {

constexpr unsigned kLabels = 905;
constexpr unsigned kChooseFromList = 1225;
constexpr unsigned kDefaultPointName = 59400;

// Reading a row's text from the settings and storing it back, by the row's converter.
struct Row {
    int label;        // a token of string 905, or (negative) minus a string number
    // Identifies the row, and must be unique in the table: rowOfKind returns the first match, so a
    // repeated kind would read and write the wrong setting. It is not the row's position.
    int kind;
    // Handed to the list with the row. Rows with choices use 0x09 or 0x29, the two typed in freely
    // use 0x05.
    long flags;
    std::function<tString(tDisplaySettings&)> get;
    std::function<void(tDisplaySettings&, const tString&)> set;
    // Empty for rows whose text is typed in freely; Choices then gives an empty list.
    std::function<tArrayOfStrings()> choices;
};

// Makes the function that shows a setting: value fetches it and the converter C puts it into
// words. A value the converter cannot name is shown as the settings' null string. C and E have to
// be given by the caller, because E cannot be deduced from a lambda.
template <class C, class E>
std::function<tString(tDisplaySettings&)> reader(std::function<E(tDisplaySettings&)> value)
{
    return [value](tDisplaySettings& s) {
        C converter;
        tString text;
        if (!converter.ToString(value(s), text))
            text = s.NullString();
        return text;
    };
}

// The way back from text to setting. The result of FromString is not looked at here, so the text
// must be one the converter knows; DoDataExchange sees to that for choice rows before the page can
// be left.
template <class C, class E>
std::function<void(tDisplaySettings&, const tString&)> writer(std::function<void(tDisplaySettings&, E)> store)
{
    return [store](tDisplaySettings& s, const tString& text) {
        C converter;
        E value{};
        converter.FromString(text, value);
        store(s, value);
    };
}

template <class C>
std::function<tArrayOfStrings()> items()
{
    // Defers the work: the texts are fetched each time the choices are asked for, not when the
    // table is built.
    return [] { return C().Items(); };
}

// Offers only the given units, in the given order, where items would offer all that the converter
// has.
std::function<tArrayOfStrings()> lengthUnits(std::initializer_list<int> values)
{
    // The values are copied because the array behind an initializer_list is gone after the call,
    // while the returned function lives as long as the table.
    std::vector<int> list(values);
    return [list] {
        tLengthUnitsConverter converter;
        tArrayOfStrings texts;
        for (int v : list)
            texts.Add(converter.AsString(static_cast<CORECVTLib::cvtLengthUnits>(v)));
        return texts;
    };
}

using L = CORECVTLib::cvtLengthUnits;

// Built on the first call and kept for the rest of the run, so pointers from rowOfKind stay valid.
// The order of the entries is the order on the page.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = [] {
        std::vector<Row> t;
        // Coordinates and heights share the first list of five units. Distances get eight, those
        // five with 4, 5 and 10 added.
        auto metric = lengthUnits({0, 1, 7, 11, 9});
        auto distance = lengthUnits({0, 4, 1, 7, 5, 10, 11, 9});
        auto places = items<tDecimalPlacesConverter>();
        // The settings and the converter use different enum types for a length unit. The casts in
        // both directions rely on the two having the same numbering.
        t.push_back({0, 3, 0x09, reader<tLengthUnitsConverter, L>([](tDisplaySettings& s) { return static_cast<L>(s.CoordinateUnits()); }),
                     writer<tLengthUnitsConverter, L>([](tDisplaySettings& s, L v) { s.CoordinateUnits(static_cast<tLengthUnits>(v)); }), metric});
        t.push_back({1, 1, 0x09, reader<tLengthUnitsConverter, L>([](tDisplaySettings& s) { return static_cast<L>(s.HeightUnits()); }),
                     writer<tLengthUnitsConverter, L>([](tDisplaySettings& s, L v) { s.HeightUnits(static_cast<tLengthUnits>(v)); }), metric});
        t.push_back({2, 5, 0x09,
                     reader<tDecimalPlacesConverter, tDecimalPlaces>([](tDisplaySettings& s) { return static_cast<tDecimalPlaces>(s.CoordinateOptions().decimalPlaces); }),
                     writer<tDecimalPlacesConverter, tDecimalPlaces>([](tDisplaySettings& s, tDecimalPlaces v) {
                         // One row serves coordinates and heights, but only the coordinate setting
                         // is read. With 3 places for coordinates and 2 for heights the row shows
                         // 3, and storing it makes both 3.
                         s.CoordinateOptions().decimalPlaces = v;
                         s.HeightOptions().decimalPlaces = v;
                     }),
                     places});
        t.push_back({3, 9, 0x29, reader<tCoordOrderConverter, int>([](tDisplaySettings& s) { return s.PutEastBeforeNorth(); }),
                     writer<tCoordOrderConverter, int>([](tDisplaySettings& s, int v) { s.PutEastBeforeNorth(v); }), items<tCoordOrderConverter>()});
        t.push_back({-50279, 30, 0x29, reader<tCoordinateDisplayTypesConverter, tCoordinateDisplayTypes>([](tDisplaySettings& s) { return s.StatusBarDisplay(); }),
                     writer<tCoordinateDisplayTypesConverter, tCoordinateDisplayTypes>([](tDisplaySettings& s, tCoordinateDisplayTypes v) { s.StatusBarDisplay(v); }),
                     items<tCoordinateDisplayTypesConverter>()});
        t.push_back({4, 2, 0x09, reader<tLengthUnitsConverter, L>([](tDisplaySettings& s) { return static_cast<L>(s.DistanceUnits()); }),
                     writer<tLengthUnitsConverter, L>([](tDisplaySettings& s, L v) { s.DistanceUnits(static_cast<tLengthUnits>(v)); }), distance});
        t.push_back({5, 4, 0x09,
                     reader<tDecimalPlacesConverter, tDecimalPlaces>([](tDisplaySettings& s) { return static_cast<tDecimalPlaces>(s.DistanceOptions().decimalPlaces); }),
                     writer<tDecimalPlacesConverter, tDecimalPlaces>([](tDisplaySettings& s, tDecimalPlaces v) { s.DistanceOptions().decimalPlaces = v; }), places});
        t.push_back({6, 18, 0x29, reader<tDistanceTypesConverter, tDistanceTypes>([](tDisplaySettings& s) { return s.DistanceType(); }),
                     writer<tDistanceTypesConverter, tDistanceTypes>([](tDisplaySettings& s, tDistanceTypes v) { s.DistanceType(v); }), items<tDistanceTypesConverter>()});
        t.push_back({7, 8, 0x09, reader<tAreaUnitsConverter, tAreaUnits>([](tDisplaySettings& s) { return s.AreaUnits(); }),
                     writer<tAreaUnitsConverter, tAreaUnits>([](tDisplaySettings& s, tAreaUnits v) { s.AreaUnits(v); }), items<tAreaUnitsConverter>()});
        t.push_back({8, 6, 0x29,
                     reader<tDecimalPlacesConverter, tDecimalPlaces>([](tDisplaySettings& s) { return static_cast<tDecimalPlaces>(s.AreaOptions().decimalPlaces); }),
                     writer<tDecimalPlacesConverter, tDecimalPlaces>([](tDisplaySettings& s, tDecimalPlaces v) { s.AreaOptions().decimalPlaces = v; }), places});
        using A = CORECVTLib::cvtAngleUnits;
        // The unit passes through LumaricComAngleUnitsSwap on reading and again on storing. The
        // two calls belong together: with only one of them, opening and accepting the page could
        // change the unit.
        t.push_back({9, 19, 0x09, reader<tAngleUnitsConverter, A>([](tDisplaySettings& s) { return tDisplaySettings::LumaricComAngleUnitsSwap(s.AngleUnits()); }),
                     writer<tAngleUnitsConverter, A>([](tDisplaySettings& s, A v) { s.AngleUnits(tDisplaySettings::LumaricComAngleUnitsSwap(v)); }),
                     items<tAngleUnitsConverter>()});
        t.push_back({10, 10, 0x09, reader<tDegreesFormatConverter, tDegreesFormat>([](tDisplaySettings& s) { return s.DegreesFormat(); }),
                     writer<tDegreesFormatConverter, tDegreesFormat>([](tDisplaySettings& s, tDegreesFormat v) { s.DegreesFormat(v); }), items<tDegreesFormatConverter>()});
        t.push_back({11, 11, 0x09, reader<tGradsMilsFormatConverter, tGradsMilsFormat>([](tDisplaySettings& s) { return s.GradsMilsFormat(); }),
                     writer<tGradsMilsFormatConverter, tGradsMilsFormat>([](tDisplaySettings& s, tGradsMilsFormat v) { s.GradsMilsFormat(v); }),
                     items<tGradsMilsFormatConverter>()});
        t.push_back({12, 20, 0x29, reader<tAzimuthFormatConverter, tAzimuthFormat>([](tDisplaySettings& s) { return s.AzimuthFormat(); }),
                     writer<tAzimuthFormatConverter, tAzimuthFormat>([](tDisplaySettings& s, tAzimuthFormat v) { s.AzimuthFormat(v); }), items<tAzimuthFormatConverter>()});
        t.push_back({-72, 29, 0x09, reader<tWGSDisplayTypesConverter, tWGSDisplayTypes>([](tDisplaySettings& s) { return s.WGSDisplayType(); }),
                     writer<tWGSDisplayTypesConverter, tWGSDisplayTypes>([](tDisplaySettings& s, tWGSDisplayTypes v) { s.WGSDisplayType(v); }),
                     items<tWGSDisplayTypesConverter>()});
        t.push_back({15, 12, 0x29, reader<tLatLongFormatConverter, tAngleFormat>([](tDisplaySettings& s) { return s.LatLongFormat(); }),
                     writer<tLatLongFormatConverter, tAngleFormat>([](tDisplaySettings& s, tAngleFormat v) { s.LatLongFormat(v); }), items<tLatLongFormatConverter>()});
        t.push_back({16, 17, 0x09, reader<tScaleFormatConverter, tScaleFormat>([](tDisplaySettings& s) { return static_cast<tScaleFormat>(s.ScaleInchToFeet()); }),
                     writer<tScaleFormatConverter, tScaleFormat>([](tDisplaySettings& s, tScaleFormat v) { s.ScaleInchToFeet(v); }), items<tScaleFormatConverter>()});
        // Yes and no stand for an int setting, so the row is picked from a list like the others.
        t.push_back({17, 22, 0x09, reader<tYesNoConverter, int>([](tDisplaySettings& s) { return s.SeparateThousands(); }),
                     writer<tYesNoConverter, int>([](tDisplaySettings& s, int v) { s.SeparateThousands(v); }), items<tYesNoConverter>()});
        t.push_back({18, 23, 0x09, reader<tYesNoConverter, int>([](tDisplaySettings& s) { return s.ShowUnits(); }),
                     writer<tYesNoConverter, int>([](tDisplaySettings& s, int v) { s.ShowUnits(v); }), items<tYesNoConverter>()});
        // No converter here, as the setting is itself a text. An empty entry is stored as one
        // space, so the null string never becomes empty through this page.
        t.push_back({19, 0, 0x05, [](tDisplaySettings& s) { return s.NullString(); },
                     [](tDisplaySettings& s, const tString& text) { s.NullString(text.IsEmpty() ? tString(" ") : text); }, nullptr});
        // The one row kept outside the display settings: the name comes from the internal client's
        // table query, so the settings argument is unused. With no client or no query the row is
        // empty, and storing it does nothing.
        t.push_back({20, 31, 0x05,
                     [](tDisplaySettings&) {
                         KodrinClient* internal = KodrinClient::InternalClient();
                         tTableQuery* query = internal ? internal->TableQuery() : nullptr;
                         return query ? query->AutoPointName() : tString();
                     },
                     [](tDisplaySettings&, const tString& text) {
                         KodrinClient* internal = KodrinClient::InternalClient();
                         // Completed before it is stored, so the saved name can differ from the
                         // text typed.
                         if (tTableQuery* query = internal ? internal->TableQuery() : nullptr)
                             query->AutoPointName(tOptionsProjectUnitsPage::AutoPointNameToStore(text));
                     },
                     nullptr});
        t.push_back({-162, 24, 0x09, reader<tGradeFormatTypesConverter, tGradeFormatTypes>([](tDisplaySettings& s) { return s.GradeFormatDisplay(); }),
                     writer<tGradeFormatTypesConverter, tGradeFormatTypes>([](tDisplaySettings& s, tGradeFormatTypes v) { s.GradeFormatDisplay(v); }),
                     items<tGradeFormatTypesConverter>()});
        // Uses the same converter and choices as the grade row above but a setting of its own, so
        // the two can differ.
        t.push_back({-50280, 25, 0x09, reader<tGradeFormatTypesConverter, tGradeFormatTypes>([](tDisplaySettings& s) { return s.SideSlopeGradeFormatDisplay(); }),
                     writer<tGradeFormatTypesConverter, tGradeFormatTypes>([](tDisplaySettings& s, tGradeFormatTypes v) { s.SideSlopeGradeFormatDisplay(v); }),
                     items<tGradeFormatTypesConverter>()});
        t.push_back({-163, 26, 0x09, reader<tGradeRatioTypesConverter, tGradeRatioTypes>([](tDisplaySettings& s) { return s.GradeRatioDisplay(); }),
                     writer<tGradeRatioTypesConverter, tGradeRatioTypes>([](tDisplaySettings& s, tGradeRatioTypes v) { s.GradeRatioDisplay(v); }),
                     items<tGradeRatioTypesConverter>()});
        t.push_back({-177, 27, 0x09, reader<tStationingTypesConverter, tStationingTypes>([](tDisplaySettings& s) { return s.StationingDisplay(); }),
                     writer<tStationingTypesConverter, tStationingTypes>([](tDisplaySettings& s, tStationingTypes v) { s.StationingDisplay(v); }),
                     items<tStationingTypesConverter>()});
        t.push_back({-178, 28, 0x29, reader<tVolumeTypesConverter, tVolumeTypes>([](tDisplaySettings& s) { return s.VolumeDisplay(); }),
                     writer<tVolumeTypesConverter, tVolumeTypes>([](tDisplaySettings& s, tVolumeTypes v) { s.VolumeDisplay(v); }), items<tVolumeTypesConverter>()});
        t.push_back({-297, 16, 0x29,
                     reader<tGPSTimeDisplayTypeConverter, tGPSTimeDisplayTypes>([](tDisplaySettings& s) { return static_cast<tGPSTimeDisplayTypes>(s.GPSTimeFormat()); }),
                     writer<tGPSTimeDisplayTypeConverter, tGPSTimeDisplayTypes>([](tDisplaySettings& s, tGPSTimeDisplayTypes v) { s.GPSTimeFormat(v); }),
                     items<tGPSTimeDisplayTypeConverter>()});
        return t;
    }();
    return table;
}

// A plain search, as the table is short. Null for a kind that is not in the table, which both
// callers test for.
const Row* rowOfKind(int kind)
{
    for (const Row& r : rows())
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// -72 loads string 72, while 5 takes token 5 of the shared string 905. Zero is a token number, the
// one of the first row.
tString label(int which)
{
    if (which < 0)
        return tString(LoadStr(static_cast<unsigned>(-which)));
    return tString(Token(LoadStr(kLabels), which));
}

void publish(int code)
{
    // Without a client nothing is sent. The event lives on the stack, so it is valid only during
    // the call.
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        tSystemEvent event;
        event.code = code;
        client->PublishSystemEvent(&event);
    }
}

}  // namespace units_page

BEGIN_MESSAGE_MAP(tOptionsProjectUnitsPage, tOptionsPropertyPage)
    ON_CONTROL(TLN_SELCHANGE, 1015, OnRowChanged)
    ON_NOTIFY(TLN_DROPDOWN, 1015, OnDropDown)
    ON_NOTIFY(TLN_VALUECHANGED, 1015, OnValueChanged)
END_MESSAGE_MAP()

tOptionsProjectUnitsPage::tOptionsProjectUnitsPage(tProjectPropertiesSheet* sheet) : tOptionsListPropertyPage(sheet, IDD) {}

tArrayOfStrings tOptionsProjectUnitsPage::Choices(int kind)
{
    const units_page::Row* row = units_page::rowOfKind(kind);
    // Both an unknown kind and a row without choices give an empty list.
    return row && row->choices ? row->choices() : tArrayOfStrings();
}

tString tOptionsProjectUnitsPage::AutoPointNameToStore(const tString& text)
{
    // Empty text is replaced by the default name, and a name not ending in a digit gets 0001,
    // which leaves a number to count on from. PT becomes PT0001, P7 stays as it is.
    tString name = text.IsEmpty() ? tString(LoadStr(units_page::kDefaultPointName)) : text;
    // The cast matters: isdigit is undefined for negative values, which accented characters have
    // where char is signed.
    if (name.IsEmpty() || !std::isdigit(static_cast<unsigned char>(name[name.GetLength() - 1])))
        name += "0001";
    return name;
}

void tOptionsProjectUnitsPage::DoDataExchange(CDataExchange* pDX)
{
    tOptionsPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kListControl, m_list);
    // The checks below apply only when values are taken from the page, not when it is being
    // filled.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Every choice row must hold exactly one of its texts.
    for (int i = 0; i < m_list.GetNodeCount() && i < static_cast<int>(kinds_.size()); ++i) {
        const tTreeNode* node = m_list.GetNode(i);
        if (!(node->flags & TLF_CHOICE))
            continue;
        // Noted before the check because Fail throws: the row number then survives for
        // OnKillActive to show the user where the trouble is.
        m_list.m_nValidateRow = i;
        const tArrayOfStrings choices = Choices(kinds_[static_cast<size_t>(i)].kind);
        bool found = false;
        // The comparison is exact, case included, so a choice typed with other capitals is
        // refused.
        for (int c = 0; c < choices.GetSize() && !found; ++c)
            found = std::strcmp(choices[c].GetString(), node->value.GetString()) == 0;
        if (!found) {
            AfxMessageBox(project_texts::Text(units_page::kChooseFromList), MB_OK);
            pDX->Fail();
        }
    }
    // Reached only when every row has passed. From then on -1 means that there is no row to return
    // to.
    m_list.m_nValidateRow = -1;
}

BOOL tOptionsProjectUnitsPage::OnInitDialog()
{
    tOptionsPropertyPage::OnInitDialog();
    InitialiseList();
    tDisplaySettings* settings = tDisplaySettings::Global();
    // Cleared and refilled in step with the list, so that kinds_[i] always describes list row i. A
    // row added to one without the other would shift every later lookup.
    kinds_.clear();
    if (settings)
        for (const units_page::Row& row : units_page::rows()) {
            // Using the present count as the position appends the row.
            AddRow(m_list.GetNodeCount(), units_page::label(row.label), row.get(*settings), row.flags);
            kinds_.push_back({row.kind});
        }
    m_list.DividerRatio(0.4);
    return TRUE;
}

void tOptionsProjectUnitsPage::OnDropDown(NMHDR* header, LRESULT*)
{
    const int row = reinterpret_cast<NMTREELIST*>(header)->row;
    // Protects the lookup from a notification without a row, or with one beyond those noted in
    // kinds_.
    if (row < 0 || row >= static_cast<int>(kinds_.size()))
        return;
    tArrayOfStrings choices = Choices(kinds_[static_cast<size_t>(row)].kind);
    // Sorts this call's own list, so the drop-down is alphabetical while the table keeps its
    // order. The present value is found by its text below, so the changed positions do no harm.
    choices.Sort(0);
    CComboBox* combo = m_list.GetComboEditor();
    if (!combo)
        return;
    combo->ResetContent();
    for (int i = 0; i < choices.GetSize(); ++i)
        combo->AddString(choices[i]);
    const tTreeNode* node = m_list.GetNode(row);
    const int at = node ? combo->FindString(0, node->value) : -1;
    // With no match the index is -1, which leaves the box without a selection.
    combo->SetCurSel(at);
}

BOOL tOptionsProjectUnitsPage::OnKillActive()
{
    // Comes first so that the text in the open editor is in its row before the base class has the
    // rows checked.
    EndEditing();
    if (tOptionsPropertyPage::OnKillActive())
        return TRUE;
    // A failed check has left its row number behind. That row is selected and opened again with
    // its list dropped, so the user can pick a valid text at once; a refusal for another reason
    // leaves -1 and the selection alone.
    if (m_list.m_nValidateRow >= 0) {
        m_list.SetCurSel(m_list.m_nValidateRow);
        EditCurrentRow();
        if (auto* combo = dynamic_cast<CComboBox*>(m_list.GetEditor()); combo && m_list.Editing())
            combo->ShowDropDown(TRUE);
    }
    return FALSE;
}

void tOptionsProjectUnitsPage::OnOK()
{
    // Nothing is written and no event goes out when the page was never shown or has no changes.
    if (!GetSafeHwnd() || !HasChanges())
        return;
    EndEditing();
    // Event 5 goes out before the first setting is touched and event 6 after all are saved. The
    // writing has to stay between them, so that receivers of the second find the new values.
    units_page::publish(5);
    tDisplaySettings* settings = tDisplaySettings::Global();
    // Every row is written, not just those edited, so each writer must be able to take back the
    // text its own reader produced.
    if (settings)
        for (int i = 0; i < m_list.GetNodeCount() && i < static_cast<int>(kinds_.size()); ++i)
            if (const units_page::Row* row = units_page::rowOfKind(kinds_[static_cast<size_t>(i)].kind))
                row->set(*settings, m_list.GetNode(i)->value);
    if (settings)
        settings->SaveSettings();
    units_page::publish(6);
    tOptionsPropertyPage::OnOK();
}
