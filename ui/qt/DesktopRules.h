#pragma once
// The desktop framework's window rules in the Qt front end: while a semi-modal dialog is open, a
// main window the user activates hands the activation on to that dialog. No Qt type appears here.
namespace uiqt {
// Installs the rules on the running QApplication (after installFrontEnd); a second call does nothing.
void installDesktopRules();
void uninstallDesktopRules();
} // namespace uiqt
