#pragma once
// The values of the About box: the product versions of the program and of the selection library
// (from their version blocks), the core version, and the database format version and upgrade
// level of the open document.
#include "platform/mfc/Dialog.h"

#include <cstdint>
#include <string>
#include <utility>

class CVornaDoc2;

struct tVornaAboutFields {
    std::string program = "?";       // "Version :"
    std::string library = "?";       // "Dll Version :"
    std::string core = "?";          // "Core version :"
    std::string databaseFormat = "?";// "Database version :"
    std::string upgradeLevel = "?";  // "Upgrade level :"
};

// The text of a product version given as its two double words (major and minor, release and
// build).
std::string VornaVersionText(std::uint32_t ms, std::uint32_t ls);
// "%d.%02d" of the product version's major and minor numbers, followed by two blanks and
// "(%d.%02d)" of the release and build numbers when either is not 0; "?" when the file has no
// version block.
std::string VornaProductVersionText(const std::string& path);
// The selection library's file as its registration names it (the in-process server of
// "Corvane.Vorna.2"); not registered, the library file of the program's installation
// (libvornas95.so beside the program or in a lib folder beside it, or at the top of the build a
// few folders above it); empty when there is none.
std::string VornaSelectionLibraryPath(const std::string& programPath = std::string());
// All five fields; the document may be none.
tVornaAboutFields VornaAboutFields(const std::string& programPath, const CVornaDoc2* document);

// The About box (dialog 100, command 57664): the five fields of the program and the document.
class CAboutDlg : public CDialog {
public:
    enum { IDD = 100 };
    CAboutDlg(std::string programPath, const CVornaDoc2* document, CWnd* parent = nullptr)
        : CDialog(IDD, parent), m_programPath(std::move(programPath)), m_pDocument(document)
    {
    }
    BOOL OnInitDialog() override;

private:
    std::string m_programPath;
    const CVornaDoc2* m_pDocument;
};
