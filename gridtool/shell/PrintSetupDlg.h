#pragma once
// Print setup: the platform's print setup dialog, opened on the page orientation the application
// keeps as "Printer"/"Orientation" ("Landscape" or "Portrait") and storing the one it ends with.
class CWnd;

// The print setup command: the default printer (fetched without a dialog), the stored orientation
// (written back as it was read, "Landscape" by default) set on it, the dialog, then the orientation
// the printer ends with ("Landscape" when landscape, else "Portrait"). Cancel keeps the one set
// before, so a text other than "Landscape" becomes "Portrait".
void RunPrintSetup(CWnd* parent);
