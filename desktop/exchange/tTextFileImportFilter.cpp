/*
 * Matches the lines of a text file against a format's templates and writes one record for each
 * line that fits. The macro engine turns each template into parse information once; every line is
 * then interpreted with it into a packet and a requester that are reused from line to line. Point
 * records become a point with up to two coordinate rows, and records of other tables are copied
 * field by field into a new row. The methods before that keep the tab's list of formats, where a
 * change only sets a mark that the destructor acts on.
 */
#include "desktop/exchange/tTextFileImportFilter.h"

#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroInterpretationSource.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tRequester.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"

#include <cstring>
#include <memory>
#include <string>

namespace textimport {

constexpr UINT kNothingToImport = 387;
constexpr UINT kHeaderMismatch = 1214;
constexpr UINT kNoRecordValues = 1215;
constexpr UINT kDataPosition = 1216;
constexpr UINT kTemplatePosition = 1217;
constexpr UINT kLine = 1601;
constexpr UINT kRowRefused = 1602;
constexpr UINT kFileType = 50283;
constexpr UINT kCannotOpen = 1619;
// Stands for "no value" in coordinates and heights. It is tested with == and !=, so it must be
// passed on unchanged and never calculated with.
constexpr double kNull = 1e308;

tString Text(UINT id) { return tString(LoadStr(id)); }

// Format may answer null, which becomes an empty text here. The result is a copy, so callers can
// join several of them in one expression.
std::string Formatted(UINT id, const char* a, const char* b = "", const char* c = "")
{
    const char* text = Format(LoadStr(id), a, b, c);
    return text ? text : "";
}

// Takes off every trailing CR and LF, so "12,A\r\n" gives "12,A" and an empty text stays empty.
// Line ends inside the text are kept.
tString WithoutLineEnd(tString text)
{
    while (!text.IsEmpty() && (text[text.GetLength() - 1] == '\n' || text[text.GetLength() - 1] == '\r'))
        text = text.Left(text.GetLength() - 1);
    return text;
}

// strncpy writes no terminator when the text fills the space, hence the zero set by hand. A text
// of 300 characters keeps its first 255.
void CopyText(char (&target)[256], const tString& text)
{
    std::strncpy(target, text.GetString(), sizeof target - 1);
    target[sizeof target - 1] = 0;
}

} // namespace textimport

// A file that cannot be read leaves the list empty, so the filter then offers no entries and
// ImportFile fails for any index.
tTextFileImportFilter::tTextFileImportFilter(int tab, const tASCIIFormatList* formats) : tab_(tab)
{
    if (formats) {
        SelectASCIIFormats(*formats, tab_, formats_);
    } else {
        tASCIIFormatList read;
        if (ReadASCIIFormatFile(FormatPath(), kAsciiImportCategory, read))
            SelectASCIIFormats(read, tab_, formats_);
    }
}

// Only tab 3 is written back. On other tabs a changed order or an edited format lasts as long as
// the filter. When saving fails the user is told and the changes go with the filter.
tTextFileImportFilter::~tTextFileImportFilter()
{
    if (tab_ == 3 && modified_ && !SaveASCIIFormatFile(FormatPath(), kAsciiImportCategory, formats_)) {
        const char* text = Format(LoadStr(kAsciiFormatsNotSaved), FormatPath().GetString());
        AfxMessageBox(text ? text : "", MB_OK);
    }
}

tString tTextFileImportFilter::FormatPath() const { return ASCIIFormatFilePath(kAsciiImportFile); }

tString tTextFileImportFilter::FilterName(unsigned i)
{
    // An index past the end gives an empty text, as it does in the three methods that follow.
    return i < static_cast<unsigned>(formats_.Count()) ? formats_[static_cast<int>(i)].Name : tString();
}

tString tTextFileImportFilter::FilterDescription(unsigned i)
{
    return i < static_cast<unsigned>(formats_.Count()) ? formats_[static_cast<int>(i)].Description : tString();
}

tString tTextFileImportFilter::FilterText(unsigned i)
{
    return i < static_cast<unsigned>(formats_.Count()) ? formats_[static_cast<int>(i)].Extension : tString();
}

tString tTextFileImportFilter::CommonDialogFileFilter(unsigned i)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return tString();
    return ASCIIFormatDialogFilter(formats_[static_cast<int>(i)].Name, formats_[static_cast<int>(i)].Extension);
}

// The index -1 tells the dialog that the format is new. The entry goes to the end of the list, so
// with four formats i becomes 4. Without a dialog, or when it is not closed with OK, the list and
// i stay as they were.
int tTextFileImportFilter::NewFormat(int& i, CWnd*)
{
    auto& define = tTextFileExportFilter::DefineFormat();
    tASCIIFormatItem edited;
    if (!define || define(1, formats_, -1, edited) != IDOK)
        return 0;
    i = formats_.Count();
    formats_.Add(edited);
    modified_ = 1;
    return 1;
}

int tTextFileImportFilter::EditFormat(unsigned i, CWnd*)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    auto& define = tTextFileExportFilter::DefineFormat();
    // The dialog works on a copy, so that leaving it without OK does not touch the entry in the
    // list.
    tASCIIFormatItem edited(formats_[static_cast<int>(i)]);
    if (!define || define(1, formats_, static_cast<int>(i), edited) != IDOK)
        return 0;
    formats_[static_cast<int>(i)] = edited;
    modified_ = 1;
    return 1;
}

// The entries behind the deleted one move down by one, so an index kept from before the call may
// then mean another format.
int tTextFileImportFilter::DeleteFormat(unsigned i, CWnd*)
{
    if (i >= static_cast<unsigned>(formats_.Count()))
        return 0;
    formats_.RemoveAt(static_cast<int>(i));
    modified_ = 1;
    return 1;
}

// Moves the entry to the front and keeps the order of the others: A, B, C with i = 2 becomes C, A,
// B. An entry already in front returns early, which avoids marking an unchanged list for saving.
void tTextFileImportFilter::FilterUsed(unsigned i)
{
    if (i == 0 || i >= static_cast<unsigned>(formats_.Count()))
        return;
    // This must be a copy: a reference into the list would not outlast the removal on the next
    // line.
    const tASCIIFormatItem used = formats_[static_cast<int>(i)];
    formats_.RemoveAt(static_cast<int>(i));
    formats_.InsertAt(0, used);
    modified_ = 1;
}

// The same number as the TEXT entry of the converter formats, by which ChooseInnerFilter picks
// this filter for a converter's intermediate file. The two must stay equal.
tSourceType tTextFileImportFilter::GetSourceType() { return static_cast<tSourceType>(101); }

// The one function object is shared by all filters and returned by reference, so an owner can put
// another in its place. The default is built on the first call.
std::function<int(tLLH& geographic, const tNEE& grid, const tString& name)>& tTextFileImportFilter::PlaneInitialisation()
{
    static std::function<int(tLLH&, const tNEE&, const tString&)> initialise = [](tLLH& geographic, const tNEE& grid,
                                                                                 const tString& name) {
        return tProjectionModifier::CheckForPlaneInitialisation(geographic, grid, 0, name, 1.0, 0, 1, 0, 0, 1);
    };
    return initialise;
}

tString tTextFileImportFilter::GetFileType() { return textimport::Text(textimport::kFileType); }

// The source reports its position as -1 where it has none, and that part of the message is then
// left out. Template lines count from 0 and are shown from 1. The source must still hold the
// failed line, so call this before DiscardCurrentLine.
void tTextFileImportFilter::ReportLineError(tMacroInterpretationSource& source, const tString& recordTemplate,
                                            tImportReporter* reporter)
{
    tString error;
    int templateLine = -1, column = -1;
    source.Error(error, templateLine, column);
    std::string text = std::string(error.GetString()) + "\n";
    if (column != -1)
        text += textimport::Formatted(textimport::kDataPosition, std::to_string(source.LineNumber()).c_str(),
                                      std::to_string(column).c_str(),
                                      textimport::WithoutLineEnd(source.CurrentLine()).GetString()) + "\n";
    if (templateLine != -1)
        text += textimport::Formatted(textimport::kTemplatePosition, std::to_string(templateLine + 1).c_str(),
                                      textimport::WithoutLineEnd(recordTemplate).GetString());
    text += "\n";
    if (reporter)
        reporter->Error(text);
}

// Decides by the fields the template reads which positions the record has, completes or corrects
// their values in the requester, and then writes the rows. The requester is therefore changed by
// the call and must be cleared before the next record.
long tTextFileImportFilter::WriteImportedPoint(const tSurveyPacket& packet, tImportWriter& writer,
                                               const tMacroParseInformation& info, tRequester& requester)
{
    // Tells whether the template reads the type, not whether this line gave a value. A parsed
    // field may still come out as kNull.
    const auto parsed = [&](int type) { return info.ParsesFieldType(static_cast<tSurveyFieldTypes>(type)) != 0; };
    // A value the record gave: the requester's, else the packet field of that type.
    const tSurveyPacketDefn* definition = packet.Definition();
    const auto value = [&](int type) {
        double v = textimport::kNull;
        // The requester comes first so that the values set further down, from an earth-centred
        // position or a renewed plane, win over what the packet holds.
        if (requester.GetInfo(static_cast<tSurveyFieldTypes>(type), v, 0))
            return v;
        for (int f = 0; definition && f < definition->ColumnCount() && f < definition->FieldCount(); ++f)
            if (definition->SurveyFieldType(f) == type && packet.GetField(f, v))
                return v;
        return textimport::kNull;
    };
    tString name, description, code;
    packet.GetField(1, name);
    packet.GetField(2, description);
    packet.GetField(3, code);
    // Indexed by the packet's field number, so 10 to 15 are used: three qualities (horizontal,
    // elevation, ellipsoid height), then style, layer and source reference.
    std::int32_t integers[16] = {};
    for (int f = 10; f <= 15; ++f)
        packet.GetField(f, integers[f]);

    // Types 118 to 120 are the global latitude, longitude and height, 121 to 123 the local ones,
    // and 70, 69 and 71 northing, easting and elevation. A position counts only when both of its
    // horizontal values are read; a latitude alone is ignored.
    bool global = parsed(118) && parsed(119);
    const bool local = parsed(121) && parsed(122);
    const bool grid = parsed(70) && parsed(69);
    bool globalHeight = parsed(120);
    // An earth-centred position read in full gives the global position and its height.
    if (parsed(139) && parsed(140) && parsed(141)) {
        double x = textimport::kNull, y = textimport::kNull, z = textimport::kNull;
        if (requester.GetInfo(static_cast<tSurveyFieldTypes>(139), x, 0) &&
            requester.GetInfo(static_cast<tSurveyFieldTypes>(140), y, 0) &&
            requester.GetInfo(static_cast<tSurveyFieldTypes>(141), z, 0) && x != textimport::kNull &&
            y != textimport::kNull && z != textimport::kNull) {
            tTolvarWorldCoord coordinate(-1L);
            coordinate.AsECEF(tECEF(x, y, z));
            // When no conversion is available the flags stay as the template set them. Otherwise
            // the results go into the requester, where value() finds them as if the line had held
            // them.
            if (coordinate.Available(wcsWGSLatLong)) {
                const tLLH wgs = coordinate.AsWGS();
                requester.SetInfo(static_cast<tSurveyFieldTypes>(118), wgs.Latitude());
                requester.SetInfo(static_cast<tSurveyFieldTypes>(119), wgs.Longitude());
                requester.SetInfo(static_cast<tSurveyFieldTypes>(120), wgs.Height());
                global = true;
                globalHeight = true;
            }
        }
    }
    // Only one latitude and longitude row is written, and the global position normally takes it.
    // When only the local position comes with a height, the local one is written so that the
    // height is not lost.
    if (global && local && parsed(123) && !globalHeight)
        global = false;

    // A project whose plane has no origin yet takes this point's position as its origin (the user
    // is asked); the grid position then follows the initialised plane.
    {
        tLLH geographic(textimport::kNull, textimport::kNull, textimport::kNull);
        if (global)
            geographic = tLLH(value(118), value(119), globalHeight ? value(120) : textimport::kNull);
        tNEE position(textimport::kNull, textimport::kNull, textimport::kNull);
        tNEE oriented = position;
        if (grid) {
            position = tNEE(value(70), value(69), parsed(71) ? value(71) : textimport::kNull);
            // The oriented position has to be taken before the plane can change, because it is
            // what gets converted back under the new plane.
            tTolvarWorldCoord zone(-1L);
            zone.AsNEE(position, textimport::kNull);
            oriented = zone.AsOrientatedNEE();
        }
        // Called for every point, with or without a grid position, so the call must stay first in
        // the condition. Missing positions are passed as kNull.
        if (PlaneInitialisation()(geographic, position, name) && grid) {
            tTolvarWorldCoord zone(-1L);
            zone.AsOrientatedNEE(oriented, textimport::kNull);
            const tNEE renewed = zone.AsNEE();
            // Only northing and easting are replaced; the elevation stays as read. If either value
            // is missing, both are kept as they were.
            if (renewed.North() != textimport::kNull && renewed.East() != textimport::kNull) {
                requester.SetInfo(static_cast<tSurveyFieldTypes>(70), renewed.North());
                requester.SetInfo(static_cast<tSurveyFieldTypes>(69), renewed.East());
            }
        }
    }
    const bool elevationParsed = parsed(71);
    const double elevation = elevationParsed ? value(71) : textimport::kNull;

    tZorPointTbl point{};
    writer.Initialise(point);
    textimport::CopyText(point.Name, name);
    textimport::CopyText(point.Description, description);
    textimport::CopyText(point.FeatureCode, code);
    point.PointStyleID = integers[13];
    point.LayerID = integers[14];
    // A zero means that the record names no source, and the reference set by Initialise then
    // stays. The coordinate rows below follow the same rule.
    if (integers[15])
        point.SourceReferenceID = integers[15];

    // Stays 0 when the record has neither a position nor an elevation, which the caller reports as
    // nothing to import.
    long written = 0;
    bool elevationTaken = false;
    if (global || local) {
        tLLCoordinateTbl row{};
        writer.Initialise(row);
        if (integers[15])
            row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = integers[15];
        row.HorizontalQuality = integers[10];
        row.EllipsoidHeightQuality = integers[12];
        // A global row carries no elevation, so a parsed elevation goes into the grid row below. A
        // local row takes the elevation itself and sets elevationTaken, which keeps it from being
        // written twice. Global position plus elevation gives two rows, local position plus
        // elevation gives one.
        if (global) {
            row.Latitude = value(118);
            row.Longitude = value(119);
            row.EllipsoidHeight = globalHeight ? value(120) : textimport::kNull;
            row.Elevation = textimport::kNull;
            row.ElevationQuality = 4;
        } else {
            row.Latitude = value(121);
            row.Longitude = value(122);
            row.EllipsoidHeight = value(123);
            row.Elevation = elevation;
            row.ElevationQuality = integers[11];
            elevationTaken = true;
        }
        if (!writer.FindOrCreate(row, point) || writer.fPointID == 0)
            return -1;
        written = writer.fPointID;
    }
    // An elevation without a grid position also gets this row; northing and easting then keep what
    // Initialise gave them.
    if (grid || (elevationParsed && !elevationTaken)) {
        tNECoordinateTbl row{};
        writer.Initialise(row);
        if (integers[15])
            row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = integers[15];
        if (grid) {
            row.Northing = value(70);
            row.Easting = value(69);
            row.HorizontalQuality = integers[10];
            if (parsed(123)) {
                row.EllipsoidHeight = value(123);
                row.EllipsoidHeightQuality = integers[12];
            }
        }
        if (elevationParsed && !elevationTaken) {
            row.Elevation = elevation;
            row.ElevationQuality = integers[11];
        }
        if (!writer.FindOrCreate(row, point) || writer.fPointID == 0)
            return -1;
        written = writer.fPointID;
    }
    return written;
}

// Runs in stages: open the file, match the header, prepare the record template, then loop over the
// lines. After the file is open, each way out must close the source. The failed flag is kept apart
// from run, since run also ends on a cancel.
tImportResult tTextFileImportFilter::ImportFile(unsigned i, tString& file, unsigned, tFileImportFilterOptions&,
                                                tFileImportProgress* progress, tImportReporter* reporter,
                                                tSelectionSet* importSet)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tMacros* macros = client ? client->Macro() : nullptr;
    if (i >= static_cast<unsigned>(formats_.Count()) || !query || !macros)
        return kTextImportFailed;
    selection_ = importSet;
    const tASCIIFormatItem format = formats_[static_cast<int>(i)];
    tMacroCustomization customisation;
    customisation.StandardPunctuation(1);
    customisation.NullString(format.NullText);
    const auto report = [&](const std::string& text) {
        if (reporter)
            reporter->Error(text);
    };

    tMacroInterpretationSourceFile source;
    if (!source.Open(file)) {
        // The file could not be read: the import failed (not "done" with nothing read).
        report(textimport::Formatted(textimport::kCannotOpen, file.GetString()));
        return kTextImportFailed;
    }
    // A zero answer from Titles means cancelled, before anything has been read.
    if (progress && !progress->Titles(file.GetString(), source.Size())) {
        source.Close();
        return kTextImportCancelled;
    }

    bool run = true;
    bool failed = false;
    tRequester requester;
    if (!format.HeaderTemplate.IsEmpty()) {
        tMacroParseInformation header;
        macros->Substitute(format.HeaderTemplate, static_cast<const tSurveyPacket*>(nullptr), tMacros::kReading, &header,
                           &customisation);
        // A header that does not match skips the records but still reaches the common end, where
        // the source is closed.
        if (!macros->Interpret(source, nullptr, requester, header, 1, &customisation)) {
            report(textimport::Text(textimport::kHeaderMismatch).GetString());
            run = false;
            failed = true;
        }
    }
    // A format with a blank record template reads no records and ends as done.
    if (run && !format.RecordTemplate.IsEmpty()) {
        const long table = format.TableID;
        // View 0 is no table: a table name the project does not know resolves to it.
        const tSurveyPacketDefn* definition = table > 0 ? query->Definition(table) : nullptr;
        if (!definition) {
            report(textimport::Formatted(30, format.TableName.GetString()));
            source.Close();
            return kTextImportFailed;
        }
        try {
            tPacketRS rs(static_cast<int>(table));
            tImportWriter writer(1, importSet);
            tMacroParseInformation info;
            std::unique_ptr<tSurveyPacket> packet(definition->Generate());
            if (tPacketUtility* utility = client->PacketUtility())
                utility->AssignDefaults(packet.get(), 0);
            macros->Substitute(format.RecordTemplate, packet.get(), tMacros::kReading, &info, &customisation);
            // A template that reads no values could fill no record, so the loop is not entered and
            // the import fails.
            if (!info.IsComplex()) {
                report(textimport::Text(textimport::kNoRecordValues).GetString());
                run = false;
                failed = true;
            }
            const bool pointTable = writer.PointTableID() == table;
            int fieldCount = 0;
            if (!pointTable && run) {
                rs.OpenTable(3);
                if (!rs.RowPacket()) {
                    report(textimport::Formatted(30, format.TableName.GetString()));
                    source.Close();
                    return kTextImportFailed;
                }
                // Field 0 is left out of the copy, which starts at field 1: a table of 8 fields
                // gives a count of 7.
                fieldCount = packet->Definition()->FieldCount() - 1;
            }
            const bool secondary = client->GetSecondaryTransformer() != nullptr;
            while (run && !source.IsEOF()) {
                // The secondary transformer is on only while a line is interpreted. Both the
                // mismatch path and the normal path must turn it off again before the next step
                // that writes.
                if (secondary)
                    client->EnableSecondaryTransformer(1);
                // Packet and requester are reused, so both are prepared again for each line;
                // otherwise values of the header or the previous line could reach this record.
                requester.Clear();
                if (tPacketUtility* utility = client->PacketUtility())
                    utility->AssignDefaults(packet.get(), 0);
                if (!macros->Interpret(source, packet.get(), requester, info, 0, &customisation)) {
                    ReportLineError(source, format.RecordTemplate, reporter);
                    if (secondary)
                        client->EnableSecondaryTransformer(0);
                    if (progress)
                        run = progress->Progress(source.BytesRead()) != 0;
                    // Moves past the line that did not match, so that the next pass starts on a
                    // new one. A mismatch does not set failed, so an import with skipped lines can
                    // still end as done.
                    source.DiscardCurrentLine();
                    continue;
                }
                if (secondary) {
                    requester.ConvertToPrimaryCoordinateSystem();
                    client->EnableSecondaryTransformer(0);
                }
                long answer = 0;
                if (pointTable) {
                    answer = WriteImportedPoint(*packet, writer, info, requester);
                } else {
                    rs.AddNew(0);
                    rs.RowPacket()->SetFields(*packet, 1, 1, fieldCount, 0);
                    answer = rs.UpdateAndMoveLast();
                }
                const std::string line = std::to_string(source.LineNumber());
                // Zero is only reported and the loop goes on; a negative answer ends the import as
                // failed. Positive answers need no message.
                if (answer == 0) {
                    report(std::string(LoadStr(textimport::kLine)) + " " + line + ": " + LoadStr(textimport::kNothingToImport) + "\n");
                } else if (answer < 0) {
                    // A refused row fails the import; the rows before it stay.
                    report(std::string(LoadStr(textimport::kLine)) + " " + line + ": " + LoadStr(textimport::kRowRefused) + "\n");
                    failed = true;
                    break;
                }
                if (progress)
                    run = progress->Progress(source.BytesRead()) != 0;
            }
            // The record set was opened only for tables other than the point table.
            if (rs.IsOpen())
                rs.Close();
            writer.Finish();
        } catch (const _com_error& error) {
            report(std::string(LoadStr(textimport::kRowRefused)) + ": " + static_cast<const char*>(error.Description()));
            failed = true;
        }
    }
    source.Close();
    // A cancel is tested first, so it is the answer even when an earlier step had failed. Rows
    // already written are not taken back here.
    if (progress && progress->CancelPressed())
        return kTextImportCancelled;
    return failed ? kTextImportFailed : kTextImportDone;
}
