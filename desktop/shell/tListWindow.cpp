/*
 * Builds the text rows for the current selection and does the size arithmetic of two docked bars.
 * A tListWindow subscribes to the client's system events; a selection change or a project opening
 * or closing leads through SystemEventCallback to Refresh, which rebuilds the rows, writes them
 * out if asked to and then calls contentChanged. Coordinates are read from the record's own table
 * and pass from database units through metres to the project's units.
 */
#include "desktop/shell/tListWindow.h"

#include "framework/app/tDesktop.h"
#include "platform/mfc/TabWnd.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tdserver.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kListWindowSection = "General";
constexpr const char* kListWindowHeight = "ListWindow height";
constexpr int kListWindowLeast = 20;

constexpr UINT kListWindowCaptions = 34180;  // Record, Name, Northing, Easting, Elevation

std::string listWindowText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text.GetString();
}

// A coordinate as the project's units show it; empty for the null value.
std::string listWindowCoordinate(double value, tSurveyFieldTypes type)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e300) return {};
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    const auto* converter = library ? library->LengthCvtr(type) : nullptr;
    tString text;
    if (converter && converter->ToString(value, text)) return text.GetString();
    // Without a converter, or when it fails, the number is printed as it came, with four decimals:
    // 12.5 gives 12.5000.
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.4f", value);
    return plain;
}

// Northing, easting and elevation of a record whose table has those fields.
void listWindowCoordinates(const tRecordHandle& handle, std::vector<std::string>& row)
{
    tAccessContext* c = tAccessContext::Current();
    const tSurveyPacketDefn* d = c && c->Connection() ? c->Definition(handle.viewID) : nullptr;
    // FieldName(0) serves below as the key column, so a definition without fields must stop here.
    // Each early return leaves the row's coordinate cells empty.
    if (!d || d->FieldCount() < 1 || d->TableName().IsEmpty()) return;
    const char* names[] = {"Northing", "Easting", "Elevation"};
    bool all = true;
    for (const char* name : names) {
        bool found = false;
        for (int i = 0; i < d->FieldCount() && !found; ++i) found = d->FieldName(i).CompareNoCase(name) == 0;
        all = all && found;
    }
    if (!all) return;
    // The names come from the schema; the record is bound.
    ado::Statement read(c->Connection(), "SELECT [Northing], [Easting], [Elevation] FROM [" + d->TableName().str() + "] WHERE [" +
                                             d->FieldName(0).str() + "] = ?");
    read.BindInt(0, handle.recordID);
    if (!read.Step()) return;
    // The columns hold the database's units; the converters take metres, as every record set
    // hands them over.
    KodrinClient* client = tDesktop::Client();
    tADO* ado = client ? client->ADO() : nullptr;
    const tSurveyFieldTypes types[] = {sftNorthing, sftEasting, sftElevation};
    for (int i = 0; i < 3; ++i) {
        if (read.IsNull(i)) continue;
        double value = read.ColumnReal(i);
        if (ado) ado->DBToSI(types[i], value);
        // Cells 0 and 1 belong to the table and record names, so northing goes to 2, easting to 3
        // and elevation to 4; the caller must pass a row of five.
        row[static_cast<size_t>(2 + i)] = listWindowCoordinate(value, types[i]);
    }
}

void listWindowWrite(const tListWindow::Rows& rows)
{
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    if (!folder || !*folder) return;
    // The rows are written under a temporary name and renamed when complete, so that a reader of
    // list-window.txt does not meet a half-written list.
    const std::string file = std::string(folder) + "/list-window.txt", temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) std::fprintf(out, "%s%s", i ? "\t" : "", row[i].c_str());
        std::fputc('\n', out);
    }
    const bool written = std::fflush(out) == 0;
    // The order of the conditions matters: the file is closed in every case, and renamed only
    // after flush and close succeeded. A failure in this chain removes the temporary file.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

} // namespace

tListWindow::Rows tListWindow::SelectionRows()
{
    Rows rows;
    std::vector<std::string> captions;
    for (UINT i = 0; i < 5; ++i) captions.push_back(listWindowText(kListWindowCaptions + i));
    rows.push_back(std::move(captions));
    KodrinClient* client = tDesktop::Client();
    const tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    // With no client or no selection set only the caption row is returned.
    for (int i = 0; selection && i < selection->GetSize(); ++i) {
        const tRecordHandle handle = selection->GetAt(i);
        // Five empty strings up front keep the row as wide as the captions, even when no query or
        // coordinates fill it.
        std::vector<std::string> row(5);
        if (query) {
            row[0] = query->TableCaption(handle.viewID).GetString();
            row[1] = query->RecordName(handle, 1).GetString();
        }
        listWindowCoordinates(handle, row);
        rows.push_back(std::move(row));
    }
    return rows;
}

void tListWindow::Refresh()
{
    // The rows are replaced before contentChanged runs, so a listener that calls Content() gets
    // the new ones.
    rows_ = SelectionRows();
    listWindowWrite(rows_);
    if (contentChanged) contentChanged();
}

void tListWindow::SystemEventCallback(void* window, tSystemEvent* event)
{
    if (event && (event->code == seSelectionChanged || event->code == seProjectOpened || event->code == seProjectClosing)) static_cast<tListWindow*>(window)->Refresh();
}

tListWindow::tListWindow()
{
    long height = 150;
    tAppConfig::Get(kListWindowSection, kListWindowHeight, height);
    // Clamped as a long before narrowing to int: a stored 5 becomes 20, 100000 becomes 32767.
    const int h = static_cast<int>(std::clamp<long>(height, kListWindowLeast, 32767));
    sizes_ = tBarSizes{400, h, 400, h};
    // Filled directly rather than through Refresh, so construction writes no list file;
    // contentChanged cannot be set yet.
    rows_ = SelectionRows();
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        client->SystemEventPublisher().Subscribe(this, &tListWindow::SystemEventCallback);
        subscribed_ = true;
    }
}

tListWindow::~tListWindow()
{
    // The publisher was given a bare pointer to this object; if it stayed subscribed, a later
    // event would call Refresh on a destroyed window.
    if (subscribed_)
        if (KodrinMasterClient* client = tTolvarApp::Client())
            client->SystemEventPublisher().Unsubscribe(this, &tListWindow::SystemEventCallback);
    tAppConfig::Put(kListWindowSection, kListWindowHeight, static_cast<long>(sizes_.dockedHeight));
}

void tListWindow::SplitterLimits(int mdiClientTop, int frameClientBottom, int& lower, int& upper)
{
    // An MDI client top of 60 and a frame bottom of 700 allow 80 to 720.
    lower = mdiClientTop + kListWindowLeast;
    upper = frameClientBottom + kListWindowLeast;
}

void tListWindow::SplitterEndTrack(int dy)
{
    // Dragging up gives a negative dy: 150 with -30 becomes 180, while 150 with 140 stops at 20.
    sizes_.dockedHeight = std::max(kListWindowLeast, sizes_.dockedHeight - dy);
    if (delayedLayout) delayedLayout();
}

void tUtilityPanel::Layout(int width, int height, RECT& tabWindow, RECT& splitter)
{
    // Leaves 3 pixels at the left, right and bottom, and 8 at the top: the 5 of the splitter plus
    // 3. A panel of 400 by 74 gives the rectangle (3, 8, 397, 71).
    tabWindow = RECT{3, 8, 3 + (width - 6), 8 + (height - 11)};
    splitter = RECT{0, 0, width, 5};
}

void tUtilityPanel::SplitterLimits(int mdiClientTop, int frameClientBottom, int& lower, int& upper)
{
    upper = mdiClientTop + 20;
    lower = frameClientBottom + 20;
}

tUtilityPanel::tUtilityPanel() : sizes_{400, 74, 400, 74} {}

// Defined here, not in the header, because the unique_ptr needs the complete SECTabWnd to delete
// it and the header only declares that class.
tUtilityPanel::~tUtilityPanel() = default;

bool tUtilityPanel::Create(CWnd* parent)
{
    auto tabs = std::make_unique<SECTabWnd>();
    if (!tabs->Create(parent, WS_CHILD | WS_VISIBLE | WS_HSCROLL | 0x11, kTabWindowId)) return false;
    // Stored only after creation succeeded, so a failed call leaves TabWindow() as it was.
    tabs_ = std::move(tabs);
    return true;
}

void tUtilityPanel::SetDockedHeight(int height)
{
    // Set before the callback, so that a layout it starts already sees the new height.
    sizes_.dockedHeight = height;
    if (delayedLayout) delayedLayout();
}
