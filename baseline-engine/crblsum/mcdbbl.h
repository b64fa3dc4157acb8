#pragma once
// The detail document of a stored solution: the detail report's sections and the plots of the
// solution placed into the text as embedded objects, for the report window.
//
// An embedded object is written as "\033(h<h>,h;lines\033)" with h its handle in the document's
// object table (never an address) and lines the text lines the window reserves for it. The
// window draws an object through the table by handle and discards the table with the document;
// the table frees every object once. Text goes through a bounded builder of the window's
// capacity: a section that does not fit stops there and the document answers -1 (what was
// written stays, with its objects in the table). Failures are traced under "MCDBBL".
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CDC;
struct ReportRowItem;
struct TrackingPlotRequest;
struct CkQualityPlotRequest;
struct ExpectedPrecisionPlotRequest;
struct ResidualPlotRequest;

class ReportObjectTable {
public:
    using DrawOp = std::function<int(CDC* dc, int x, int y, int bottom)>;
    using FreeOp = std::function<void()>;

    ReportObjectTable() = default;
    ReportObjectTable(const ReportObjectTable&) = delete;
    ReportObjectTable& operator=(const ReportObjectTable&) = delete;
    ~ReportObjectTable() { clear(); }

    // Registers an object; its handle (1, 2, ... in the order of registration).
    long add(DrawOp draw, FreeOp release);
    // Draws the object of the handle: its draw operation's answer, 0 for an unknown handle.
    int draw(long handle, CDC* dc, int x, int y, int bottom) const;
    // Frees the object of the handle now (its handle is not given again).
    void release(long handle);
    bool holds(long handle) const;
    std::size_t size() const;
    // Frees every object once.
    void clear();

private:
    struct Entry {
        DrawOp draw;
        FreeOp release;
    };
    std::vector<Entry> entries_;  // slot handle - 1; an empty entry once freed
};

// The draw and free operations of the plots the window can show; a null draw operation leaves
// its plot group out. The expected-precision plot is that layout's: with its operations the
// document writes it after the quality plots.
struct DetailDocumentOps {
    int (*tracking_draw)(CDC*, int, int, int, TrackingPlotRequest*);
    void (*tracking_free)(TrackingPlotRequest*);
    int (*quality_draw)(CDC*, int, int, int, CkQualityPlotRequest*);
    void (*quality_free)(CkQualityPlotRequest*);
    int (*precision_draw)(CDC*, int, int, int, ExpectedPrecisionPlotRequest*);
    void (*precision_free)(ExpectedPrecisionPlotRequest*);
    int (*residual_draw)(CDC*, int, int, int, ResidualPlotRequest*);
    void (*residual_free)(ResidualPlotRequest*);
};

// Section bits of the document (the engine settings Display...).
inline constexpr int DETAIL_SUMMARY = 1;
inline constexpr int DETAIL_AMBIGUITIES = 2;
inline constexpr int DETAIL_CONTROLS = 4;
inline constexpr int DETAIL_STATION_TRACKING = 8;
inline constexpr int DETAIL_COMBINED_TRACKING = 16;
inline constexpr int DETAIL_KINEMATIC_QUALITY = 32;
inline constexpr int DETAIL_RESIDUALS = 64;

// Lines the window reserves for a quality, expected-precision and residual plot.
inline constexpr int DETAIL_QUALITY_LINES = 18;
inline constexpr int DETAIL_RESIDUAL_LINES = 17;

// Writes the detail document of the row's solution (its result file "%08ld.sst" in the data
// folder: for a kinematic row the file of the vector the engine showed it for, whose number the
// row's vector_number holds, else the file of the solution's number; the last solution of the
// row's kind in it) into text and registers its objects in the
// table; localTime becomes the report time mode. The characters written, or -1: a null argument,
// a solution that cannot be loaded or read from its result file (nothing written), a request that
// cannot be had or a section that does not fit.
int mcdbbl_detail_document(const ReportRowItem* item, const DetailDocumentOps* ops, char* text, std::size_t capacity,
                           ReportObjectTable* objects, int sections, int localTime);
// The number of solution heads of the kind (112 static, 238 kinematic) in the result file; -1
// when it cannot be opened.
int mcdbbl_solution_count(const char* path, int staticFlag);
