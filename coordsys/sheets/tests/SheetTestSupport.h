#pragma once
// What the record sheet tests share: running a record's sheet with the user's actions, and reading
// and working its controls.
#include "platform/mfc/Controls.h"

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

}  // namespace sheet_test_support
