#pragma once
// File, folder, colour, font and print choices as Qt's dialogs: the chooser the front end installs.
// Printing goes to PDF files, so the print choice asks for the file to print into.
#include "platform/mfc/Chooser.h"

#include <QtCore/QString>

namespace uiqt {

class QtChooser : public CChooser {
public:
    bool ChooseFile(CFileChoice& choice) override;
    bool ChooseFolder(CFolderChoice& choice) override;
    bool ChooseColour(CColourChoice& choice) override;
    bool ChooseFont(CFontChoice& choice) override;
    bool ChoosePrint(CPrintChoice& choice) override;
};

// A filter of the platform's form ("Points|*.pts;*.txt|All files|*.*||") in Qt's form
// ("Points (*.pts *.txt);;All files (*.*)").
QString QtFileFilter(const CString& filter);

} // namespace uiqt
