#pragma once
// The pictures programs of the forms shown with Qt: running the event loop for a while, and
// one form shown at a fixed place, grabbed from the screen with its frame into <folder>/<name>.png
// and hidden again.
#include <string>

class TCustomForm;

namespace uiqt {

// Runs Qt's event loop for the milliseconds given.
void settleEvents(int ms = 300);
// Shows the form at (120, 120), takes its picture and hides it. Prints the picture's path; false
// (with the reason on standard error) when the form has no window or the picture cannot be
// written.
bool shootVclForm(TCustomForm& form, const std::string& folder, const char* name);

} // namespace uiqt
