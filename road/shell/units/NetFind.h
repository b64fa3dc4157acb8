#pragma once
// File search over the program's list of search folders, the copy of a found file, and the small
// numeric functions of the geometry code.
#include <string>
#include <vector>

inline constexpr int SearchFolderCount = 10;
inline constexpr int ScannedFilesMax = 30;
// Codes of a search: 0 found; 2 no such file; 18 no more files.
inline constexpr int NetFileNotFound = 2;
inline constexpr int NetNoMoreFiles = 18;

// Search folders 1 to 10; an empty entry ends the list. Folders end with "/" (or "\") or are empty.
void SetSearchFolder(int number, const std::string& folder);
std::string GetSearchFolder(int number);
void ClearSearchFolders();

struct NetSearchRec {
    std::string Name;  // the name of the file found, as on disk
    int NameCount = 1;
    int FolderIndex = 0;
    std::vector<std::string> Names;
    std::string Mask;
    int Attributes = 0;
    std::string Folder;  // where the file was found; empty after a failed search
    // The names of the folder being searched, and the next one to look at.
    std::vector<std::string> Listing;
    size_t Next = 0;
};

// Finds the first file matching path's name (DOS wild cards "*" and "?"; "NAME*." matches names
// without extension; letters compare without regard to ASCII case). With a folder part only that
// folder is searched, else the search folders in order, each name once.
int NetFindFirst(const std::string& path, int attributes, NetSearchRec& search);
int NetFindNext(NetSearchRec& search);
void NetFindClose(NetSearchRec& search);

// Copies the file that NetFindFirst finds for source to target (appended when append is set),
// through a temporary file beside the target renamed into place: a failed copy leaves the old
// target as it was. Creates the target's folder.
bool NetCopyFile(const std::string& source, const std::string& target, bool append);
bool NetCopyFoundFile(const std::string& source, const std::string& target);

// A work buffer: the caller's own (stack) buffer when it holds the wanted size, else a heap block
// of that size. The wanted size is capped at 65520 bytes.
struct TWorkBuffer {
    void* data = nullptr;
    size_t size = 0;
    bool onStack = false;
};
inline constexpr size_t WorkBufferMax = 65520;
TWorkBuffer GetBuffer(void* stackBuffer, size_t stackSize, size_t wanted);
// Frees a heap block (the caller's own buffer is left alone) and empties the buffer.
void FreeBuffer(TWorkBuffer& buffer);

// Whether name matches a DOS wild card mask.
bool DosMaskMatches(const std::string& mask, const std::string& name);

int MinOfInts(int a, int b);
int MaxOfInts(int a, int b);
double MinOfReals(double a, double b);
double MaxOfReals(double a, double b);
void SortPair(double& a, double& b);
void SwapDouble(double& a, double& b);
int SignWithTolerance(long double x);
void NormaliseAngle2Pi(double& angle);
void NormaliseAngle2Pi(long double& angle);
long double BearingFromDifferences(long double dEast, long double dNorth);
long double ArcCosSafe(long double x);
long double ArcSinTol(long double x);
long double ArcCosTol(long double x);
long double SafeTan(long double x);
long double SinExt(long double x);
long double CosExt(long double x);
long double Power(long double base, long double exponent);
