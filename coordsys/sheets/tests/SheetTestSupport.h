#pragma once
// What the record sheet tests share: running a record's sheet with the user's actions, and reading
// and working its controls.
#include "geodesy/gridfile/GridFile.h"
#include "platform/mfc/Controls.h"

#include <fstream>
#include <initializer_list>
#include <vector>

#include <functional>
#include <string>

namespace sheet_test_support {

// Runs the record's sheet (Edit, read-only or not) with the user's actions; a sheet they leave
// open is cancelled, and stayedOpen says so. Answers what Edit answers.
template <class Sheet, class FrontEnd, class Object, class Document>
int RunSheet(FrontEnd& frontEnd, Object* object, bool readOnly, Document* doc, bool& stayedOpen,
             const std::function<void(Sheet&)>& act)
{
    stayedOpen = false;
    frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<Sheet&>(w);
        act(sheet);
        if (!sheet.IsEnded()) {
            stayedOpen = true;
            sheet.EndDialog(IDCANCEL);
        }
    });
    return object->Edit(readOnly, doc);
}

// The text of a page's control.
inline std::string Text(CWnd* page, int id)
{
    CString t;
    page->GetDlgItem(id)->GetWindowText(t);
    return t.GetString();
}

// Writes into the geodata folder what the sheets of the grid kinds look for: a small geoid grid
// named geoid (3 by 3 nodes over 10 to 11 degrees north and 20 to 21 east, all 12.5 m) and a file
// holding "grid" under each of the other names. Answers the grid writer's error, empty when written.
inline std::string WriteGridSupportFiles(const std::string& geodata, const std::string& description,
                                         const std::string& geoid, std::initializer_list<const char*> others)
{
    gridfile::GridFileHeader h;
    h.description = description;
    h.minLat = 10;
    h.maxLat = 11;
    h.minLon = 20;
    h.maxLon = 21;
    h.latInterval = h.lonInterval = 0.5;
    h.rowCount = h.columnCount = 3;
    const std::string error = gridfile::writeGridFile(geodata + "/" + geoid, h, std::vector<double>(9, 12.5));
    for (const char* name : others)
        std::ofstream(geodata + "/" + name) << "grid";
    return error;
}

}  // namespace sheet_test_support
