// Record summaries of the packet utility: short codes of records, the long summary by which the
// user sees a record, and the check of the code texts against the table captions.
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Names.h"
#include "platform/win/Profile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

tPacketUtility::tSubstitution gSummarySubstitution;
// Summary calls itself with depth + 1 for linked records. Records may link to each other in a
// ring, and without a limit such a ring would recurse without end.
constexpr int kSummaryDepthLimit = 16;

// A message template in the manner of the Windows message formatter: %n is insert n, %n!fmt!
// formats it with the printf format (insert 1 is the record id, the others texts); %% is "%".
tString SummaryFormat(unsigned id, long recordID, const std::vector<tString>& texts = {})
{
    // Traced for the template "%1!03d! %2" with id 7 and texts {"A"}: n is 1 and the format "03d"
    // makes "007", the blank is copied, then n is 2 and takes texts[0], which gives "007 A".
    std::string t = LoadStr(id), out;
    for (size_t i = 0; i < t.size(); ++i) {
        // A "%" at the very end has nothing behind it to read and is copied as plain text.
        if (t[i] != '%' || i + 1 >= t.size()) {
            out += t[i];
            continue;
        }
        if (t[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        int n = 0;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) n = n * 10 + (t[j++] - '0');
        // Without a number behind it, or with the number 0, the "%" itself is copied; the
        // characters after it follow as plain text in the next rounds.
        if (n == 0) {
            out += t[i];
            continue;
        }
        std::string format;
        if (j < t.size() && t[j] == '!') {
            size_t end = t.find('!', j + 1);
            // Only a closed pair of "!" makes a format. If the second one is lacking, j stays on
            // the first, which then comes out as text.
            if (end != std::string::npos) {
                format = t.substr(j + 1, end - j - 1);
                j = end + 1;
            }
        }
        char buffer[512];
        if (n == 1) {
            // The id is passed as an int, so the format for insert 1 has to be one for int, such
            // as "d" or "05d".
            std::string f = format.empty() ? std::string("d") : format;
            f.insert(f.begin(), '%');
            std::snprintf(buffer, sizeof buffer, f.c_str(), static_cast<int>(recordID));
            out += buffer;
        } else if (static_cast<size_t>(n - 2) < texts.size()) {
            // Number 1 belongs to the id, so insert n takes texts[n - 2]. A number past the end
            // adds nothing, and a format given for a text is skipped, not applied.
            out += texts[static_cast<size_t>(n - 2)].str();
        }
        // j is the first character behind the insert, and the loop's own ++i steps onto it.
        i = j - 1;
    }
    return tString(out);
}

// Gives 0 when there is no context. The callers' "is" refuses table 0, so a handle without a table
// does not match by accident.
long SummaryTable(tTableType type)
{
    tAccessContext* c = tAccessContext::Current();
    return c ? c->TableIDFromTableType(type) : 0;
}

// False means that the row could not be read; the callers then return an empty text instead of one
// made from a zeroed row.
template <class Row>
bool SummaryRow(tTableType type, long id, Row& row)
{
    return tAccessTable(type).Read(id, &row) != 0;
}

// Stands for a field that exists but is empty. Without display settings it is empty itself, and
// Summary then falls back to caption and id.
tString SummaryNull()
{
    tDisplaySettings* d = tDisplaySettings::Global();
    return d ? d->NullString() : tString();
}

// One code text to check: letters are further initials the code may use beside those of the
// caption, and line is the printf format of the mismatch message, with caption and code as its two
// texts.
struct SummaryCheck {
    tTableType type;
    unsigned code;
    const char* letters;
    const char* line;
};

// Each initial in letters has a blank before it because SummaryCodeFitsCaption picks the character
// behind a blank. Two types stand here twice, as their code depends on the row.
// RecordHandleFromSummary searches the same table from the top, so the first entry that fits wins.
const SummaryCheck kSummaryChecks[] = {
    {ttPointObsPair, 50505, " B L", "%s, %s\n"},          {ttTerrestrialObservation, 50507, " B", "%s, %s\n"},
    {ttLaserObservation, 50509, " A", "%s, %s\n"},        {ttReducedObservation, 50511, " D", "%s, %s\n"},
    {ttNECoordinate, 50513, " G K", "%s, %s\n"},          {ttLLCoordinate, 50515, " W K", "%s (WGS), %s\n"},
    {ttLLCoordinate, 2217, " \xC3\x96 K", "%s (Local), %s\n"}, {ttPositionSolution, 50517, " C L", "%s, %s\n"},
    {ttVector, 50519, " S", "%s, %s\n"},                  {ttObservedGeoidHeight, 50520, " A", "%s, %s\n"},
    {ttAzimuth, 59431, " C", "%s, %s\n"},                 {ttLevelRun, 59402, " P S I N T", "%s, %s\n"},
    {ttPointObs, 61216, " C B E", "%s, %s\n"},            {ttTerrestrialSetup, 2253, " C I A", "%s (Instrument), %s\n"},
    {ttTerrestrialSetup, 2252, " C A Z P D O", "%s (Target), %s\n"},
};

// Code points of a UTF-8 text, upper-cased (ASCII and Latin-1 letters).
std::u32string SummaryUpperPoints(const tString& text)
{
    std::u32string out;
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t cp = b;
        size_t n = 1;
        // The bytes C3 A4 give (3 << 6) | 0x24 = 0xE4, which the step below turns into 0xC4. A
        // sequence cut off by the end of the text, or a lead byte from F0 up, counts as a single
        // byte.
        if (b >= 0xC0 && b < 0xE0 && i + 1 < s.size()) {
            cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            n = 2;
        } else if (b >= 0xE0 && b < 0xF0 && i + 2 < s.size()) {
            cp = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            n = 3;
        }
        // Small Latin-1 letters lie 0x20 above their capitals; 0xF7, the division sign, lies among
        // them and has to stay as it is.
        if (cp < 0x80)
            cp = static_cast<char32_t>(std::toupper(static_cast<int>(cp)));
        else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
            cp -= 0x20;
        out += cp;
        i += n;
    }
    return out;
}

// 0xD7 and 0xF7 are the multiplication and division signs. Code points above 0xFE count as no
// letter.
bool SummaryIsAlpha(char32_t c) { return (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7); }

}   // namespace

void tPacketUtility::SetSummarySubstitution(tSubstitution substitution) { gSummarySubstitution = std::move(substitution); }

// The id goes into the code without a check that the record exists. Only the two types with two
// codes each read their row, to choose between them, and give an empty text when it cannot be
// read.
tString tPacketUtility::RecordHandleSummary(tRecordHandle handle)
{
    long table = handle.TableID();
    long id = handle.recordID;
    auto is = [&](tTableType t) { return table != 0 && table == SummaryTable(t); };
    if (is(ttPointObsPair)) return SummaryFormat(50505, id);
    if (is(ttVector)) return SummaryFormat(50519, id);
    if (is(ttTerrestrialObservation)) return SummaryFormat(50507, id);
    if (is(ttReducedObservation)) return SummaryFormat(50511, id);
    if (is(ttLaserObservation)) return SummaryFormat(50509, id);
    if (is(ttLevelRun)) return SummaryFormat(59402, id);
    if (is(ttAzimuth)) return SummaryFormat(59431, id);
    if (is(ttNECoordinate)) return SummaryFormat(50513, id);
    if (is(ttLLCoordinate)) {
        tLLCoordinateTbl row{};
        if (!SummaryRow(ttLLCoordinate, id, row)) return tString();
        // A CSIBReference of 0 takes the code listed as "(WGS)" in kSummaryChecks, any other value
        // the one listed as "(Local)".
        return SummaryFormat(row.CSIBReference == 0 ? 50515 : 2217, id);
    }
    if (is(ttPositionSolution)) return SummaryFormat(50517, id);
    if (is(ttObservedGeoidHeight)) return SummaryFormat(50520, id);
    if (is(ttPointObs)) return SummaryFormat(61216, id);
    if (is(ttTerrestrialSetup)) {
        tTerrestrialSetupTbl row{};
        if (!SummaryRow(ttTerrestrialSetup, id, row)) return tString();
        // Setup types 0 and 2 take the instrument's code, the rest the target's: type 1 gives text
        // 2252.
        return SummaryFormat(row.SetupType == 0 || row.SetupType == 2 ? 2253 : 2252, id);
    }
    // Text 50521 has no entry in kSummaryChecks, so RecordHandleFromSummary does not search for
    // it.
    return SummaryFormat(50521, id);
}

// Works backwards by trial: the number is read from the code, each known code text is formatted
// with it, and the first that equals the whole code gives the type. No table is read, so the
// handle may name a record that does not exist.
tRecordHandle tPacketUtility::RecordHandleFromSummary(tString code)
{
    code = code.Upper();
    const std::string& s = code.str();
    size_t digit = s.find_first_of("0123456789");
    // Reading starts at the first digit and stops at the next other character; a code without
    // digits is tried with id 0.
    long id = digit == std::string::npos ? 0 : std::strtol(s.c_str() + digit, nullptr, 10);
    for (const SummaryCheck& check : kSummaryChecks)
        if (SummaryFormat(check.code, id) == code) return tRecordHandle(check.type, id);
    return tRecordHandle();
}

// Fills summaryTemplates_ so that a table's id is its index. Summary loads only while the list is
// empty, and the blank entry for index 0 keeps it from being empty afterwards, even when there is
// no context or schema.
void tPacketUtility::LoadSummaryTemplates()
{
    summaryTemplates_.clear();
    summaryTemplates_.push_back(tString());
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Schema()) return;
    std::string file = (std::filesystem::path(c->ProjectFolder().str()) / "options.ini").string();
    // The section is read once, not once a table: every summary list made its summaries so.
    std::vector<char> buffer(65536);
    // The Windows call returns the buffer size less 2 when the section did not fit. The buffer
    // then grows fourfold, from 64 KB up to 16 MB at most.
    while (GetPrivateProfileSection("Summary", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str()) ==
               buffer.size() - 2 &&
           buffer.size() < (std::size_t{1} << 24))
        buffer.resize(buffer.size() * 4);
    // These are views into buffer, which must not be resized or freed while they are in use.
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    // The section comes as strings ended by a zero each, with an empty string after the last.
    for (const char* at = buffer.data(); *at; at += std::strlen(at) + 1) {
        const std::string_view entry(at);
        // The split is at the first "=", so a template may contain further ones; lines without any
        // are left out.
        const std::size_t eq = entry.find('=');
        if (eq != std::string_view::npos) entries.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    // Table ids are taken to run from 1 without a gap; the first number that is not its own table
    // id ends the loop.
    for (long i = 1; c->TableID(i) == i; ++i) {
        const tString table = c->TableName(i);
        tString format;
        // The first entry of the name counts, in any case of its letters.
        for (const auto& [name, value] : entries)
            if (win::sameName(name, table.GetString())) {
                format = tString(std::string(value));
                break;
            }
        // Tables without an entry get an empty format too, or the index would no longer be the
        // table id.
        summaryTemplates_.push_back(format);
    }
}

// The next summary that needs a template reads options.ini again.
void tPacketUtility::ClearSummaryTemplates() { summaryTemplates_.clear(); }

tString tPacketUtility::Summary(tRecordHandle handle, tSurveyPacket* packet) { return Summary(handle, packet, 0); }

// Types with a text of their own read their rows and ignore packet. The others try the table's
// template, then a field of a naming type, then the linked records, and at last caption and id. An
// empty result means that a needed row or packet could not be read.
tString tPacketUtility::Summary(tRecordHandle handle, tSurveyPacket* packet, int depth)
{
    long table = handle.TableID();
    long id = handle.recordID;
    auto is = [&](tTableType t) { return table != 0 && table == SummaryTable(t); };
    auto point = [&](long pointID) { return Summary(tRecordHandle(ttPoint, pointID), nullptr, depth + 1); };
    auto source = [](long sourceID) { return tSourceReference(sourceID).Description(); };
    // The row is passed in only to fix its type; its content is read here.
    auto fromTo = [&](auto row, tTableType type, unsigned text) {
        if (!SummaryRow(type, id, row)) return tString();
        return SummaryFormat(text, id, {point(row.FromPointID), point(row.ToPointID)});
    };

    if (is(ttPointObsPair)) {
        tPointObsPairTbl pair{};
        tPointObsTbl a{}, b{};
        if (!SummaryRow(ttPointObsPair, id, pair) || !SummaryRow(ttPointObs, pair.PtObsID1, a) ||
            !SummaryRow(ttPointObs, pair.PtObsID2, b))
            return tString();
        return SummaryFormat(50506, id, {point(a.PointID), point(b.PointID)});
    }
    if (is(ttPointObs)) {
        tPointObsTbl row{};
        if (!SummaryRow(ttPointObs, id, row)) return tString();
        return SummaryFormat(86, id, {point(row.PointID)});
    }
    if (is(ttVector)) return SummaryFormat(50519, id);
    if (is(ttTerrestrialObservation)) {
        tTerrestrialObservationTbl row{};
        tTerrestrialSetupTbl instrument{}, target{};
        if (!SummaryRow(ttTerrestrialObservation, id, row) || !SummaryRow(ttTerrestrialSetup, row.TerrestrialSetupID, instrument) ||
            !SummaryRow(ttTerrestrialSetup, row.TargetSetupID, target))
            return tString();
        // The order of the list is the order of the inserts: backsight is %2, instrument %3 and
        // target %4.
        return SummaryFormat(50508, id, {point(instrument.BacksightPointID), point(instrument.PointID), point(target.PointID)});
    }
    if (is(ttReducedObservation)) return fromTo(tReducedObservationTbl{}, ttReducedObservation, 50512);
    if (is(ttLaserObservation)) {
        tLaserObservationTbl row{};
        tTerrestrialSetupTbl instrument{}, target{};
        if (!SummaryRow(ttLaserObservation, id, row) || !SummaryRow(ttTerrestrialSetup, row.InstrumentSetupID, instrument) ||
            !SummaryRow(ttTerrestrialSetup, row.TargetSetupID, target))
            return tString();
        return SummaryFormat(50510, id, {point(instrument.PointID), point(target.PointID)});
    }
    if (is(ttLevelRun)) return fromTo(tLevelRunTbl{}, ttLevelRun, 59403);
    if (is(ttAzimuth)) {
        tAzimuthTbl row{};
        if (!SummaryRow(ttAzimuth, id, row)) return tString();
        return SummaryFormat(59432, id, {point(row.FromPointID), point(row.ToPointID), source(row.SourceReferenceID)});
    }
    if (is(ttNECoordinate)) {
        tNECoordinateTbl row{};
        if (!SummaryRow(ttNECoordinate, id, row)) return tString();
        // A source is named only if all three values come from it; otherwise text 2219 stands in
        // its place.
        bool same = row.HorizSourceRefID == row.ElevationSourceRefID && row.HorizSourceRefID == row.EllipsoidHeightSourceRefID;
        return SummaryFormat(50514, id, {same ? source(row.HorizSourceRefID) : tString(LoadStr(2219))});
    }
    if (is(ttLLCoordinate)) {
        tLLCoordinateTbl row{};
        if (!SummaryRow(ttLLCoordinate, id, row)) return tString();
        bool system = row.CSIBReference != 0;
        // Without a CSIBReference the elevation's source does not count. With horizontal and
        // ellipsoid sources 5 and elevation source 9, reference 0 names source 5, any other
        // reference gives text 2219.
        bool same = row.HorizSourceRefID == row.EllipsoidHeightSourceRefID &&
                    (row.ElevationSourceRefID == row.HorizSourceRefID || !system);
        return SummaryFormat(system ? 2218 : 50516, id, {same ? source(row.HorizSourceRefID) : tString(LoadStr(2219))});
    }
    if (is(ttPositionSolution)) {
        tPositionSolutionTbl row{};
        if (!SummaryRow(ttPositionSolution, id, row)) return tString();
        return SummaryFormat(50518, id, {source(row.SourceReferenceID)});
    }
    if (is(ttObservedGeoidHeight)) return SummaryFormat(50520, id);

    // The general case.
    std::unique_ptr<tSurveyPacket> read;
    if (!packet) {
        read.reset(ReadRecordPacket(handle.viewID, id));
        packet = read.get();
    }
    if (!packet) return tString();
    tString summary;
    if (summaryTemplates_.empty()) LoadSummaryTemplates();
    int field = -1;
    if (table >= 0 && static_cast<size_t>(table) < summaryTemplates_.size() && !summaryTemplates_[static_cast<size_t>(table)].IsEmpty() &&
        gSummarySubstitution) {
        summary = gSummarySubstitution(summaryTemplates_[static_cast<size_t>(table)], packet);
        if (summary.IsEmpty()) summary = SummaryNull();
    } else if (FindFieldOfType(packet, 170, field)) {
        packet->GetField(field, summary);
        if (summary.IsEmpty()) summary = SummaryNull();
    } else if (FindFieldOfType(packet, 176, field) || FindFieldOfType(packet, 168, field)) {
        tString text;
        packet->GetField(field, text);
        // The quotes make even an empty field a non-empty summary, so the fallback below is not
        // reached from here.
        summary = "\"" + text + "\"";
    } else if (depth < kSummaryDepthLimit) {
        // The records it links to (a chain of links deeper than the limit is not followed).
        std::vector<tRecordHandle> linked;
        const tSurveyPacketDefn* d = packet->Definition();
        // Column 0 is left out, and both counts bound the loop, as a definition may have different
        // numbers of columns and fields.
        for (int i = 1; i < d->ColumnCount() && i < d->FieldCount(); ++i) {
            tSurveyFieldTypes t = d->SurveyFieldType(i);
            if (!IsRecordID(t) || IsSysRecordID(t)) continue;
            std::int32_t value = 0;
            packet->GetField(i, value);
            if (value != 0) linked.push_back(tRecordHandle(TableIDOfField(packet, i), value));
        }
        for (size_t k = 0; k < linked.size(); ++k) {
            tString part = Summary(linked[k], nullptr, depth + 1);
            if (part.IsEmpty()) continue;
            if (k != 0) summary += ", ";
            summary += part;
        }
    }
    // Reached when no way above gave a text, for instance beyond the depth limit: a caption
    // "Point" with id 12 gives "Point 12".
    if (summary.IsEmpty()) {
        tAccessContext* c = tAccessContext::Current();
        summary = c ? c->TableCaption(table) : tString();
        summary.AppendFormat(" %d", static_cast<int>(id));
    }
    return summary;
}

// Allowed are the first two characters of letters and each one behind a blank. "Level Run" with "
// P S" allows L, E, R, P and S: the code "LR" fits, "VL" does not. A second character that is no
// letter is not checked, nor is anything after it.
int tPacketUtility::SummaryCodeFitsCaption(const tString& letters, const tString& code)
{
    std::u32string l = SummaryUpperPoints(letters), c = SummaryUpperPoints(code);
    std::u32string allowed;
    if (!l.empty()) allowed += l[0];
    if (l.size() > 1) allowed += l[1];
    for (size_t i = 0; i + 1 < l.size(); ++i)
        if (l[i] == U' ') allowed += l[i + 1];
    if (c.empty() || allowed.find(c[0]) == std::u32string::npos) return 0;
    if (c.size() > 1 && SummaryIsAlpha(c[1]) && allowed.find(c[1]) == std::u32string::npos) return 0;
    return 1;
}

// Checks the raw code texts, with their inserts unfilled, so only the characters before an insert
// matter. Mismatches are collected and shown in one message box; the result is 1 when there are
// none.
int tPacketUtility::VerifyRecordSummarys()
{
    tAccessContext* c = tAccessContext::Current();
    std::string message = "Mismatch of summary codes:\n";
    bool failed = false;
    for (const SummaryCheck& check : kSummaryChecks) {
        tString caption = c ? c->TableCaption(c->TableIDFromTableType(check.type)) : tString();
        tString code = LoadStr(check.code);
        if (SummaryCodeFitsCaption(caption + check.letters, code)) continue;
        char line[1024];
        std::snprintf(line, sizeof line, check.line, caption.GetString(), code.GetString());
        message += line;
        failed = true;
    }
    if (!failed) return 1;
    AfxMessageBox(message.c_str(), MB_OK);
    return 0;
}
