#pragma once
// tOSFile: path and file operations of the suite.
//
// Path rules. Both '\' and '/' separate components when a path is split or tested; every
// separator an operation inserts is '/'. A path has four parts:
//   drive      the first two characters when the second is ':' (C:); for a path beginning with
//              two backslashes the server and share (\\server\share); otherwise empty
//   folder     the text between the drive and the last component, its leading separator kept and
//              one trailing separator dropped (a folder that is only the root becomes empty)
//   name       the last component up to its last '.'
//   extension  the last component from its last '.', the dot included
// Folder, name and extension are each cut to 255 bytes when a path is split.
//
// File attributes follow the platform's bits (read-only 0x1, hidden 0x2, system 0x4, folder 0x10,
// archive 0x20, normal 0x80, temporary 0x100) mapped onto POSIX: read-only is a file without the
// owner's write permission (and such a file is not overwritten, moved over or deleted), hidden is
// a name that begins with '.'.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>

// A file time as calendar fields in local time.
struct tCalendarTime {
    int year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

constexpr std::uint32_t kFileAttributeReadOnly = 0x1;
constexpr std::uint32_t kFileAttributeHidden = 0x2;
constexpr std::uint32_t kFileAttributeSystem = 0x4;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
constexpr std::uint32_t kFileAttributeNormal = 0x80;
constexpr std::uint32_t kFileAttributeTemporary = 0x100;

class tOSFile {
public:
    static constexpr char kSeparator = '/';

    // A name holds none of ? " / \ < > * | : (an empty name is valid).
    static int ValidFormat(tString name);
    static tString Join(tString folder, tString name);
    static tString Join(tString drive, tString folder, tString name, tString extension);
    static void Split(tString path, tString& drive, tString& folder, tString& name, tString& extension);
    static void Split(tString path, tString& folder, tString& file);
    static tString GetDrive(tString path);
    static tString GetDir(tString path);
    static tString GetFile(tString path);
    static tString GetName(tString path);
    static tString GetExt(tString path);
    // Replaces the extension (given with or without its dot); an empty one removes it.
    static void NewExtension(tString& path, tString extension);
    // Resolved against the current folder, "." and ".." removed; unchanged when that fails.
    static tString MakeAbsolute(tString path);
    static int IsAbsolutePath(tString path);
    static int IsFullPath(tString path);
    // Appends the folder names and the file name from the root down (never the drive).
    static void SplitComponents(tString path, tArrayOfStrings& names);
    // The file path relative to the base folder; unchanged when the drives differ.
    static tString MakeRelative(tString base, tString file);
    // An existing file that is not a folder.
    static int Exists(tString path);
    // The path of the entry of the folder whose name equals the name without regard to letter
    // case (the exact name first); empty when there is none.
    static tString FindNoCase(tString folder, tString name);
    // Size in bytes (at most 0xFFFFFFFF); 0 when the file cannot be examined.
    static std::uint32_t Size(tString path);
    static FILE* Open(const char* path, const char* mode);
    // One line of at most size - 1 bytes, its line feed kept; empty at the end or on an error.
    static tString ReadLine(FILE* stream, int size);
    static void Write(tString text, FILE* stream);
    // Copies contents and permissions through a temporary file renamed into place. With
    // failIfExists an existing destination fails; a read-only destination always does.
    static int Copy(tString source, tString destination, int failIfExists);
    // Moves a file; an existing destination makes it fail.
    static int Move(tString source, tString destination);
    // Renames a file; fails when the new path exists.
    static int Rename(tString oldPath, tString newPath);
    // Deletes one file; a read-only file is not deleted.
    static int Delete(tString path);
    // Sets the read-only state from the attribute bits (the other bits have no POSIX form).
    static int SetFileAttributesA(tString path, std::uint32_t attributes);
    // The last-write time in local time; 0 when the file cannot be opened or another program
    // holds it open under a lock.
    static int LastWriteTime(tString path, tCalendarTime& time);
    // 1 when the first file was written later, 0 when earlier or at the same time, -1 when
    // either time cannot be read.
    static int NewerThan(tString first, tString second);
    // Changes the path to one where neither a file nor a folder exists: Site.dc, Site-2.dc,
    // Site-3.dc...; Survey-9 goes on to Survey-10, Job-007 to Job-8.
    static void GetUniqueName(tString& path);

    // The file name joined to the system folder, the open project's folder or its check-in
    // folder (made on demand); absolute paths come back unchanged, and without an open project
    // the project and check-in forms answer the bare name.
    static tString SystemFile(tString name);
    static tString ProjectFile(tString name);
    static tString CheckinFile(tString name);

    // Starts a program, or opens a document with the desktop's opener (xdg-open), without a
    // shell. A command that begins with "%HOME%", "%UTILITY%", "%PROJECT%" or "%SYSTEM%" has that
    // placeholder replaced by the folder first. Answers a value above 32 on success, or the
    // platform's error: 2 file not found, 3 path not found, 5 access denied, 8 out of memory,
    // 31 no program to open the document.
    static std::intptr_t Run(tString command);
    // The command with its placeholder expanded, as Run uses it.
    static tString ExpandCommand(tString command);
};
