/*
 * Builds the text of a baseline detail report and collects the plots embedded in it. The document
 * routine loads the stored solution, finds and reads its result file, then writes the requested
 * sections in a fixed order into one bounded buffer. Each plot becomes a heap-allocated request
 * owned by the object table, while the text holds an escape sequence with its handle, through
 * which the plot can later be drawn and released. Requests carry their own copies of paths, names
 * and ranges, because the loaded solution and detail are freed before the routine returns. A full
 * buffer or a request that could not be had stops further sections and makes the whole call fail.
 */
#include "baseline-engine/crblsum/mcdbbl.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crblsum/bldtl.h"
#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crblsum/trksum.h"
#include "baseline-engine/crpferr/pfblerr.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstring>
#include <string>

// The handle is the entry's position plus one, so 0 is never a valid handle. Released entries keep
// their slot, and handles already written into a text stay unique until clear.
long ReportObjectTable::add(DrawOp draw, FreeOp release)
{
    entries_.push_back(Entry{std::move(draw), std::move(release)});
    return static_cast<long>(entries_.size());
}

// Answers 0 for an unknown or released handle, otherwise the result of the draw operation.
int ReportObjectTable::draw(long handle, CDC* dc, int x, int y, int bottom) const
{
    if (!holds(handle)) return 0;
    const Entry& e = entries_[static_cast<std::size_t>(handle - 1)];
    return e.draw ? e.draw(dc, x, y, bottom) : 0;
}

void ReportObjectTable::release(long handle)
{
    if (!holds(handle)) return;
    Entry& e = entries_[static_cast<std::size_t>(handle - 1)];
    // The entry is emptied before the release operation runs, so a second release of the same
    // handle, even from inside that operation, finds nothing to do and the request is freed once.
    FreeOp release = std::move(e.release);
    e = Entry{};
    if (release) release();
}

// An entry counts as held while it has a draw operation; release takes that away, which marks the
// slot as dead.
bool ReportObjectTable::holds(long handle) const
{
    return handle >= 1 && handle <= static_cast<long>(entries_.size()) &&
           entries_[static_cast<std::size_t>(handle - 1)].draw != nullptr;
}

std::size_t ReportObjectTable::size() const
{
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (e.draw) ++n;
    return n;
}

void ReportObjectTable::clear()
{
    // Runs the release operations before the entries go. Numbering restarts at 1 afterwards, so
    // handles from an earlier text must not be used any more.
    for (long h = 1; h <= static_cast<long>(entries_.size()); ++h) release(h);
    entries_.clear();
}

// Answers -1 when the path is null or the file cannot be opened, and 0 when it holds no head of
// the wanted kind. Reading stops at the first non-zero answer of the record reader, so heads
// behind that point are not counted.
int mcdbbl_solution_count(const char* path, int staticFlag)
{
    std::FILE* f = path ? mcdbbl_open_result_file(path) : nullptr;
    if (!f) return -1;
    const std::int16_t wanted = staticFlag ? SSF_SOLUTION : SSF_POINT_SOLUTION;
    int count = 0;
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    while (ssf_read_record(f, image, sizeof image, &type, &length) == 0)
        if (type == wanted) ++count;
    std::fclose(f);
    return count;
}

namespace {

// Traces the line of the failing check and gives the -1 that the document routine hands on.
int mcdbbl_fail(int line)
{
    trace_error("MCDBBL", line);
    return -1;
}

std::string mcdbbl_base_name(const char* path)
{
    std::string s(path ? path : "");
    // Both slash kinds separate folders, and only the last extension is dropped: "data/a.b.obs"
    // gives "a.b". A name that starts with its only dot is kept whole.
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const std::size_t dot = s.rfind('.');
    if (dot != std::string::npos && dot > 0) s.erase(dot);
    return s;
}

std::string mcdbbl_name(const char* field, std::size_t size)
{
    // The length is bounded by the field size, since a name that fills its field has no
    // terminator.
    return std::string(field, strnlen(field, size));
}

// One document being written.
struct Document {
    BlsumText t{};
    ReportObjectTable* objects = nullptr;
    bool first = true;
    bool failed = false;  // a request could not be had

    // Both flags stay set once raised, so a caller can write several parts and test once at the
    // end.
    bool ok() const { return !t.full && !failed; }
    // The page break before every section but the first written one.
    void section()
    {
        if (!first) blsum_text_add(&t, "\033P");
        first = false;
    }
    // A section written by a writer of (buffer, capacity) answering its length or -1.
    template <class Writer> void append(Writer write)
    {
        // The writer gets just the room that is left. A negative answer marks the text as full and
        // leaves the used length as it was, so a partly written section is not counted.
        if (t.full) return;
        const int n = write(t.buffer + t.used, t.capacity - t.used);
        if (n < 0) {
            t.full = true;
            return;
        }
        t.used += static_cast<std::size_t>(n);
    }
    // Writes the object's sequence and hands the request to the table; a request whose sequence
    // does not fit is freed here.
    template <class Request>
    bool object(Request* request, int (*draw)(CDC*, int, int, int, Request*), void (*release)(Request*), int lines)
    {
        if (!request) {
            failed = true;
            return false;
        }
        // From here the table owns the request, and the release closure is the one place that
        // frees it. Callers must not touch the request after this call, whatever it answers.
        const long h = objects->add([draw, request](CDC* dc, int x, int y, int bottom) { return draw(dc, x, y, bottom, request); },
                                    [release, request]() {
                                        if (release) release(request);
                                    });
        // The handle fills all three number fields of the sequence, followed by the lines the
        // object takes.
        if (blsum_text_add(&t, "\033(%ld<%ld>,%ld;%d\033)", h, h, h, lines) != 0) {
            objects->release(h);
            return false;
        }
        return true;
    }
};

// Borrowed pointers to what the document routine has loaded; the struct is valid only during that
// call, so nothing in it may be stored in a plot request.
struct Sources {
    const ReportRowItem* item;
    const SolutionDetail* detail;
    const LoadedSolution* solution;
    const ObsFileInfo* files;  // from and to
    const char* path;
    int n;  // among the file's heads of the kind
    bool kinematic;
};

// The tracking request of an end (1, 2) or of both with the used tracking (0).
TrackingPlotRequest* mcdbbl_tracking_request(const Sources& s, std::int16_t kind, int* lines)
{
    auto* r = new (std::nothrow) TrackingPlotRequest{};
    if (!r) return nullptr;
    const SolutionDetail& d = *s.detail;
    r->kind = kind;
    r->solution_index = static_cast<std::int16_t>(s.n);
    r->start = d.start;
    r->end = d.end;
    r->reference_satellite = d.reference_satellite;
    std::string name;
    if (kind == TRKSUM_USED) {
        name = res_string(23164);
    } else {
        const DetailVector* v = d.vectors && d.vector_count > 0 ? &d.vectors[0] : nullptr;
        // The station name of the first vector is preferred; without vectors, or with an empty
        // name, the base name of the observation file stands in. Kinds 1 and 2 map to files 0 and
        // 1.
        if (v) name = kind == TRKSUM_FIRST_STATION ? mcdbbl_name(v->from_name, sizeof v->from_name)
                                                   : mcdbbl_name(v->to_name, sizeof v->to_name);
        if (name.empty()) name = mcdbbl_base_name(s.files[kind - 1].path);
    }
    std::snprintf(r->name, sizeof r->name, "%s", name.c_str());
    r->tracking = list_create();
    // A failed read leaves the request without a tracking list instead of failing the document,
    // and it then takes the minimum of 4 lines. With a list, each tracked satellite counted adds 2
    // lines, so 6 satellites take 16.
    if (r->tracking && ph_tracking_read(s.path, kind, nullptr, nullptr, r->tracking) != 0) {
        ph_tracking_free(r->tracking);
        r->tracking = nullptr;
    }
    if (kind == TRKSUM_USED) {
        if (std::FILE* f = mcdbbl_open_result_file(s.path)) {
            // The sign of the solution type is ignored here. For type 7 the lookup gets -1 in
            // place of the solution number.
            const int type = d.solution_type < 0 ? -d.solution_type : d.solution_type;
            r->used = procseg_get_used_tracking(f, type == 7 ? -1 : s.n, 1, s.kinematic ? 1 : 0, 0);
            std::fclose(f);
        }
    }
    if (r->tracking) {
        *lines = 2 * ssfdtl_count_tracked(r->tracking, &d) + 4;
    } else {
        *lines = 4;
    }
    return r;
}

void mcdbbl_tracking_sections(Document& doc, const Sources& s, const DetailDocumentOps& ops, int sections)
{
    const int type = s.detail->solution_type < 0 ? -s.detail->solution_type : s.detail->solution_type;
    // Solution types of magnitude 2 or less get no tracking plots, whatever sections are asked
    // for.
    if (!ops.tracking_draw || type <= 2) return;
    if ((sections & DETAIL_STATION_TRACKING) && doc.ok()) {
        doc.section();
        blsum_text_add(&doc.t, "\n");
        int lines1 = 0, lines2 = 0;
        // Both requests are built before either is written, because the spacing between the plots
        // depends on the line counts of both. The second is skipped when the first could not be
        // had.
        TrackingPlotRequest* first = mcdbbl_tracking_request(s, TRKSUM_FIRST_STATION, &lines1);
        TrackingPlotRequest* second = first ? mcdbbl_tracking_request(s, TRKSUM_SECOND_STATION, &lines2) : nullptr;
        if (!doc.object(first, ops.tracking_draw, ops.tracking_free, lines1)) {
            // The second request is not yet in the table, so it has to be freed by hand when the
            // first one fails.
            if (second && ops.tracking_free) ops.tracking_free(second);
            return;
        }
        const int remaining = report_lines_left();
        // The second plot moves to a new page when both plots and 4 spare lines do not fit.
        // Otherwise half of the surplus is put between them: with 40 lines left and 16 for each
        // plot, 4 are over and 2 blank lines are written.
        if (remaining < lines1 + lines2 + 4) {
            blsum_text_add(&doc.t, "\033P");
        } else {
            for (int k = 0; k < (remaining - lines1 - lines2 - 4) / 2; ++k) blsum_text_add(&doc.t, "\n");
        }
        blsum_text_add(&doc.t, "\n");
        doc.object(second, ops.tracking_draw, ops.tracking_free, lines2);
    }
    if ((sections & DETAIL_COMBINED_TRACKING) && doc.ok()) {
        doc.section();
        blsum_text_add(&doc.t, "\n");
        // The request first: it tells the lines the object takes.
        int lines = 0;
        TrackingPlotRequest* used = mcdbbl_tracking_request(s, TRKSUM_USED, &lines);
        doc.object(used, ops.tracking_draw, ops.tracking_free, lines);
    }
}

void mcdbbl_quality_sections(Document& doc, const Sources& s, const DetailDocumentOps& ops, int sections)
{
    // The plots below come from the epochs of point solutions, so static solutions have none; type
    // 7 is left out as well.
    if (!s.kinematic || s.detail->solution_type == 7) return;
    if ((sections & DETAIL_KINEMATIC_QUALITY) && ops.quality_draw && doc.ok()) {
        doc.section();
        blsum_text_add(&doc.t, "\n");
        // One page takes both plots, residual RMS first, with six line feeds between them.
        for (const std::uint8_t kind : {std::uint8_t{CKQSUM_RMS}, std::uint8_t{CKQSUM_PRECISION}}) {
            if (kind == CKQSUM_PRECISION) blsum_text_add(&doc.t, "\n\n\n\n\n\n");
            auto* r = new (std::nothrow) CkQualityPlotRequest{};
            if (r) {
                std::snprintf(r->path, sizeof r->path, "%s", s.path);
                r->solution_number = s.n;
                r->kind = kind;
            }
            // A null request is passed on deliberately: object then marks the document as failed.
            if (!doc.object(r, ops.quality_draw, ops.quality_free, DETAIL_QUALITY_LINES)) return;
        }
    }
    // This plot has no section flag of its own; it depends on the operation being supplied and on
    // the checks at the top.
    if (ops.precision_draw && doc.ok()) {
        doc.section();
        blsum_text_add(&doc.t, "\n");
        auto* r = new (std::nothrow) ExpectedPrecisionPlotRequest{};
        if (r) {
            std::snprintf(r->path, sizeof r->path, "%s", s.path);
            r->solution_number = s.n;
        }
        doc.object(r, ops.precision_draw, ops.precision_free, DETAIL_QUALITY_LINES);
    }
}

void mcdbbl_residual_section(Document& doc, const Sources& s, const DetailDocumentOps& ops)
{
    if (!ops.residual_draw || !doc.ok()) return;
    // The residual routines number solutions differently, so the number among heads of one kind is
    // converted first. Without a valid ordinal or without residuals, no page is started.
    const int ordinal = ressum_solution_ordinal(s.path, s.n, s.kinematic ? 0 : 1);
    if (ordinal < 1 || ressum_has_residuals(s.path, ordinal) != 1) return;
    doc.section();
    blsum_text_add(&doc.t, "\n");
    const SolutionDetail& d = *s.detail;
    // The stage count is clamped to the size of the stage array before it is used as an index. The
    // last stage decides which residuals are plotted; without stages, no stage filter is passed.
    const int rows = d.stage_count < 1 ? 0 : d.stage_count > SSFDTL_STAGES ? SSFDTL_STAGES : d.stage_count;
    StagePair wanted{};
    if (rows > 0) wanted = {d.stages[rows - 1].kind, d.stages[rows - 1].combination};
    float low = 0.0f, high = 0.0f;
    std::uint32_t mask = 0;
    // The value range is found once and given to every satellite's plot, so that all plots of the
    // solution share one scale.
    if (ressum_extent(s.path, ordinal, rows > 0 ? &wanted : nullptr, &low, &high, &mask) != 0) return;
    int written = 0;
    for (int sv = 1; sv <= 32 && doc.ok(); ++sv) {
        // Bit sv - 1 stands for satellite sv, so satellite 5 is tested with 0x10.
        if (!(mask & (1u << (sv - 1)))) continue;
        // Three plots share a page; the break comes before the 4th, 7th and so on, and never after
        // the last one. Counting written plots instead of satellite numbers keeps gaps in the mask
        // from leaving empty space.
        if (written > 0 && written % 3 == 0) blsum_text_add(&doc.t, "\033P\n");
        auto* r = new (std::nothrow) ResidualPlotRequest{};
        if (r) {
            std::snprintf(r->path, sizeof r->path, "%s", s.path);
            r->solution_ordinal = ordinal;
            r->satellite = static_cast<std::uint8_t>(sv);
            r->kind = wanted.kind;
            r->combination = wanted.combination;
            r->value_low = low;
            r->value_high = high;
            r->start = d.start;
            r->end = d.end;
        }
        if (!doc.object(r, ops.residual_draw, ops.residual_free, DETAIL_RESIDUAL_LINES)) return;
        ++written;
    }
}

}  // namespace

// Answers the length of the text, or -1 with the failing line traced. After a failure, objects
// added so far stay in the table, so the caller still has to release or clear them.
int mcdbbl_detail_document(const ReportRowItem* item, const DetailDocumentOps* ops, char* text, std::size_t capacity,
                           ReportObjectTable* objects, int sections, int localTime)
{
    if (!item || !ops || !text || !objects) return mcdbbl_fail(__LINE__);
    if (capacity) text[0] = 0;
    LoadedSolution* solution = mcdbsolo_load(item->solution_id);
    if (!solution) return mcdbbl_fail(__LINE__);
    static const LoadedVector kNoVector{};
    // A solution without vectors is given a zeroed one, so the file numbers below can be read
    // without a further check.
    const LoadedVector& v = solution->vectors && solution->summary.vectorCount > 0 ? solution->vectors[0] : kNoVector;
    ObsFileInfo files[2]{};
    const std::uint32_t ids[2] = {static_cast<std::uint32_t>(v.firstFileId), static_cast<std::uint32_t>(v.secondFileId)};
    // A failed lookup is not fatal: both entries are cleared, and their empty paths go into the
    // report.
    if (mcqcdb_read_selected(ids, 2, files) != 0) std::memset(files, 0, sizeof files);
    for (ObsFileInfo& f : files) f.path[sizeof f.path - 1] = 0;
    auto_control_t controls{};
    copy_current_controls(&controls);

    char path[1024];
    const bool kinematic = item->static_flag == 0;
    int n = 0;
    SolutionDetail* detail = nullptr;
    // A kinematic solution lies in the result file of its vector of the kinematic table; a
    // static one in the file of its number in the static table.
    if (kinematic && item->vector_number > 0 &&
        mcsolssf_file_name(static_cast<std::uint32_t>(item->vector_number), path, sizeof path) == 0) {
        n = mcdbbl_solution_count(path, 0);
        // The count is used as the solution number, so the last solution of the kind in the file
        // is the one reported.
        if (n > 0) detail = ssfdtl_read(path, n, 1);
    }
    // Also serves as the fallback for a kinematic solution whose own file is missing or holds no
    // point solution. It overwrites path, so path names the file the detail was read from, and the
    // plot requests below rely on that.
    if (!detail && mcdbssf_path(nullptr, static_cast<std::int32_t>(mcsolssf_number_of_stored(item->solution_id)),
                                nullptr, path, sizeof path) == 0) {
        n = mcdbbl_solution_count(path, kinematic ? 0 : 1);
        if (n > 0) detail = ssfdtl_read(path, n, kinematic ? 1 : 0);
    }
    if (!detail) {
        mcdbsolo_free(solution);
        return mcdbbl_fail(__LINE__);
    }
    // Set before any section is written, because the detail writer is not handed the time choice
    // as an argument.
    bldtl_set_local_time(localTime);
    char version[80] = {};
    const char* engine = engine_module_file();
    // Without a readable engine version the header is still written, with an empty version text.
    if (!engine || !*engine || file_version_info(engine, version, sizeof version, nullptr) < 0) version[0] = 0;
    char header[300];
    std::snprintf(header, sizeof header, res_string(23060), version);

    Document doc;
    blsum_text_begin(&doc.t, text, capacity);
    doc.objects = objects;
    const Sources s{item, detail, solution, files, path, n, kinematic};

    if (sections & DETAIL_SUMMARY) {
        doc.section();
        bldtl_write_detail(&doc.t, nullptr, header, item->vector_number, item->solution_number,
                           detail_file_line() ? path : nullptr, files[0].path, files[1].path, 0, detail, &controls,
                           kinematic ? 1 : 0);
    }
    if ((sections & DETAIL_AMBIGUITIES) && detail->ambiguity_count > 0 && doc.ok()) {
        doc.section();
        // Types 6 and 8 are passed to the ambiguity writer as fixed. The negative forms of these
        // types do not match here, unlike in the tracking sections, which ignore the sign.
        const int fixed = detail->solution_type == 6 || detail->solution_type == 8;
        doc.append([&](char* out, std::size_t room) {
            return bldtl_write_ambiguities(out, room, fixed, detail->ambiguity_count, detail->ambiguities);
        });
    }
    if ((sections & DETAIL_CONTROLS) && doc.ok()) {
        doc.section();
        doc.append([&](char* out, std::size_t room) { return bldtl_write_controls(out, room, &controls); });
    }
    mcdbbl_tracking_sections(doc, s, *ops, sections);
    mcdbbl_quality_sections(doc, s, *ops, sections);
    if (sections & DETAIL_RESIDUALS) mcdbbl_residual_section(doc, s, *ops);

    // The outcome is taken before the cleanup, so the loaded data is freed on success and failure
    // alike.
    const bool ok = doc.ok();
    ssfdtl_free(detail);
    mcdbsolo_free(solution);
    if (!ok) return mcdbbl_fail(__LINE__);
    return static_cast<int>(doc.t.used);
}
