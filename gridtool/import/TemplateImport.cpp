/*
 * Turns one foreign grid file into one grid file for each value kind its template makes, in a
 * single pass over the input. Output i, kind i and writer i belong together throughout, because
 * the proposed paths and the import take their kinds from the same ordered list. The import checks
 * template, outputs and axis ranges first, then opens the foreign file, then a writer per kind
 * with its complete header, and reads data last. Writers are finished after the last row, so a
 * failure or Cancel before that ends the import with no output completed.
 */
#include "gridtool/import/TemplateImport.h"

#include "gridtool/convert/ConvertCommon.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace drummel {

namespace {

// An axis range in ascending form. A count of 0 marks a range that gives no usable grid; order is
// 1 when the source ran upwards and 2 when it ran downwards.
struct ImportRange {
    double minimum = 0, maximum = 0, interval = 0;
    std::int32_t count = 0;
    std::uint8_t order = 1;
};

// With crossesZero, 350 to 10 becomes 350 to 370 and stays ascending. Without it the same pair is
// a descending range from 10 to 350.
ImportRange importRange(const GridImportAxisRange& r, bool crossesZero)
{
    ImportRange out;
    double last = r.last;
    if (crossesZero && r.first > r.last)
        last += 360;
    out.minimum = std::min(r.first, last);
    out.maximum = std::max(r.first, last);
    out.order = r.first < last ? 1 : 2;
    out.interval = r.interval;
    if (r.interval > 0 && std::isfinite(r.interval) && std::isfinite(out.minimum) && std::isfinite(out.maximum)) {
        // The count is estimated in double first, so that a tiny interval cannot overflow the
        // 32-bit count. 62.25 to 65 by 0.25 gives 2.75 / 0.25 + 1 = 12.
        const double v = (out.maximum - out.minimum) / r.interval + 1;
        if (v < 2e9)
            out.count = gridfile::nodeCount(out.minimum, out.maximum, r.interval);
    }
    return out;
}

// The field pointer leads into the template given to producedKinds, so that template must outlive
// the list.
struct KindInfo {
    TemplateKind kind;
    bool made;
    const GridImportValueField* field;
    const char* suffix;
    double northPole, southPole;
};

std::vector<KindInfo> producedKinds(const GridImportTemplate& t)
{
    // This order is the import order that callers' outputs must follow. The Makes methods also
    // test the axis, so shifts in degrees and plane shifts never come together.
    std::vector<KindInfo> all = {
        {TemplateKind::LatShifts, t.MakesLatShifts(), &t.latShiftField, "_lat.dgf", t.northPole.latShift, t.southPole.latShift},
        {TemplateKind::LonShifts, t.MakesLonShifts(), &t.lonShiftField, "_lon.dgf", t.northPole.lonShift, t.southPole.lonShift},
        {TemplateKind::GeoidSeparations, t.MakesGeoidSeparations(), &t.geoidField, "_geo.ggf", t.northPole.geoidSeparation,
         t.southPole.geoidSeparation},
        {TemplateKind::NorthingShifts, t.MakesNorthingShifts(), &t.northingShiftField, "_n.pgf", 0, 0},
        {TemplateKind::EastingShifts, t.MakesEastingShifts(), &t.eastingShiftField, "_e.pgf", 0, 0},
    };
    std::vector<KindInfo> made;
    for (const KindInfo& k : all)
        if (k.made)
            made.push_back(k);
    return made;
}

// Indexed by a value field's dataType, so the order must stay that of the numbers 0 to 5.
const std::uint8_t kImportValueTypes[6] = {gridfile::kTypeInt8, gridfile::kTypeInt16, gridfile::kTypeInt32,
                                           gridfile::kTypeFloat, gridfile::kTypeDouble, gridfile::kTypeExtended};

} // namespace

std::vector<TemplateOutput> ProposedTemplateOutputs(const GridImportTemplate& t, const std::string& foreign, const std::string& folder)
{
    // The folder goes first, so a full stop in a folder name cannot cut the base short.
    std::string base = foreign.substr(FolderOfPath(foreign).size());
    // Without a full stop, find gives npos and the whole name is kept. "north.grid.bin" gives
    // "north".
    base = base.substr(0, base.find('.'));
    std::vector<TemplateOutput> out;
    for (const KindInfo& k : producedKinds(t)) {
        std::string name = base + k.suffix;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only the name is put in upper case: folders on this system are case-sensitive.
        out.push_back({k.kind, folder + name, {}});
    }
    return out;
}

ConvertOutcome ImportWithTemplate(const GridImportTemplate& t, const std::string& foreign, const std::vector<TemplateOutput>& outputs,
                                  IProgress& progress)
{
    using convert_detail::Failed;
    const std::vector<KindInfo> kinds = producedKinds(t);
    // The sizes must agree before the loop below may index outputs by kind.
    if (!CheckTemplate(t).empty() || outputs.size() != kinds.size())
        return Failed(kMsgTemplateUnreadable);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (outputs[i].kind != kinds[i].kind)
            return Failed(kMsgTemplateUnreadable);

    // Rows and columns of the foreign file by the axis its rows run along.
    const GridImportAxisRange* rowRange = nullptr;
    const GridImportAxisRange* columnRange = nullptr;
    // The column axis is what changes along one foreign row. With 0 a foreign row is a meridian:
    // latitudes run within it and longitudes from row to row.
    switch (t.columnAxis) {
    case 0: rowRange = &t.rowLongitudes; columnRange = &t.columnLatitudes; break;
    case 1: rowRange = &t.rowLatitudes; columnRange = &t.columnLongitudes; break;
    case 2: rowRange = &t.rowEastings; columnRange = &t.columnNorthings; break;
    default: rowRange = &t.rowNorthings; columnRange = &t.columnEastings; break;
    }
    const ImportRange rows = importRange(*rowRange, false);
    // Longitudes are carried past 360 only when they run within a row; row longitudes are taken as
    // written.
    const ImportRange columns = importRange(*columnRange, t.columnAxis == 1);
    const bool columnRecords = t.columnAxis == 0 || t.columnAxis == 2;
    const ImportRange& latRange = columnRecords ? columns : rows;
    const ImportRange& lonRange = columnRecords ? rows : columns;
    // The pole test needs the ends as the template gives them, so the source range is kept beside
    // the converted one.
    const GridImportAxisRange& latSource = columnRecords ? *columnRange : *rowRange;
    // Ranges that importRange left at 0 end here too, which keeps the later division by rows.count
    // valid.
    if (rows.count < 2 || columns.count < 2)
        return Failed(kMsgTemplateUnreadable);

    convert_detail::InputFile in;
    if (!in.Open(foreign))
        return Failed(kMsgCannotOpen, foreign);

    const bool binary = t.fileType == 1;
    const bool plane = t.columnAxis >= 2;
    std::vector<std::unique_ptr<gridfile::GridFileWriter>> writers;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const KindInfo& k = kinds[i];
        gridfile::GridFileHeader h = convert_detail::StartHeader(outputs[i].description);
        h.minLat = latRange.minimum;
        h.maxLat = latRange.maximum;
        h.latInterval = latRange.interval;
        h.minLon = lonRange.minimum;
        h.maxLon = lonRange.maximum;
        h.lonInterval = lonRange.interval;
        h.rowCount = latRange.count;
        h.columnCount = lonRange.count;
        // Counts go by latitude and longitude, but the orders go by foreign rows and columns. Rows
        // from 65 down to 62.25 give recordOrder 2.
        h.recordOrder = rows.order;
        h.valueOrder = columns.order;
        h.flags = (columnRecords ? gridfile::kColumnRecords : 0) | (t.wgs84Based ? gridfile::kWgs84Based : 0) |
                  (plane ? gridfile::kPlaneGrid : 0);
        if (t.hasMissingValues) {
            h.flags |= gridfile::kHasMissingValue;
            h.missingValue = t.missingValue;
        }
        h.interpolationMethod = t.interpolationMethod == 1 ? gridfile::kMethodBiquadratic
                                : t.interpolationMethod == 2 ? gridfile::kMethodBispline
                                                             : gridfile::kMethodBilinear;
        h.interpolationPoints = static_cast<std::int16_t>(t.interpolationMethod == 1 ? 3 : t.interpolationMethod == 2 ? 4 : 2);
        // Values are stored undivided and the header carries the divisor: a stored 800 with
        // multiplier 100 reads as 8.
        if (k.field->multiplier != 1) {
            h.flags |= gridfile::kScaled;
            h.scaleDivisor = k.field->multiplier;
        }
        if (!plane) {
            // The comparison is exact: a range ending at 89.75 takes no pole value even if the
            // template has one.
            if ((latSource.first == 90 || latSource.last == 90) && t.northPole.hasValues) {
                h.flags |= gridfile::kHasNorthPoleValue;
                h.northPoleValue = k.northPole;
            }
            if ((latSource.first == -90 || latSource.last == -90) && t.southPole.hasValues) {
                h.flags |= gridfile::kHasSouthPoleValue;
                h.southPoleValue = k.southPole;
            }
        }
        // Text numbers are parsed into floats, so a text import ignores the field's dataType.
        h.valueType = binary ? kImportValueTypes[k.field->dataType] : static_cast<std::uint8_t>(gridfile::kTypeFloat);
        if (!gridfile::checkHeader(h).empty())
            return Failed(kMsgTemplateUnreadable);
        writers.push_back(std::make_unique<gridfile::GridFileWriter>());
        if (!writers.back()->Open(outputs[i].path, h).empty())
            return Failed(kMsgCannotOpen, outputs[i].path);
    }

    // Bytes for binary, numbers for text. The cast comes before the multiplication, whose result
    // can exceed 32 bits.
    const std::size_t perRow = static_cast<std::size_t>(columns.count) * t.recordLength;
    // A row, or a text margin, takes at least a byte a value: one the file cannot hold fails as a
    // short file does, before any room is taken for it.
    const auto available = static_cast<std::size_t>(std::max(0LL, in.Size()));
    if (perRow > available ||
        (!binary && (static_cast<std::size_t>(t.leftMargin) > available || static_cast<std::size_t>(t.rightMargin) > available)))
        return Failed(kMsgReadError, foreign);
    std::vector<std::uint8_t> rowBytes;
    std::vector<float> rowNumbers;
    try {
        if (binary)
            rowBytes.resize(perRow);
        else
            rowNumbers.resize(perRow);
    } catch (const std::bad_alloc&) {
        return Failed(kMsgNoMemory);
    }
    // startOfData counts bytes in a binary file and lines in a text file.
    if (binary ? !in.Seek(t.startOfData) : !SkipTextLines(in.Handle(), t.startOfData))
        return Failed(kMsgReadError, foreign);
    progress.SetText(LoadResourceText(kMsgImporting) + " " + foreign + " ");
    progress.SetRange(0, 10000);
    progress.SetStep(10000 / rows.count);
    std::vector<float> skipped;
    // A binary margin is stepped over by position; text numbers have no fixed width and must be
    // parsed to be passed.
    auto skipMargin = [&](std::int32_t margin) {
        if (margin <= 0)
            return true;
        if (binary)
            return in.Seek(in.Tell() + margin);
        skipped.resize(margin);
        return ReadTextNumbers(in.Handle(), margin, skipped.data());
    };
    for (std::int32_t r = 0; r < rows.count; ++r) {
        // A margin that cannot be skipped is a file that ends early: it fails like a short row.
        if (!skipMargin(t.leftMargin))
            return Failed(kMsgReadError, foreign);
        // The row is read whole before anything is appended, so a short row adds nothing to any
        // writer.
        const bool read = binary ? in.Read(rowBytes.data(), rowBytes.size())
                                 : ReadTextNumbers(in.Handle(), static_cast<int>(perRow), rowNumbers.data());
        if (!read)
            return Failed(kMsgReadError, foreign);
        for (std::int32_t c = 0; c < columns.count; ++c) {
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                // With records of 3 values and offset 2, column 1 is at 1 * 3 + 2 = 5.
                // CheckTemplate has made sure that the field ends within its record.
                const std::size_t at = static_cast<std::size_t>(c) * t.recordLength + kinds[i].field->offset;
                const std::string problem = binary ? writers[i]->AppendRaw(rowBytes.data() + at, gridfile::valueSizeOf(writers[i]->Header().valueType))
                                                   : writers[i]->AppendFloats(&rowNumbers[at], 1);
                if (!problem.empty())
                    return convert_detail::WriteFailed(problem);
            }
            // Asked once a column, also after the last value of the last row, so a Cancel there
            // still counts.
            if (progress.CheckCancel())
                return convert_detail::Cancelled();
        }
        // The margin after the last row is not read, so the file may end right behind its last
        // value.
        if (r + 1 < rows.count && !skipMargin(t.rightMargin))
            return Failed(kMsgReadError, foreign);
        progress.StepIt();
    }
    ConvertOutcome o;
    // A path joins o.written once its Finish has succeeded, so at a failure the list holds just
    // the outputs to remove.
    for (std::size_t i = 0; i < writers.size(); ++i) {
        const std::string problem = writers[i]->Finish();
        if (!problem.empty()) {
            for (const std::string& done : o.written)
                std::remove(done.c_str());  // all outputs of the file or none
            return convert_detail::WriteFailed(problem);
        }
        o.written.push_back(outputs[i].path);
    }
    o.ok = true;
    return o;
}

} // namespace drummel
