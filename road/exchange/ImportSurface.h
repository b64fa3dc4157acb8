#pragma once
// Copying a triangulated ground surface from another folder (another road job) into the project
// folder: the surfaces a folder offers, the project's next free surface code, and the copy of the
// seven files of one surface under a target code, all of them or none.
#include <string>
#include <vector>

// The stems of a surface's files; each file is a stem followed directly by the surface code.
extern const char* const SurfaceFileStems[7];

struct TSurfaceListEntry {
    std::string Name;  // "SurfaceName" of the SPARM file's "Header" section, 34 characters at most
    std::string Code;  // the last three characters of the SPARM file's name
};

// The surfaces of a folder, in the order the folder lists its SPARM files: entries without a
// name and surfaces whose COORD file reports version 4 are left out.
std::vector<TSurfaceListEntry> ListSurfaces(const std::string& folder);
// The version at byte 1 of the first 33-byte record of the surface's COORD file; 0 when it cannot
// be read or the record does not start with 0.
int SurfaceCoordVersion(const std::string& folder, const std::string& code);
// The code a surface copied into the folder gets (the surface files' new suffix): one more than
// the highest numeric three-character ending of its COORD and SPARM files, as three digits ("001"
// when there is none); past 999 the lowest free one; empty, the user told, when all are taken.
std::string NextFreeSurfaceCode(const std::string& folder);
// The surface of that name in the folder (the names compared in upper case), or an empty code.
std::string FindSurfaceCode(const std::string& folder, const std::string& name);

// Copies the surface's files (those of the seven stems that exist in the source folder) into the
// target folder under the target code. Every file is first copied to a temporary name; only when
// all copies succeeded are the target's files of that code replaced (a stem the source lacks is
// removed from the target, so no file of an older surface stays behind). When a copy fails the
// temporary files are removed, the target is left as it was, and failedFile names the source file
// that could not be copied.
bool CopySurfaceFiles(const std::string& fromFolder, const std::string& fromCode, const std::string& toFolder,
                      const std::string& toCode, std::string& failedFile);

// ---- the filter of the import dialog's Surface page and its form --------------------------------
#include "road/exchange/SysImport.h"
#include "road/shell/units/BrowseFolder.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;

class TImportSurface : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // Shows the surface import form; true when it closed with OK. The folder is left alone.
    bool Execute(std::string& folder) override;
};

class TImportSurfaceForm : public TPellamForm {
    VCL_CLASS(TImportSurfaceForm)
public:
    explicit TImportSurfaceForm(TComponent* owner);
    TLabel* ResLabel1 = nullptr;
    TComboBox* SurfaceName = nullptr;
    TEdit* DirectoryDisplay = nullptr;
    TButton* DirectoryButton = nullptr;
    TButton* CloseButton = nullptr;
    TButton* ImportButton = nullptr;
    // The folder browser of the folder button, which holds the folder chosen.
    TBrowseFolder* BrowseFolder = nullptr;
    // The chosen folder, with a trailing separator.
    std::string Folder;
    // The surfaces of the chosen folder, in the order of the list.
    std::vector<TSurfaceListEntry> Surfaces;

    void FormShow();
    void DirectoryButtonClick();
    void ImportButtonClick();
    // Lists the surfaces of a folder into the name box.
    void ListSurfaceNames(const std::string& folder);
    // Set when the import asked the main form to show the surface again.
    bool AskedToShowAgain = false;
};

// The project folder the surface import copies into (the project's folder, else the job folder),
// with a trailing separator.
std::string SurfaceImportProjectFolder();
