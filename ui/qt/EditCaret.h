// The caret and selection of a front-end edit (a QLineEdit or a QPlainTextEdit) in the byte
// offsets of its UTF-8 text, the form models' measure.
#pragma once

#include <functional>

class QObject;
class QString;
class QWidget;

namespace uiqt {

struct EditSpan {
    int start = 0;  // bytes before the selection (the caret when the selection is empty)
    int end = 0;    // bytes before the selection's end
    bool operator==(const EditSpan&) const = default;
};

// The edit's selection; false for a widget that is not an edit.
bool ReadEditSpan(const QWidget& edit, EditSpan& span);
// Selects `span` in the edit (the caret at its end), unless it already shows it.
void ShowEditSpan(QWidget& edit, EditSpan span);
// The edit's text; empty for a widget that is not an edit.
QString EditText(const QWidget& edit);
// Calls `changed` whenever the user moves the edit's caret or selection.
void WatchEditSpan(QWidget& edit, QObject& context, std::function<void()> changed);

}  // namespace uiqt
