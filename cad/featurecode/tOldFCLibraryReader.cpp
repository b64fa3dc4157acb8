/*
 * Converts an old record-per-line library into library source text. Open loads the whole file as
 * UTF-8 and accepts it by its second non-empty line; Convert then writes the header and turns each
 * remaining line into output according to its first letter. The field and template names gathered
 * for the header are used again by Statement, so the header has to come before the first record.
 * All output passes through WriteText, which remembers the first failure in writeFailed_, and
 * Convert puts the file in place only if that flag stayed clear. One successful Open serves one
 * completed Convert, because the text is dropped at the end.
 */
#include "cad/featurecode/tOldFCLibraryReader.h"

#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/tOSFile.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tMapTables.h"
#include "platform/win/CodePage.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace old_fc {
// The unsigned numbers from here to kTemplateNames are handed to FCText, which supplies the
// wording.
constexpr unsigned kConverting = 725;
constexpr unsigned kWorking = 1011;
constexpr unsigned kCodeFieldHeading = 58726;
constexpr unsigned kDistanceName = 393;
constexpr unsigned kAzimuthName = 412;
constexpr unsigned kTemplateNames = 727;  // 727 to 734
constexpr const char* kVersionLine = "Version 6 of file format";
constexpr size_t kDescriptionLength = 26;
constexpr size_t kReadSize = 1022;

// Takes the count of continuation bytes from each lead byte and checks that those bytes begin with
// the bits 10. The bytes C3 A9 pass, since C3 >> 5 is 6 and asks for one more; E9 20 20 fails,
// since E9 asks for two and 20 is not one. Empty and plain ASCII text pass.
bool ValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Rejects a stray lead byte and also a sequence cut off by the end of the text, which
        // keeps the index in the loop below inside the string.
        if (n < 0 || i + static_cast<size_t>(n) >= s.size())
            return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) >> 6) != 2)
                return false;
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

tString Trimmed(const tString& text)
{
    tString t = text;
    t.Trim();
    return t;
}

// The field of a record line from the column to the end (or count characters), trimmed.
tString Field(const tString& line, int first, int count = -1)
{
    // A record too short to reach the column has an empty field, so callers need no length check
    // of their own.
    if (line.GetLength() <= first)
        return tString();
    return Trimmed(count < 0 ? line.Mid(first) : line.Mid(first, count));
}

// Every entry asks the project when it is called, not when the schema is built. With no display
// settings, north comes first and the unit is 0, which WriteSize counts as metric.
tOldFCSchema ProjectSchema()
{
    tOldFCSchema s;
    s.definition = [](long table) { return tTableQuery().Definition(table); };
    s.tableName = [](long table) { return tTableQuery().TableName(table); };
    s.tableID = [](long view) { return tTableQuery::TableID(view); };
    s.pointTableID = [] { return tTableQuery().PointTableID(); };
    s.lineTableID = [] { return tTableQuery().LineTableID(); };
    s.eastBeforeNorth = [] {
        const tDisplaySettings* d = tDisplaySettings::Global();
        return d && d->PutEastBeforeNorth() != 0;
    };
    s.lengthUnits = [] {
        const tDisplaySettings* d = tDisplaySettings::Global();
        return d ? static_cast<int>(d->LengthUnits()) : 0;
    };
    return s;
}
} // namespace old_fc

// On "1.5 2" with a space as delimiter, the calls give "1.5" and position 3, then "2" and position
// 5, then an empty token with the position still 5. Callers therefore loop until the token is
// empty. Positions count bytes.
tString NextToken(const tString& text, const char* delimiters, unsigned& position)
{
    const std::string s(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (position > s.size())
        return tString();
    const size_t start = s.find_first_not_of(delimiters, position);
    if (start == std::string::npos) {
        position = static_cast<unsigned>(s.size());
        return tString();
    }
    size_t end = s.find_first_of(delimiters, start);
    if (end == std::string::npos)
        end = s.size();
    position = static_cast<unsigned>(end);
    return tString(s.substr(start, end - start));
}

// The entries start out empty, and an empty entry means that the project's answer is used. Changes
// made through the reference last for the rest of the process.
tOldFCSchema& tOldFCSchema::Override()
{
    static tOldFCSchema schema;
    return schema;
}

// Returns a copy, so replacing an override later does not change the schema a conversion has
// already taken.
tOldFCSchema tOldFCSchema::Current()
{
    tOldFCSchema s = old_fc::ProjectSchema();
    const tOldFCSchema& o = Override();
    if (o.definition) s.definition = o.definition;
    if (o.tableName) s.tableName = o.tableName;
    if (o.tableID) s.tableID = o.tableID;
    if (o.pointTableID) s.pointTableID = o.pointTableID;
    if (o.lineTableID) s.lineTableID = o.lineTableID;
    if (o.eastBeforeNorth) s.eastBeforeNorth = o.eastBeforeNorth;
    if (o.lengthUnits) s.lengthUnits = o.lengthUnits;
    return s;
}

// Empty by default, in which case WriteText goes straight to the file.
std::function<bool(const std::string&)>& tOldFCLibraryReader::WriteWatch()
{
    static std::function<bool(const std::string&)> watch;
    return watch;
}

tOldFCLibraryReader::tOldFCLibraryReader() = default;

// Convert closes its stream and clears the pointer, so there is something to close here only when
// a conversion was cut short.
tOldFCLibraryReader::~tOldFCLibraryReader()
{
    if (output_)
        std::fclose(output_);
}

// Every failure leaves the reader closed with no text, even if an earlier file had been open.
bool tOldFCLibraryReader::Open(const tString& path)
{
    open_ = false;
    text_.clear();
    oldFileName_ = path;
    std::ifstream in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    fileSize_ = static_cast<std::int32_t>(text.size());
    // From here on the text is UTF-8 whatever the file held; WriteText turns it back on the way
    // out.
    text_ = old_fc::ValidUtf8(text) ? std::move(text) : win::AnsiFileToUtf8(text);
    position_ = 0;
    lineNumber_ = 0;
    bytesRead_ = 0;
    // Has to be set before the header lines are read, because ReadLine gives nothing while the
    // reader is closed.
    open_ = true;
    tString first, second;
    // Blank lines do not count towards the two header lines, as ReadLine skips them. Afterwards
    // position_ stands behind the version line, so Convert starts at the first record.
    if (ReadLine(first) && ReadLine(second) && second == old_fc::kVersionLine) {
        // The first 26 characters (not bytes) of the line.
        const std::string line(first.GetString(), static_cast<size_t>(first.GetLength()));
        size_t end = 0;
        // Each round passes one lead byte and the continuation bytes after it, so the cut cannot
        // fall inside a character. A line starting with 25 ASCII letters and an é is cut after 27
        // bytes.
        for (size_t characters = 0; end < line.size() && characters < old_fc::kDescriptionLength; ++characters)
            do
                ++end;
            while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80);
        description_ = tString(line.substr(0, end));
        return true;
    }
    open_ = false;
    text_.clear();
    return false;
}

// Blank lines are passed over inside the loop but still counted in lineNumber_ and bytesRead_.
// When only blank lines remain, the line ends up empty and the answer is false.
bool tOldFCLibraryReader::ReadLine(tString& line)
{
    line = tString();
    while (open_ && position_ < text_.size()) {
        // One read takes at most 1022 characters, up to and including a line feed.
        size_t end = text_.find('\n', position_);
        end = end == std::string::npos ? text_.size() : end + 1;
        // A longer line comes back in pieces, each taken as a line of its own: 1500 bytes give one
        // of 1022 and one of 478.
        if (end - position_ > old_fc::kReadSize)
            end = position_ + old_fc::kReadSize;
        std::string piece = text_.substr(position_, end - position_);
        bytesRead_ += static_cast<std::int32_t>(piece.size());
        position_ = end;
        // Tabs are removed without a space in their place, so the column numbers Convert uses
        // apply to the line after removal.
        std::string kept;
        for (char c : piece)
            if (c != '\n' && c != '\r' && c != '\t')
                kept += c;
        line = old_fc::Trimmed(tString(kept));
        ++lineNumber_;
        if (!line.IsEmpty())
            return true;
    }
    return !line.IsEmpty();
}

// After one failure all later calls do nothing, so the writers above it need no error checks and
// Convert tests the flag once per record.
void tOldFCLibraryReader::WriteText(const std::string& text)
{
    if (!output_ || writeFailed_)
        return;
    // The stream is opened in binary mode, so the carriage returns have to be added here; callers
    // pass bare line feeds.
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const std::string bytes = win::Utf8ToAnsiFile(crlf);
    // The watch sees the bytes exactly as they would reach the file, after the line ends and the
    // code page were converted.
    if (const auto& watch = WriteWatch(); watch && !watch(bytes)) {
        writeFailed_ = true;
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), output_) != bytes.size())
        writeFailed_ = true;
}

// Only the keyword is put in upper case. The space is written even before an empty value, so
// "begin" gives "BEGIN " with a trailing space.
void tOldFCLibraryReader::WriteKeyword(const tString& keyword, const tString& value)
{
    tString upper = keyword;
    upper.MakeUpper();
    WriteText(std::string(upper.GetString()) + " " + value.GetString() + "\n");
}

// The field name is always quoted and the prefix never is: prefix Style., field Size and value 3
// give Style."Size":=3 after two spaces of indent. The flag quotes the value only; colours, sizes
// and spaces go out bare.
void tOldFCLibraryReader::WriteAssignment(const tString& prefix, const tString& field, const tString& value, bool quote)
{
    const std::string v = quote ? "\"" + std::string(value.GetString()) + "\"" : std::string(value.GetString());
    WriteText("  " + std::string(prefix.GetString()) + "\"" + field.GetString() + "\":=" + v + "\n");
}

// The arguments bring their own parentheses, so a call without any is passed "()".
void tOldFCLibraryReader::WriteControlCall(int code, const tString& arguments)
{
    WriteText("  " + std::string(ControlCodeKeyword(code).GetString()) + arguments.GetString() + "\n");
}

// The value holds a size and a space number, as in "2.5 2". A space of 2 is written as
// DimensionSpace(1) and anything else, a missing one included, as DimensionSpace(2). The size
// keeps its digits and gains a unit abbreviation: no conversion takes place, the unit depends only
// on the space and on whether the project is metric. "2.5 2" in a metric project gets the
// abbreviation of unit 8.
void tOldFCLibraryReader::WriteSize(const tString& prefix, const tString& sizeField, const tString& spaceField,
                                    const tString& value)
{
    const tString v = old_fc::Trimmed(value);
    unsigned position = 0;
    const tString size = NextToken(v, " ", position);
    const tString space = NextToken(v, " ", position);
    // Compared as a number, so "2" and "2.0" are alike; an empty token reads as 0.
    const bool world = std::strtod(space.GetString(), nullptr) == 2.0;
    const int units = schema_.lengthUnits ? schema_.lengthUnits() : 0;
    const bool metric = units == 0 || units == 4 || units == 8 || units == 12;
    int unit;
    if (world) {
        WriteAssignment(prefix, spaceField, tConvert::DimensionSpace(1), false);
        unit = metric ? 8 : 2;
    } else {
        WriteAssignment(prefix, spaceField, tConvert::DimensionSpace(2), false);
        unit = metric ? 0 : 1;
    }
    const tAbbreviatedLengthUnitsConverter abbreviations;
    WriteAssignment(prefix, sizeField, tString(std::string(size.GetString()) +
                                               abbreviations.AsString(static_cast<tLengthUnits>(unit)).GetString()),
                    false);
}

// Numbers below 1 are raised to 1 before the map is asked, so 0 and -3 give the same colour as 1.
tString tOldFCLibraryReader::ColourText(const tString& number)
{
    long n = tConvert::Long(number);
    if (n < 1)
        n = 1;
    return tConvert::Colour(tSDRMapColours::MapSDRMapColour(n));
}

// A code without any F record has not had its BEGIN yet, so it is written here to pair with the
// END. Such a block gets no match line.
void tOldFCLibraryReader::CloseProcedure()
{
    if (headerPending_)
        WriteKeyword("begin", tString());
    WriteKeyword("end", tString());
    WriteText("\n");
}

// Writes the source for one F record. Field names come from PrepareFieldNames and template names
// from WriteHeader, so both must have run. Numbers and values without a case write nothing, and
// the conversion goes on.
void tOldFCLibraryReader::Statement(int number, const tString& v)
{
    const long n = tConvert::Long(v);
    const tString* f = fieldNames_;
    switch (number) {
    case 2: {
        // Only the first token counts, and 1 to 5 become control codes 17 to 21: "3" calls code
        // 19. The !1 argument is the one Convert puts in the match line when the block's first F
        // record has number 2.
        unsigned position = 0;
        const long a = tConvert::Long(NextToken(v, " ", position));
        if (a >= 1 && a <= 5)
            WriteControlCall(static_cast<int>(16 + a), "(!1)");
        break;
    }
    case 3: WriteAssignment("", f[kPointStyle], v, true); break;
    case 4: WriteSize("Style.", f[kPointSymbolSize], f[kPointSizeSpace], v); break;
    case 5: WriteAssignment("Style.", f[kPointStyleColour], ColourText(v), false); break;
    case 6:
        // The value is a slot number. The range check guards the array, and an empty slot means
        // that the header declared no template, so no call may refer to it.
        if (n >= 0 && n < 10 && !pointTemplates_[n].IsEmpty())
            WriteControlCall(16, tString("(This,\"") + pointTemplates_[n] + "\")");
        break;
    case 12: WriteAssignment("Join.", f[kLineStyle], v, true); break;
    case 13: WriteSize("JoinStyle.", f[kLinePatternSize], f[kLineSizeSpace], v); break;
    case 14: WriteSize("JoinStyle.", f[kLineWidth], f[kLineSizeSpace], v); break;
    case 15: WriteAssignment("JoinStyle.", f[kLineStyleColour], ColourText(v), false); break;
    case 16:
        // The same rule as for case 6, with the five line slots.
        if (n >= 0 && n < 5 && !lineTemplates_[n].IsEmpty())
            WriteControlCall(16, tString("(Join,\"") + lineTemplates_[n] + "\")");
        break;
    case 21: WriteAssignment("", f[kPointLayer], v, true); break;
    case 23:
        switch (n) {
        case 0: WriteControlCall(2, "()"); break;
        case 1: WriteControlCall(1, "()"); break;
        case 5: WriteControlCall(14, "()"); break;
        case 8: WriteControlCall(3, "($1)"); break;
        case 9: WriteControlCall(12, "()"); break;
        case 10: WriteControlCall(13, "()"); break;
        default: break;
        }
        break;
    case 24:
        // Code 9 is written whatever the value is; 1 and 3 add a second call after it.
        WriteControlCall(9, "()");
        if (n == 1) WriteControlCall(7, "()");
        if (n == 3) WriteControlCall(6, "()");
        break;
    case 25:
        // Code 8 always comes first, and the value may add one further call.
        WriteControlCall(8, "()");
        if (n == 1 || n == 9) WriteControlCall(14, "()");
        if (n == 7) WriteControlCall(6, "()");
        if (n == 11) WriteControlCall(7, "()");
        break;
    case 27: WriteAssignment("", f[kCodeField], v, true); break;
    case 28:
        if (n == 23) WriteText("  NoJoin()\n");
        break;
    default: break;  // 1 and the numbers without a statement of their own
    }
}

// Works only after a successful Open. If the temporary file cannot be created or opened as a
// stream, the input stays open and Convert can be called again; once the header is begun, the
// input is used up whatever the outcome.
int tOldFCLibraryReader::Convert(const tString& outputPath)
{
    if (!open_)
        return 0;
    sourceFileName_ = outputPath;
    // A temporary file beside the chosen one, renamed into place once all of it was written.
    std::string temporary = std::string(outputPath.GetString()) + ".XXXXXX";
    // mkstemp writes the chosen name over the X characters, so the string has to be modifiable.
    // Being in the same directory as the target lets the later rename simply replace it.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return 0;
    // The file gets the permissions a newly created one would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    output_ = ::fdopen(descriptor, "wb");
    // The descriptor belongs to the stream only once fdopen succeeds; until then it has to be
    // closed by hand.
    if (!output_) {
        ::close(descriptor);
        std::remove(temporary.c_str());
        return 0;
    }
    writeFailed_ = false;
    // The order matters from here: the captions are looked up through schema_, and the header
    // writes the captions.
    schema_ = tOldFCSchema::Current();

    tProgressBar bar(FCText(old_fc::kConverting), fileSize_, tDuration(-1.0), 1, FCText(old_fc::kWorking));
    bar.ShowProgress();
    PrepareFieldNames();
    WriteHeader();

    // Resets what an earlier conversion by the same reader may have left behind.
    code_ = tString();
    kind_ = tString();
    noProcedureYet_ = true;
    headerPending_ = true;
    modifiesPending_ = true;
    tString line;
    while (!writeFailed_ && ReadLine(line)) {
        bar.CountComplete(bytesRead_);
        // A record is a letter, a space and at least one more character; other lines are ignored.
        if (line.GetLength() < 3 || line[1] != ' ')
            continue;
        switch (line[0]) {
        case 'C': {
            // A block has no end record of its own, so the next C record closes the one before it.
            if (!noProcedureYet_)
                CloseProcedure();
            noProcedureYet_ = false;
            // Counted from 0, the code fills columns 2 to 17 and the kind starts at column 19. A
            // kind other than PC, CC or CCP writes no opening keyword, yet its later records are
            // still processed.
            code_ = old_fc::Field(line, 2, 16);
            kind_ = old_fc::Field(line, 19);
            kind_.MakeUpper();
            if (kind_ == "PC")
                WriteKeyword("procedure", code_);
            else if (kind_ == "CC" || kind_ == "CCP")
                WriteKeyword("subproc", code_);
            headerPending_ = true;
            modifiesPending_ = true;
            break;
        }
        case 'D': {
            const tString text = old_fc::Field(line, 2);
            if (!text.IsEmpty())
                WriteKeyword("description", text);
            break;
        }
        case 'F': {
            // The number is in columns 2 and 3 and the value starts at column 16. "F 12" padded to
            // 16 characters and followed by Dashed assigns "Dashed" to the line style field with
            // the prefix Join.
            const int number = static_cast<int>(tConvert::Long(old_fc::Field(line, 2, 2)));
            const tString value = old_fc::Field(line, 16);
            // The match line and "BEGIN " open the block once, whatever statements follow.
            if (headerPending_) {
                // Only the first F record of a block decides the match line. For code TREE, number
                // 2 gives "TREE !1", and any other number gives "TREE %1" if the kind is CCP and
                // no match line otherwise.
                if (kind_ == "CCP" || number == 2)
                    WriteKeyword("match", tString("\"") + code_ + (number == 2 ? " !1" : " %1") + "\"");
                WriteKeyword("begin", tString());
                headerPending_ = false;
            }
            Statement(number, value);
            break;
        }
        case 'S':
            // S records are dropped for PC blocks. Elsewhere several of them share one MODIFIES
            // line, with each name on a line of its own.
            if (kind_ != "PC") {
                if (modifiesPending_) {
                    WriteKeyword("modifies", tString());
                    modifiesPending_ = false;
                }
                const tString names = old_fc::Field(line, 2);
                unsigned position = 0;
                for (tString name = NextToken(names, " ", position); !name.IsEmpty();
                     name = NextToken(names, " ", position))
                    WriteText(std::string("  ") + name.GetString() + "\n");
            }
            break;
        default: break;
        }
    }
    // No C record follows the last block, so it is closed here. An input without any C record has
    // nothing to close.
    if (!noProcedureYet_)
        CloseProcedure();
    bar.ZoomToCompletion();
    bar.KillProgress();
    open_ = false;
    text_.clear();

    bool ok = !writeFailed_;
    // The calls stand left of && so that both run even after a failure: buffered bytes may fail to
    // reach the disk only at this point, and the stream must be closed in any case.
    ok = std::fflush(output_) == 0 && ok;
    ok = std::fclose(output_) == 0 && ok;
    // Keeps the destructor from closing the stream a second time.
    output_ = nullptr;
    // rename replaces an existing file in one step. On failure only the temporary file is removed,
    // so whatever stood at the path before is still there.
    if (ok && std::rename(temporary.c_str(), outputPath.GetString()) == 0)
        return 1;
    std::remove(temporary.c_str());
    return 0;
}

// Gives an empty text when the table has no definition or no such field; callers either supply a
// fallback or pass the empty name on.
tString tOldFCLibraryReader::Caption(long tableID, int fieldType)
{
    const tSurveyPacketDefn* d = schema_.definition ? schema_.definition(tableID) : nullptr;
    int index = -1;
    if (!d)
        return tString();
    if (!tPacketUtility::FindFieldOfType(d, fieldType, index, 0)) {
        // A point table keeps its code in a feature code field rather than a plain string one:
        // without it the converted procedures would match a field the table does not have.
        const long points = schema_.pointTableID ? schema_.pointTableID() : 0;
        // The order of the tests matters: the second search runs only for the string type on the
        // point table, and it fills the index used below.
        if (fieldType != sftString || tableID != points || !tPacketUtility::FindFieldOfType(d, sftFeatureCode, index, 0))
            return tString();
    }
    return d->Caption(index);
}

// Negative ids are view ids and are turned into table ids first. Apart from the code field, a name
// that is not found stays empty.
void tOldFCLibraryReader::PrepareFieldNames()
{
    const long points = schema_.pointTableID ? schema_.pointTableID() : 0;
    const long lines = schema_.lineTableID ? schema_.lineTableID() : 0;
    const auto view = [this](long id) { return schema_.tableID ? schema_.tableID(id) : 0; };
    tString* f = fieldNames_;
    f[kCodeField] = Caption(points, 168);
    // The header's match line and the mapping procedure both need this name, so it falls back to a
    // fixed text.
    if (f[kCodeField].IsEmpty())
        f[kCodeField] = FCText(old_fc::kCodeFieldHeading);
    f[kPointStyle] = Caption(points, 20);
    f[kPointLayer] = Caption(points, 19);
    f[kLineStyle] = Caption(lines, 21);
    f[kPointSymbolSize] = Caption(view(-2), 92);
    f[kPointSizeSpace] = Caption(view(-2), 43);
    f[kPointStyleColour] = Caption(view(-2), 35);
    f[kLinePatternSize] = Caption(view(-3), 90);
    f[kLineWidth] = Caption(view(-3), 91);
    f[kLineSizeSpace] = Caption(view(-3), 43);
    f[kLineStyleColour] = Caption(view(-3), 35);
    f[kMappingField] = Caption(view(-255), 168);
}

// Type 0 stands for no reference and gives an empty text, so callers can join several results
// without testing them. Types 73 and 99 have fallback names for tables lacking such a field; other
// missing types give an empty text.
tString tOldFCLibraryReader::FieldReference(long tableID, int fieldType)
{
    if (fieldType == 0)
        return tString();
    tString name = Caption(tableID, fieldType);
    if (name.IsEmpty()) {
        if (fieldType == 73)
            name = FCText(old_fc::kDistanceName);
        else if (fieldType == 99)
            name = FCText(old_fc::kAzimuthName);
        else
            return tString();
    }
    std::string out;
    // A special character of 0 means there is none, and it must not end up in the text.
    if (const char open = tMacros::SpecialChar(tMacros::kOpen))
        out += open;
    out += name.GetString();
    if (const char close = tMacros::SpecialChar(tMacros::kClose))
        out += close;
    return tString(out);
}

// The targets are field positions in the template table, while the refs are field types in the
// annotated table. With secondTarget -1 all three references are joined in the one target;
// otherwise the first goes to the target and the other two to the second. The slot must be below
// 10 for the point table and below 5 for others.
void tOldFCLibraryReader::WriteAnnotationTemplate(long tableID, int slot, const tString& name, int target, int ref,
                                                  int secondTarget, int ref2, int ref3)
{
    const long points = schema_.pointTableID ? schema_.pointTableID() : 0;
    // The slot is set before the test for an empty name, so an empty name clears what an earlier
    // conversion stored there.
    if (tableID == points)
        pointTemplates_[slot] = name;
    else
        lineTemplates_[slot] = name;
    if (name.IsEmpty())
        return;
    const long templates = schema_.tableID ? schema_.tableID(-5) : 0;
    const tSurveyPacketDefn* d = schema_.definition ? schema_.definition(templates) : nullptr;
    // A missing definition or a position outside the table gives an empty field name.
    const auto fieldName = [d](int i) { return d && i >= 0 && i < d->FieldCount() ? d->FieldName(i) : tString(); };
    WriteKeyword("declare", name);
    WriteKeyword("table", schema_.tableName ? schema_.tableName(templates) : tString());
    WriteKeyword("begin", tString());
    tString refs = FieldReference(tableID, ref);
    if (secondTarget == -1) {
        refs = refs + FieldReference(tableID, ref2) + FieldReference(tableID, ref3);
        WriteAssignment("", fieldName(target), refs, true);
    } else {
        // A target field of type 9 takes the bare value 1 in place of the quoted reference.
        if (d && target >= 0 && target < d->FieldCount() && static_cast<int>(d->FieldType(target)) == 9)
            WriteAssignment("", fieldName(target), "1", false);
        else
            WriteAssignment("", fieldName(target), refs, true);
        WriteAssignment("", fieldName(secondTarget), FieldReference(tableID, ref2) + FieldReference(tableID, ref3),
                        true);
    }
    WriteKeyword("end", tString());
    WriteText("\n");
}

// Needs the names from PrepareFieldNames. The template calls below also fill the slots that
// Statement reads, so they matter beyond the text they write.
void tOldFCLibraryReader::WriteHeader()
{
    const long points = schema_.pointTableID ? schema_.pointTableID() : 0;
    const long lines = schema_.lineTableID ? schema_.lineTableID() : 0;
    const long mapping = schema_.tableID ? schema_.tableID(-255) : 0;
    const auto tableName = [this](long id) { return schema_.tableName ? schema_.tableName(id) : tString(); };
    WriteKeyword("version", "FC SRCLIB C");
    WriteKeyword("description", description_);
    WriteText(std::string("; converted from ") + oldFileName_.GetString() + "\n");
    WriteKeyword("clonedata", "yes");
    WriteKeyword("warning", "all");
    WriteKeyword("table", tableName(points));
    WriteKeyword("match", tString("\"") + fieldNames_[kCodeField] + "\"");
    WriteText("\n; mapping procedure\n");
    WriteKeyword("map", tableName(points));
    WriteKeyword("table", tableName(mapping));
    WriteKeyword("begin", tString());
    // The mapping field is assigned the name of the code field, quoted as text.
    WriteAssignment("", fieldNames_[kMappingField], fieldNames_[kCodeField], true);
    WriteKeyword("end", tString());
    WriteText("\n");
    WriteText("; annotation templates\n");
    // Index 0 to 7 gives texts 727 to 734.
    const auto text = [](int k) { return FCText(old_fc::kTemplateNames + static_cast<unsigned>(k)); };
    const bool eastFirst = schema_.eastBeforeNorth && schema_.eastBeforeNorth();
    // The slot is the value an F record with number 6 carries: "3" selects the template named by
    // text(1). Slots with an empty name declare nothing, and Statement then writes no call for
    // them.
    WriteAnnotationTemplate(points, 0, tString(), 0, 0, -1, 0, 0);
    WriteAnnotationTemplate(points, 1, text(0), 6, 170, -1, 0, 0);
    WriteAnnotationTemplate(points, 2, tString(), 0, 0, -1, 0, 0);
    WriteAnnotationTemplate(points, 3, text(1), 6, 168, -1, 0, 0);
    WriteAnnotationTemplate(points, 4, text(2), 6, 71, -1, 0, 0);
    WriteAnnotationTemplate(points, 5, tString(), 0, 0, -1, 0, 0);
    WriteAnnotationTemplate(points, 6, tString(), 0, 0, -1, 0, 0);
    WriteAnnotationTemplate(points, 7, tString(), 0, 0, -1, 0, 0);
    // Uses two targets: the reference to type 170 goes into field 4 and the one to type 71 into
    // field 6.
    WriteAnnotationTemplate(points, 8, text(3), 4, 170, 6, 71, 0);
    // Only the order of the first two references differs; type 71 comes last either way.
    if (eastFirst)
        WriteAnnotationTemplate(points, 9, text(4), 6, 69, -1, 70, 71);
    else
        WriteAnnotationTemplate(points, 9, text(4), 6, 70, -1, 69, 71);
    // Line slots are selected by F records with number 16. Slots 3 and 4 differ only in their
    // names.
    WriteAnnotationTemplate(lines, 0, tString(), 0, 0, -1, 0, 0);
    WriteAnnotationTemplate(lines, 1, tString(), 0, 0, -1, 0, 0);
    WriteAnnotationTemplate(lines, 2, text(5), 9, 73, -1, 0, 0);
    WriteAnnotationTemplate(lines, 3, text(6), 9, 99, 12, 73, 0);
    WriteAnnotationTemplate(lines, 4, text(7), 9, 99, 12, 73, 0);
    WriteText("\n; procedures\n");
}
