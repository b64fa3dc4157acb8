#pragma once
// Planform files: the page layout of a plot, a profile (ini) file read here and never written.
//
// Positions are sheet millimetres on the printable area: x to the right from its left edge, y down
// from its top edge; WrapToPage makes negative values count back from the right or bottom edge.
// Values are read whole, however long (a long clip outline or frame line keeps all its points).
// A relative planform or picture name is taken in the system folder; the process's current folder
// is never changed.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "base/graphics/CRectExtent.h"

#include <cstdint>
#include <vector>

namespace CoreQuastel {
class tFontDescription;
}

// Several polylines: the number of points of each, and the points of all of them in a row.
struct tPolylineSet {
    std::vector<std::int32_t> counts;
    std::vector<t2DCoord> points;

    void Clear()
    {
        counts.clear();
        points.clear();
    }
    bool IsEmpty() const { return counts.empty() && points.empty(); }
};

class tPlanformFile {
public:
    // Makes the named planform current: true when its "Planform"/"Name" is not empty; otherwise the
    // path is emptied and the answer is false.
    bool Open(const tString& name);
    void Close() { path_.Empty(); }
    const tString& Path() const { return path_; }
    bool IsOpen() const { return !path_.IsEmpty(); }

    tString PlanformName() const;

    // Every reader answers false, and leaves its output as it was, when the value is absent or
    // empty (GetPoints and GetPolylines clear their output first; see below).
    bool GetText(const char* section, const char* key, tString& text) const;
    bool GetInteger(const char* section, const char* key, int& value) const;
    bool GetPoint(const char* section, const char* key, t2DCoord& point) const;
    bool GetRectangle(const char* section, const char* key, CoreQuastel::CRectExtent& rect) const;
    // A point list "(x,y)(x,y)...": cleared first; false (and empty) when malformed.
    bool GetPoints(const char* section, const char* key, std::vector<t2DCoord>& points) const;
    // Closed polylines, point lists separated by ":": cleared first; each polyline ends where it
    // began; false (and empty) when malformed.
    bool GetPolylines(const char* section, const char* key, tPolylineSet& set) const;
    // The values of "<base> 1", "<base> 2", ... up to the first absent or empty one; always true.
    bool GetNumbered(const char* section, const char* base, tArrayOfStrings& values) const;
    // "face,size,weight code"; true when all three were read.
    bool GetFont(const char* section, const char* key, CoreQuastel::tFontDescription& font) const;

    // The parsers on their own, for values read elsewhere.
    static bool ParsePoints(const char* text, std::vector<t2DCoord>& points);
    static bool ParsePolylines(const char* text, tPolylineSet& set);

    // A sheet coordinate wrapped into a page of `size` whole millimetres: fmod(size + v, size).
    static double WrapToPage(double v, int size);

    // The system folder's name for a planform: the bare file name when it lies in the system
    // folder (letter case ignored), else the full path.
    static tString StoredName(const tString& path);
    // The absolute path of a name: a relative one is taken in the system folder.
    static tString Resolve(const tString& name);

    // A planform for a project that names none: "General"/"MRU Planform" of the application
    // settings, then "default.frm", then the first "*.frm" of the system folder that opens.
    bool FindPlanform();

private:
    tString path_;
};
