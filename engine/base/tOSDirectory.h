#pragma once
// tOSDirectory: the suite's folders and folder operations.
#include "engine/base/tOSFile.h"

#include <cstdint>
#include <functional>

class CWnd;

// Listing flags: files only, folders only (both or neither: everything), hidden entries too.
constexpr int kListFiles = 1;
constexpr int kListFolders = 2;
constexpr int kListHidden = 4;

class tOSDirectory {
public:
    // Sets the home folder to the folder of the running program (once, at start-up).
    static void Initialise();
    // Sets the home folder to the folder of the given program file.
    static void Initialise(tString programPath);

    static tString Home();
    static tString System();
    static tString Utility();
    // Settings "Global Paths"/"Project Template Path", else <home>/Template.
    static tString Templates();
    // Settings "Paths"/"Project Home Path", then the 1.5 value, else "Corvane Fenwold/Projects"
    // on the home folder's drive, or in the user's home folder where paths have no drive.
    static tString Projects();
    // Settings "Share"/"SharedFilesLocation" as stored; empty when missing.
    static tString Share();
    static tString Config();

    // Both qvx_v160.MDB and options.ini are in the folder (their names' letter case ignored).
    static int IsProject(tString folder);
    // Every project file can be opened for reading and writing and no other program holds it;
    // otherwise the reason names the file (texts 1134 to 1137).
    static int IsUsefulProject(tString folder, CString& reason);
    static int IsUsefulFile(tString path, CString& reason);
    // The reason IsUsefulProject gives is that another program holds one of the project's files
    // (the project is busy, not gone).
    static int IsProjectInUse(tString folder);
    // Another program has the database open: it holds a lock on the file or on its shared-memory
    // index (which alone an idle connection locks).
    static int IsDatabaseInUse(tString path);
    // The folder lies directly in the templates folder.
    static int IsTemplate(tString folder);

    // Names (without folder) of the entries matching the pattern, whose last component may hold
    // * and ? (letter case ignored), in the order the platform delivers them.
    static tArrayOfStrings List(tString pattern, int flags);
    static tArrayOfStrings List(tString folder, tString pattern, int flags);
    // Makes the folder and any missing folders above it.
    static int Create(tString folder);
    static int SetFileAttributesA(tString folder, std::uint32_t attributes);
    // Copies the tree; refuses a destination inside the source.
    static int Copy(tString source, tString destination);
    // Deletes the contents (read-only files included) and, when asked, the folder itself.
    static int Delete(tString folder, int removeFolderItself);
    // Paths have no short form here: the path when it exists, else empty.
    static tString ShortPathName(tString path);
    static tString FormatForCommonDialog(tString folder);
    // Lets the user pick a folder with the platform's folder chooser (the front end's, or a
    // test's script), starting in `start`; empty when the choice is cancelled.
    static tString Picker(tString start, CWnd* owner);

    // Path rules shared with tOSFile.
    static void Normalise(tString& path);
    static int ValidFormat(tString name);
    static tString Join(tString folder, tString name);
    static int Exists(tString path);

    // The open project, as the project server sets it at open (and empties it at close).
    static tString CurrentProject();
    static void SetCurrentProject(tString folder);
    static tString Precise();
    // The coordinate system database component's resource folder, from the source the project
    // server installs; empty without one.
    static tString Mirosk();
    static void SetMiroskSource(std::function<tString()> source);
    static bool HasMiroskSource();
    // A sub-folder of the open project, made when missing; empty on failure or without a project.
    static tString CurrentProjectSubDir(tString name);
    // The "Adjust" sub-folder with one trailing separator.
    static tString CurrentProjectAdjust();
    static tString CurrentProjectExport();
    static tString CurrentProjectCheckin();

    // Forgets the home folder, the open project and the installed services (tests).
    static void Reset();
};
