/*
 * Turns groups of GIS features into shapefile data sets, each group passing from WriteGroups
 * through WriteGroup to the main, index and table writers. Three things tie the batches of an
 * export together: the list of written names, which tells a file to append to from one to create,
 * the record count of each class, and the set of working files. WriteGroups may run several times;
 * Close must follow the last run, because it ends the tables and moves the working files onto
 * their targets. An optional string that is set means failure, and then the working files are
 * discarded.
 */
#include "cad/gis-writers/tGISShapeWriter.h"

#include "cad/dwg/tDBFTableWriter.h"
#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tShapeFile.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"


tGISShapeCoordinateFormatter::tGISShapeCoordinateFormatter(std::int32_t timeMeasures)
    : tGISCoordinateFormatter(tGISCoordinateSettings()), timeMeasures_(timeMeasures)
{
}

tGISShapeCoordinateFormatter::~tGISShapeCoordinateFormatter() = default;

tGISShapeWriter::tGISShapeWriter(const tString& folder, tGISCoordinateFormatter** formatter, const tGISFeatureSchema* schema)
    : tGISFormatWriter(folder, "", formatter, schema)
{
    writeEmptyFeatures_ = 0;
    progressOn_ = 1;
}

tGISShapeWriter::~tGISShapeWriter() = default;

// The names come from the schema alone, with the same limit of 8 that WriteGroups uses, so both
// arrive at the same bases. Two classes give six paths: the three of the first class, then the
// three of the second.
tArrayOfStrings tGISShapeWriter::OutputFileNames(const tArrayOfStrings&)
{
    tArrayOfStrings paths;
    const tArrayOfStrings bases = Schema()->UniqueNames(8);
    for (int i = 0; i < bases.GetSize(); ++i)
        for (const char* ext : {".shp", ".shx", ".dbf"})
            paths.Add(tOSFile::Join(OutputFolder(), bases[i] + ext));
    return paths;
}

// Compares bare file names, without the folder, which is the form WriteGroup hands to
// AddWrittenFile.
bool tGISShapeWriter::Written(const tString& name) const
{
    const tArrayOfStrings files = WrittenFiles();
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i] == name)
            return true;
    return false;
}

tOptionalString tGISShapeWriter::WriteGroups()
{
    // Done once per writer, not once per call: a later batch needs the counts of the earlier ones,
    // or the record numbers of a continued file would start again at 1.
    if (!allocated_) {
        records_.assign(static_cast<std::size_t>(Schema()->Count()), 0);
        allocated_ = true;
    }
    const tArrayOfStrings bases = Schema()->UniqueNames(8);
    std::int32_t cancel = 0;
    tOptionalString result;
    // The first error or a cancel ends the loop, so the groups behind it are not begun.
    for (std::int32_t g = 0; g < Groups().Count() && !result.IsSet() && !cancel; ++g)
        result = WriteGroup(*Groups().At(g), bases, &cancel);
    if (result.IsSet())
        working_.Discard();
    return result;
}

tWorkingFile* tGISShapeWriter::WorkingFile(const tString& target, bool continued)
{
    return continued ? working_.Find(target) : working_.Create(target);
}

// Opens or continues the files of one class, appends a shape and a table row per feature, and
// rewrites the headers last. A group whose class is not in the schema writes nothing and counts as
// success. The caller discards the working files when a message comes back.
tOptionalString tGISShapeWriter::WriteGroup(tGISFeatureGroup& group, const tArrayOfStrings& bases, std::int32_t* cancel)
{
    tGISCoordinateFormatter& formatter = *Formatter();
    const std::int32_t i = Schema()->IndexOf(*group.Definition());
    if (i < 0 || i >= bases.GetSize())
        return tOptionalString();
    const tString base = bases[i];
    const tString names[4] = {base + ".shp", base + ".shx", base + ".dbf", base + ".trx"};
    tString paths[4];
    for (int k = 0; k < 4; ++k)
        paths[k] = tOSFile::Join(OutputFolder(), names[k]);
    // The main file stands for the whole set: once its name is on the list, this batch continues
    // the class.
    const bool continued = Written(names[0]);
    const std::int32_t mode = continued ? tBufferedFile::ModeReadUpdate : tBufferedFile::ModeWrite;

    tBufferedFile files[3];
    for (int k = 0; k < 3; ++k) {
        // A continued data set appends to the files it made; the other files of the set are new.
        const std::int32_t m = continued ? (Written(names[k]) ? tBufferedFile::ModeReadUpdate : tBufferedFile::ModeWrite) : mode;
        const tWorkingFile* working = WorkingFile(paths[k], m == tBufferedFile::ModeReadUpdate);
        if (!working || !files[k].Open(working->Path(), m, 1)) {
            // Only the files before k were opened, so just those are closed before the message
            // goes back.
            for (int j = 0; j < k; ++j)
                files[j].Close();
            return tOptionalString(GISOpenMessage(paths[k]));
        }
        if (!Written(names[k]))
            AddWrittenFile(names[k]);
    }
    // The .trx file is opened and closed without a byte written; it is created in the first batch
    // and found again in the later ones.
    if (ShapeTimeMeasures(formatter)) {
        tBufferedFile trx;
        const bool made = Written(names[3]);
        const tWorkingFile* working = WorkingFile(paths[3], made);
        if (!working || !trx.Open(working->Path(), made ? tBufferedFile::ModeReadUpdate : tBufferedFile::ModeWrite, 1)) {
            for (auto& f : files)
                f.Close();
            return tOptionalString(GISOpenMessage(paths[3]));
        }
        if (!Written(names[3]))
            AddWrittenFile(names[3]);
        trx.Close();
    }

    tShapeMainFile main(files[0]);
    tShapeIndexFile index(files[1]);
    tDBFTableWriter table(files[2]);
    const bool withZ = ShapeHasZ(formatter);
    const tGISFeatureDefn& definition = *group.Definition();
    const std::int32_t kind = definition.Kind();
    // Kind 0 gives 1 (point), kind 1 gives 3 (line) and other kinds give 5 (area); Z adds 10, so a
    // line with heights becomes 13.
    const std::int32_t shapeType = (kind == 0 ? 1 : kind == 1 ? 3 : 5) + (withZ ? 10 : 0);

    tOptionalString result;
    if (continued) {
        // A file that no longer holds a shapefile header is not continued.
        if (!main.Reopen())
            result = tOptionalString(GISMessage(kGISWriteError, paths[0]));
        else if (!index.Reopen())
            result = tOptionalString(GISMessage(kGISWriteError, paths[1]));
        // Numbering goes on from the earlier batches: with 7 records stored, the next one gets
        // number 8. It is set even when a reopen failed, so that the count stored back further
        // down stays the same.
        main.SetRecordCount(records_[static_cast<std::size_t>(i)]);
        if (!result.IsSet())
            result = table.ReopenForAppend();
    } else {
        main.Header().shapeType = shapeType;
        index.Header().shapeType = shapeType;
        // Leaves room for the 100-byte headers, whose length and ranges are known only after the
        // last record.
        files[0].Seek(100, 0);
        files[1].Seek(100, 0);
    }

    tGISFeatureList& features = group.Features();
    for (std::int32_t f = 0; f < features.Count() && !*cancel && !result.IsSet(); ++f) {
        tGISFeature& feature = *features.At(f);
        // Skipped before either the shape or the row is written, which keeps row n of the table
        // with record n of the main file.
        if (feature.Vertices().CountOf() == 0)
            continue;
        if (kind == 0) {
            main.WritePoint(feature.ReferenceVertex(), formatter, index);
        } else {
            main.WritePoly(feature.Vertices(), formatter, index, shapeType);
        }
        tOptionalString row = table.WriteRecord(definition.Definitions(), feature.Values());
        if (row.IsSet() && !result.IsSet())
            result = row;
        StepProgress(cancel);
        // A cancel is turned into a message here, because WriteGroups discards the working files
        // only when a result is set.
        if (*cancel && !result.IsSet())
            result = tOptionalString(tString(LoadStr(kGISCancelled)));
    }

    main.WriteHeader(withZ);
    records_[static_cast<std::size_t>(i)] = main.RecordCount();
    index.WriteHeader(withZ);
    tOptionalString header = table.WriteHeader();
    if (header.IsSet() && !result.IsSet())
        result = header;

    for (int k = 0; k < 3; ++k) {
        // The state is asked after the commit, so that a failure during the commit is reported
        // too; an earlier message is kept.
        files[k].Commit();
        if (!result.IsSet() && !files[k].IsGood())
            result = tOptionalString(GISMessage(kGISWriteError, paths[k]));
    }
    for (auto& f : files)
        f.Close();
    return result;
}

tOptionalString tGISShapeWriter::Close()
{
    const tArrayOfStrings files = WrittenFiles();
    tOptionalString result;
    // Only the tables need an ending, so the other names are passed over. The first failure stops
    // the loop.
    for (int i = 0; i < files.GetSize() && !result.IsSet(); ++i) {
        if (tOSFile::GetExt(files[i]).Upper() != ".DBF")
            continue;
        const tString path = tOSFile::Join(OutputFolder(), files[i]);
        const tWorkingFile* working = working_.Find(path);
        tBufferedFile file;
        if (!working || !file.Open(working->Path(), tBufferedFile::ModeReadUpdate, 1)) {
            result = tOptionalString(GISOpenMessage(path));
            break;
        }
        tDBFTableWriter table(file);
        result = table.WriteEndOfFile();
        file.Commit();
        if (!result.IsSet() && !file.IsGood())
            result = tOptionalString(GISMessage(kGISWriteError, path));
        file.Close();
    }
    // Nothing is renamed until all tables are ended and closed; one failure before that discards
    // the whole set.
    tString failed;
    if (result.IsSet())
        working_.Discard();
    else if (!working_.PlaceAll(failed))
        result = tOptionalString(GISMessage(kGISWriteError, failed));
    return result;
}
