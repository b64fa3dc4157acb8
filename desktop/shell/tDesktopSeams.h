#pragma once
// What the desktop commands open or run that other parts of the application provide: the dialogs
// of project management (styles, database reports and statistics, option pages), of selection and
// editing (selection sets, queries, rename, measure, inverse, bulk edit, pan-to), of data exchange
// (the ASCII and plug-in filters) and the operations of the survey library.
//
// Each entry is empty until the part that owns the dialog or operation sets it; the command of an
// empty entry shows greyed (a creation request then answers as if cancelled, a test answers no, a
// factory makes nothing). The filters stay empty until data exchange fills them, and command 33176
// (the project properties) shows greyed while no subsystem offers an option page. Tests script the
// entries.
#include "engine/base/tString.h"
#include "platform/com/Unknown.h"

#include <cstdint>
#include <functional>
#include <memory>

class CPropertyPage;
class CWnd;
class tArrayOfStrings;
class tDialog;
class tFileFilter;
class tProjectPropertiesSheet;
class tSelectionSet;
struct IDispatch;

// The kinds of style a creation request or a style dialog concerns.
enum class tDesktopStyleKind { Point, Line, Text };

class tDesktopDialogs {
public:
    // Modal dialogs answer their end code; semi-modal ones are shown and live on by themselves.
    std::function<int()> styles;                 // 133, the styles dialog
    std::function<void()> databaseReports;       // 147, semi-modal
    // The list bar's "Additional Reports": the database reports dialog run modally, the named
    // report run at once when the dialog lists it.
    std::function<int(const tString& report)> requestedReport;
    std::function<int()> databaseStatistics;     // 148
    std::function<int()> layerManager;           // 32847
    // 32848: asks the name of the set to save the selection under, showing the stored names;
    // IDOK with the name.
    std::function<int(const tArrayOfStrings& stored, tString& name)> nameSelectionSet;
    std::function<int()> retrieveSelectionSet;   // 32849
    std::function<int()> selectionOptions;       // 32851
    // 32928 (mode 0) and 34038 (stakeout mode 1).
    std::function<int(int stakeout)> selectByQuery;
    std::function<bool()> panToIsOpen;           // 32935 is disabled while it answers true
    std::function<void()> panTo;                 // 32935, semi-modal
    std::function<int()> rename;                 // 33000
    std::function<int()> maintainSelectionSets;  // 33004
    std::function<void()> measure;               // 33016, semi-modal
    std::function<bool()> hasThingsToMove;       // 33027 enabled while it answers true
    std::function<void(CWnd* mainFrame)> confirmMove;  // 33027
    std::function<int()> selectByType;           // 33032
    std::function<int()> bulkEdit;               // 33418
    // 33426 (survey library): explodes the point records of the selection.
    std::function<void(const tSelectionSet& selection)> explodePoints;
    // After every project open (survey library): rewrites the project's coordinate system files
    // for the data collector; empty: nothing is written.
    std::function<void()> writeProjectDefinition;
    // 34001 to 34003: runs the project's stored query of that name; the help identifier is set on
    // the dialog that asks for its parameters (0 for none).
    std::function<void(const tString& query, std::uint32_t helpId)> runQuery;
    std::function<void()> inverse;               // 59417, semi-modal
    // 33395 and 33396 (survey library): make the key-in point and insert azimuth dialogs, with no
    // parent; the main frame runs them semi-modally.
    std::function<tDialog*()> keyinPoint;
    std::function<tDialog*()> insertAzimuth;

    // The creation requests that let the user define the entry: the dialog is preset with the
    // name; on IDOK it has added the entry (one undoable step) and id holds its handle.
    std::function<int(tDesktopStyleKind kind, const tString& name, std::int32_t& id)> newStyle;
    std::function<int(const tString& name, std::int32_t& id)> newLayer;

    static tDesktopDialogs& Current();
    static void Reset();
};

// Data exchange's filters and project management's option pages, as the desktop subsystem
// contributes them.
class tDesktopContributions {
public:
    // Reads the ASCII format definitions (import nonzero: "=ASCII Import Formats" of the import
    // definitions, else "=ASCII Export Formats" of the export ones); path receives the file read
    // (the project's copy when present, else the system's). False when they cannot be read.
    std::function<bool(int import, tString& path)> readAsciiFormats;
    // The text filter of a format position of the definitions read last.
    std::function<std::unique_ptr<tFileFilter>(int import, int position)> textFilter;
    // The ASCII observation import filter.
    std::function<std::unique_ptr<tFileFilter>()> observationImportFilter;
    // A plug-in filter wrapping the created converter object of the class.
    std::function<std::unique_ptr<tFileFilter>(int import, const CLSID& clsid, IDispatch* converter)> pluginFilter;
    // The project option pages: 0 headings, 1 projection, 2 units, 3 feature, 4 miscellaneous;
    // each made for the sheet, which owns it.
    std::function<CPropertyPage*(int which, tProjectPropertiesSheet* sheet)> optionPage;

    static tDesktopContributions& Current();
    static void Reset();
};
