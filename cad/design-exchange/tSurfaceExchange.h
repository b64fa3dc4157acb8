#pragma once
// One exchange with the terrain model link about one surface: connecting to the link, listing its
// surfaces, making or reopening a surface, writing the binary point file of the surface points and
// the text file of break lines and include and omit boundaries into the link's exchange folder
// from a point iterator and three line-work sources, and asking the link to execute on the
// surface. Every coordinate written is a grid coordinate of the project in the zone's
// orientation, in metres.
#include "cad/design-exchange/tLinkPointIterator.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <array>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <string>

class tZorPointRS;
struct IDispatch;

// The project's sub-folder the terrain model link and the road link exchange files in.
tString LinkExchangeFolder();

// The 54-byte records of the point file, little-endian whatever the machine.
namespace linkfile {
constexpr std::size_t kRecordSize = 54;
using tRecord = std::array<unsigned char, kRecordSize>;
tRecord FirstHeader(std::uint32_t count, const tLinkPoint& minimum);
tRecord SecondHeader(const tLinkPoint& maximum);
// Bytes 5-8 carry the point's record id; the name is cut to 20 bytes of the Windows code page
// 1252, its length (low 8 bits, in characters) in byte 33.
tRecord PointRecord(std::uint32_t pointTableID, std::uint32_t recordID, const tLinkPoint& point, const tString& name);
} // namespace linkfile

class tSurfaceExchange {
public:
    // The iterator is borrowed (null for an exchange that sends nothing). The break line, omit and
    // include codes are line-work source codes.
    tSurfaceExchange(tString surface, tLinkPointIterator* points, std::int32_t breaklines,
                     std::int32_t omitBoundaries, std::int32_t includeBoundaries, int append);
    ~tSurfaceExchange();
    tSurfaceExchange(const tSurfaceExchange&) = delete;
    tSurfaceExchange& operator=(const tSurfaceExchange&) = delete;

    // Whether the exchange folder holds a surface file of the link (a plain file "sparm..." without
    // an extension): without one the link is not started just to list surfaces.
    static int AnySurfaceFiles();
    // Reaches the link (a connection that no longer answers is replaced) and tells it the
    // exchange folder; 0 when it cannot be reached.
    int Connect();
    int SurfaceExists();
    // 0 with text 191 when the link refuses the surface.
    int CreateSurface();
    void ListSurfaces(tArrayOfStrings& names, std::vector<int>& editable);
    // Makes the surface, writes both files and runs the link; 0 with the error text otherwise.
    int Send();
    // Asks the link to execute on the surface (an empty name just shows it); 0 with text 198
    // when the link raises.
    int Run();
    tString ErrorMessage() const { return error_; }

    // The two exchange files, as Send takes them from the link.
    void UseFiles(tString pointFile, tString breakFile)
    {
        pointPath_ = pointFile;
        breakPath_ = breakFile;
    }
    // Opens a file of the exchange ("a" when appending, else "w", then the suffix "b" or "t");
    // null with the error text set when it cannot be opened. A break file that does not exist
    // yet is made whole, with its header.
    std::FILE* OpenFile(const tString& path, const char* suffix, int breakFile);
    // Opens both files; 0 with the error text when one cannot be opened.
    int OpenFiles();
    // Closes both files; 0 with the error text when a close failed (the file is not whole).
    int CloseFiles();

    int WritePoints();
    int WriteBreakFile();
    int WriteBreaklines();
    int WriteIncludeBoundaries();
    int WriteOmitBoundaries();

    int LineEnds(const tLineTbl& line, tNEE& start, tNEE& end, int elevationNeeded);
    int CurveGeometry(const tCurveTbl& curve, tNEE& start, tNEE& end, tNEE& back, tNEE& ahead, int elevationNeeded);
    int ArcGeometry(const tArcTbl& arc, tNEE& start, tNEE& end, tNEE& centre, tString& letter, int elevationNeeded);
    static void Orientate(tNEE& nee);
    static void DirectionAngle(const tNEE& centre, const tNEE& point, double& angle);
    static bool ArcSense(const tNEE& start, const tNEE& end, const tNEE& centre, int flag);
    static tNEE PointOnDirection(const tNEE& point, double angle);

    const tString& ErrorText() const { return error_; }
    int Appending() const { return append_; }

private:
    // One group of break file records: the keyword's prefix and whether elevations are written.
    int WriteGroup(std::int32_t code, const char* prefix, int elevations);
    int Put(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool PointRow(std::int32_t id);
    void SetOpenError(const tString& path);

    tString surface_;
    tString pointPath_;
    tString breakPath_;
    tString error_;
    tLinkPointIterator* points_;
    std::int32_t breaklines_, omitBoundaries_, includeBoundaries_;
    std::FILE* pointFile_ = nullptr;
    std::FILE* breakFile_ = nullptr;
    int append_;
    int breakHeaderWritten_;
    bool breakFailed_ = false;
    std::unique_ptr<tZorPointRS> rows_;
    IDispatch* link_ = nullptr;  // held by the framework's connection holder
};
