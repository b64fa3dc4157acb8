/*
 * Writes grouped features as pairs of object and row files, appending batch after batch, and
 * assembles the finished files at the end. WriteGroups creates a class's two working files on its
 * first batch and appends on later ones; the base's list of written names decides which, and also
 * tells Close which classes have anything to finish. Close must run after the last batch, since it
 * takes the extent for the header from the base and then copies the collected objects behind it.
 * Both return their failures through Fail, which drops both working file sets.
 */
#include "cad/gis-writers/tGISMIFWriter.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-export/tGISLog.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tMask.h"
#include "engine/base/tOSFile.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tTimeConverter.h"

#include <cctype>
#include <string>

namespace {

constexpr unsigned kMIFDateMask = 50089;
constexpr unsigned kMIFFirstUnitName = 50090;
// The MIF names of the length units, as a list: chains, links and centimetres are items 9 to 11.
constexpr unsigned kMIFMoreUnitNames = 55060;

}  // namespace

// The name passed to the base is empty because file names come from the schema's unique class
// names instead.
tGISMIFWriter::tGISMIFWriter(const tString& folder, tGISCoordinateFormatter** formatter, const tGISFeatureSchema* schema)
    : tGISFormatWriter(folder, "", formatter, schema)
{
    writeEmptyFeatures_ = 0;
    progressOn_ = 1;
    // The export's own settings are copied, not changed, so only the object coordinates switch to
    // signed decimal degrees. For other kinds degrees_ stays null, and CoordinateText then falls
    // back to the shared formatter.
    if (Formatter() && Formatter()->Settings().CoordinateKind == 2) {
        tGISCoordinateSettings s = Formatter()->Settings();
        s.SignedAngles = 1;
        s.AngleFormat = 0;
        degrees_ = std::make_unique<tGISCoordinateFormatter>(s);
    }
}

tGISMIFWriter::~tGISMIFWriter() = default;

std::int32_t tGISMIFWriter::ColourAt(std::int32_t position)
{
    static constexpr std::int32_t kColours[7] = {0, 255, 16711680, 65280, 16711935, 65535, 16776960};
    // The second modulo keeps a negative position inside the table: -1 % 7 is -1, plus 7 is 6, the
    // last entry. Position 7 wraps to entry 0.
    return kColours[((position % 7) + 7) % 7];
}

tString tGISMIFWriter::UnitName(std::int32_t code)
{
    if (code >= 0 && code <= 8)
        return LoadStr(kMIFFirstUnitName + static_cast<unsigned>(code));
    // German legal metres take the name of plain metres, the first unit name.
    if (code == 9)
        return LoadStr(kMIFFirstUnitName);
    if (code >= 10 && code <= 12) {
        // Code 10 reads item 9, code 12 item 11. A list with too few items gives an empty name
        // instead of a null pointer reaching tString.
        const char* token = Token(LoadStr(kMIFMoreUnitNames), code - 1);
        return token ? tString(token) : tString();
    }
    return tString();
}

tArrayOfStrings tGISMIFWriter::ColumnNames(const tGISAttributeDefnList& definitions)
{
    static const char kRemoved[] = "!@#$%^&*()';:?~`,.<>\\|[]{}-+=/\"";
    tArrayOfStrings names;
    for (std::int32_t i = 0; i < definitions.Count(); ++i) {
        // Stripping comes first because it can expose a leading digit or leave nothing: "#1st"
        // becomes "1st" and then "_1st", while "#?" ends as "Column<n>".
        tString name = definitions.At(i)->Name().Strip(tString::StripAll, kRemoved, true);
        if (!name.IsEmpty() && std::isdigit(static_cast<unsigned char>(name.GetString()[0])))
            name = tString("_") + name;
        name = name.Replace(" ", "_");
        if (name.IsEmpty())
            name = tString(("Column" + std::to_string(i + 1)).c_str());
        // Names differing only in case count as the same column, so the search ignores case.
        const auto taken = [&names](const tString& n) {
            for (int k = 0; k < names.GetSize(); ++k)
                if (names[k].CompareNoCase(n) == 0)
                    return true;
            return false;
        };
        if (taken(name)) {
            tString unique;
            // The suffix rises until the result is free too, since a suffixed name may itself be
            // in use: "Name", "NAME", "name" become "Name", "NAME_2", "name_3". The "Column<n>"
            // fallback passes through the same test.
            for (int n = 2;; ++n) {
                unique = name + ("_" + std::to_string(n)).c_str();
                if (!taken(unique))
                    break;
            }
            name = unique;
        }
        names.Add(name);
    }
    return names;
}

tString tGISMIFWriter::MidField(const tString& value)
{
    std::string text = value.GetString();
    // A row must stay on one line, or the rows would no longer match the objects by order. Each
    // character is replaced singly, so a CR LF pair leaves two blanks.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (text.find('\t') == std::string::npos && text.find('"') == std::string::npos)
        return tString(text.c_str());
    // For example, 5" pipe becomes "5"" pipe", with the outer quotes part of the field.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return tString(quoted.c_str());
}

// The argument is ignored; the paths follow from the schema alone, so classes that receive no
// features are listed as well.
tArrayOfStrings tGISMIFWriter::OutputFileNames(const tArrayOfStrings&)
{
    tArrayOfStrings paths;
    const tArrayOfStrings bases = Schema()->UniqueNames(8);
    for (int i = 0; i < bases.GetSize(); ++i)
        for (const char* ext : {".mif", ".mid"})
            paths.Add(tOSFile::Join(OutputFolder(), bases[i] + ext));
    return paths;
}

// Expects the bare file name with its extension, exactly as given to AddWrittenFile, not the full
// path.
bool tGISMIFWriter::Written(const tString& name) const
{
    const tArrayOfStrings files = WrittenFiles();
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i] == name)
            return true;
    return false;
}

// Needs a formatter, as the line end comes from its settings. Write errors are not reported here;
// the callers look at the file's state once they have finished writing.
void tGISMIFWriter::WriteLine(tBufferedFile& file, const tString& line)
{
    const tString text = line + Formatter()->Settings().LineTerminator;
    file.Write(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

tString tGISMIFWriter::PenClause() const { return tString(("Pen (1,2," + std::to_string(colour_) + ")").c_str()); }

tString tGISMIFWriter::CoordinateText(const tGISVertex& vertex)
{
    tGISCoordinateFormatter& f = degrees_ ? *degrees_ : *Formatter();
    return f.FormatCoordX(vertex) + " " + f.FormatCoordY(vertex);
}

tString tGISMIFWriter::ColumnType(const tGISAttributeDefn& definition) const
{
    const std::string width = std::to_string(definition.Width());
    switch (definition.TypeID()) {
    case tGISAttributeDefn::kReal: {
        const auto* real = static_cast<const tGISRealAttributeDefn*>(definition.IsKindOf(tGISAttributeDefn::kReal));
        return tString(("DECIMAL(" + width + "," + std::to_string(real->DecimalPlaces()) + ")").c_str());
    }
    case tGISAttributeDefn::kDate: return "DATE";
    case tGISAttributeDefn::kTime: return "CHAR(20)";
    default: return tString(("CHAR(" + width + ")").c_str());
    }
}

// Passes the message through so that callers can clean up and return in one statement.
tOptionalString tGISMIFWriter::Fail(const tOptionalString& message)
{
    objects_.Discard();
    working_.Discard();
    return message;
}

tOptionalString tGISMIFWriter::WriteGroups()
{
    const tArrayOfStrings bases = Schema()->UniqueNames(8);
    std::int32_t cancel = 0;
    tOptionalString message;
    for (std::int32_t g = 0; g < Groups().Count() && !message.IsSet() && !cancel; ++g) {
        tGISFeatureGroup& group = *Groups().At(g);
        const tGISFeatureDefn& definition = *group.Definition();
        const std::int32_t position = Schema()->IndexOf(definition);
        // The position indexes the unique names, so a class the schema does not hold has no file
        // name and is passed over.
        if (position < 0 || position >= bases.GetSize())
            continue;
        // Taken from the place in the schema, not in the group list, so a class keeps its colour
        // from batch to batch.
        colour_ = ColourAt(position);
        const tString mifName = bases[position] + ".mif", midName = bases[position] + ".mid";
        const tString mifPath = tOSFile::Join(OutputFolder(), mifName), midPath = tOSFile::Join(OutputFolder(), midName);
        const bool created = !Written(mifName);
        const std::int32_t mode = created ? tBufferedFile::ModeWrite : tBufferedFile::ModeAppend;
        tBufferedFile mif, mid;
        // Both sets are keyed by the final path, but data goes to the working file's own path.
        // Find must succeed for a class written before; a null result is treated like a failed
        // open.
        const tWorkingFile* objects = created ? objects_.Create(mifPath) : objects_.Find(mifPath);
        if (!objects || !mif.Open(objects->Path(), mode, 1))
            return Fail(tOptionalString(GISOpenMessage(mifPath)));
        if (created)
            AddWrittenFile(mifName);
        const tWorkingFile* rows = created ? working_.Create(midPath) : working_.Find(midPath);
        if (!rows || !mid.Open(rows->Path(), mode, 1)) {
            mif.Close();
            return Fail(tOptionalString(GISOpenMessage(midPath)));
        }
        if (created)
            AddWrittenFile(midName);

        const tGISAttributeDefnList& columns = definition.Definitions();
        if (created) {
            if (columns.Count() == 0) {
                // A class without attributes still declares one column, and its features then give
                // empty rows.
                WriteLine(mif, "COLUMNS 1");
                WriteLine(mif, "  Dummy Char(1)");
            } else {
                WriteLine(mif, tString(("COLUMNS " + std::to_string(columns.Count())).c_str()));
                const tArrayOfStrings names = ColumnNames(columns);
                for (std::int32_t c = 0; c < columns.Count(); ++c) {
                    const tGISAttributeDefn& column = *columns.At(c);
                    // The mask is set only when the files are created, ahead of the first row;
                    // later batches do not set it again.
                    if (const auto* date = column.IsKindOf(tGISAttributeDefn::kDate))
                        static_cast<const tGISDateAttributeDefn*>(date)->Converter().Format(tMask(tString(LoadStr(kMIFDateMask))));
                    WriteLine(mif, tString("  ") + names[c] + "  " + ColumnType(column));
                }
            }
            WriteLine(mif, "DATA");
        }

        const tString pen = PenClause();
        std::int32_t skipped = 0;
        const std::int32_t kind = definition.Kind();
        tGISFeatureList& features = group.Features();
        for (std::int32_t f = 0; f < features.Count() && !cancel; ++f) {
            tGISFeature& feature = *features.At(f);
            const tGISVertexStatsList& points = feature.Vertices();
            const std::int32_t n = points.CountOf();
            // Kind 0 needs one point, kind 1 two, and the others three. A skipped feature writes
            // neither object nor row, which keeps the nth row belonging to the nth object.
            const bool skip = kind == 0 ? n == 0 : kind == 1 ? n < 2 : n < 3;
            if (skip) {
                ++skipped;
            } else {
                if (kind == 0) {
                    WriteLine(mif, tString("POINT ") + CoordinateText(feature.ReferenceVertex()));
                } else {
                    if (kind == 1) {
                        WriteLine(mif, tString(("PLINE " + std::to_string(n)).c_str()));
                    } else {
                        WriteLine(mif, "REGION 1");
                        WriteLine(mif, tString(("  " + std::to_string(n)).c_str()));
                    }
                    for (std::int32_t v = 0; v < n; ++v)
                        WriteLine(mif, CoordinateText(*points.At(v)));
                    WriteLine(mif, pen);
                }
                tString row;
                for (std::int32_t c = 0; c < columns.Count(); ++c) {
                    // The TAB is written even when the feature has no value for the column, so
                    // later fields keep their place: values a and c of three columns give a, TAB,
                    // TAB, c.
                    if (c > 0)
                        row += "\t";
                    if (const tGISAttributeValue* value = feature.Values().FindByDefinition(columns.At(c)))
                        row += MidField(value->AsString());
                }
                WriteLine(mid, row);
            }
            // Skipped features count as progress too. A cancel sets the message, which ends both
            // loops and leads to Fail after the files are closed.
            StepProgress(&cancel);
            if (cancel)
                message = tOptionalString(tString(LoadStr(kGISCancelled)));
        }
        // Skipping is only logged, per class and batch, and does not fail the export.
        if (skipped > 0 && !message.IsSet()) {
            const tString text = GISMessage(kGISSkipped, tString(std::to_string(skipped).c_str()));
            LogGISMessage(CurrentTime(), 2, 0, "%s", text.GetString());
        }
        mif.Commit();
        mid.Commit();
        // The first error wins: a cancel message is kept, and the ".mif" is looked at before the
        // ".mid".
        if (!message.IsSet() && !mif.IsGood())
            message = tOptionalString(GISMessage(kGISWriteError, mifPath));
        if (!message.IsSet() && !mid.IsGood())
            message = tOptionalString(GISMessage(kGISWriteError, midPath));
        mif.Close();
        mid.Close();
    }
    return message.IsSet() ? Fail(message) : message;
}

void tGISMIFWriter::WriteHeader(tBufferedFile& file)
{
    WriteLine(file, "VERSION 300");
    WriteLine(file, "  DELIMITER \"\t\"");
    tGISCoordinateFormatter& f = *Formatter();
    // Latitude and longitude files carry no COORDSYS line, so the extent is not needed for them.
    if (f.Settings().CoordinateKind == 2)
        return;
    tTolvarWorldCoord minimum(-1L), maximum(-1L);
    GetExtent(minimum, maximum);
    const tString minX = f.FormatCoordX(minimum), minY = f.FormatCoordY(minimum);
    tString maxX = f.FormatCoordX(maximum), maxY = f.FormatCoordY(maximum);
    // The formatted texts are compared, so corners that differ by less than the written decimals
    // also count as one point. Both maxima then grow by 0.01, for example 100.000 to 100.010, to
    // give the bounds an area. A text that yields no number is not increased.
    if (maxX == minX && maxY == minY) {
        for (tString* text : {&maxX, &maxY}) {
            tRealConverter real(kNullDouble);
            real.DecimalPlaces(3);
            real.DecimalFill(1);
            real.AsString(*text);
            if (real.AsDouble() != kNullDouble)
                real.AsDouble(real.AsDouble() + 0.01);
            *text = real.AsString();
        }
    }
    WriteLine(file, tString("  COORDSYS NONEARTH UNITS \"") + UnitName(f.Settings().CoordinateUnits) + "\" BOUNDS (" + minX +
                        "," + minY + ")(" + maxX + "," + maxY + ")");
}

tOptionalString tGISMIFWriter::Close()
{
    const tArrayOfStrings bases = Schema()->UniqueNames(8);
    tOptionalString message;
    for (int b = 0; b < bases.GetSize() && !message.IsSet(); ++b) {
        const tString mifName = bases[b] + ".mif";
        if (!Written(mifName))
            continue;
        const tString mifPath = tOSFile::Join(OutputFolder(), mifName);
        const tWorkingFile* objects = objects_.Find(mifPath);
        // The same target path is used in both sets: objects_ holds the body being read, working_
        // the complete file that will be renamed.
        const tWorkingFile* whole = objects ? working_.Create(mifPath) : nullptr;
        tBufferedFile mif, body;
        if (!whole || !mif.Open(whole->Path(), tBufferedFile::ModeWrite, 1)) {
            message = tOptionalString(GISOpenMessage(mifPath));
            break;
        }
        if (!body.Open(objects->Path(), tBufferedFile::ModeRead, 1)) {
            mif.Close();
            message = tOptionalString(GISOpenMessage(mifPath));
            break;
        }
        WriteHeader(mif);
        char block[8192];
        while (!body.AtEnd()) {
            const std::size_t n = body.Read(block, sizeof block);
            // A read that returns nothing ends the loop even when the end was not reached; the
            // stream's error flag below then tells a failed read from a normal end.
            if (n == 0)
                break;
            mif.Write(block, n);
        }
        const bool readFailed = body.Stream() && std::ferror(body.Stream());
        if (!mif.IsGood() || readFailed)
            message = tOptionalString(GISMessage(kGISWriteError, mifPath));
        else if (!mif.Commit() || !mif.IsGood())
            message = tOptionalString(GISMessage(kGISWriteError, mifPath));
        mif.Close();
        body.Close();
    }
    if (message.IsSet())
        return Fail(message);
    // The bodies have been copied by now and are dropped before the rename. PlaceAll comes last,
    // after each ".mif" is committed and closed, so an earlier failure leaves the targets
    // untouched.
    objects_.Discard();
    tString failed;
    if (!working_.PlaceAll(failed))
        return Fail(tOptionalString(GISMessage(kGISWriteError, failed)));
    return message;
}
