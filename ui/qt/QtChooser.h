#pragma once
// File, folder, colour, font and print choices as Qt's dialogs: the chooser the front end installs.
// Printing goes to PDF files, so the print choice asks for the file to print into.
#include "platform/mfc/Chooser.h"

#include <QtCore/QString>
#include <QtWidgets/QFileIconProvider>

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
// The folder a file or folder chooser opens in: the caller's folder when it is one, else the folder
// of a file named with its path, else the user's home.
QString ChooserStartFolder(const CString& initialFolder, const CString& fileName);

// The file dialogs' icons and types, told by a file's name alone. Qt's own provider reads a file
// of no known extension to tell its type; an open and close of a file the program holds locks on
// drops those locks, since POSIX locks belong to the process: a listing of the project's folder
// would take SQLite's locks off the open project database and its shared-memory index, and the
// next program to open the database would rebuild the index under this one.
class NameOnlyFileIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

} // namespace uiqt
