/*
 * Keeps the point label format in memory: one for the project, and separate ones for single
 * records that take precedence over it. Setting the project's format drops the separate ones.
 * Saving and restoring pass only the project's format through the project options, packed into one
 * line by Encode and unpacked by Decode.
 */
#include "framework/plan/tPointLabelOptions.h"

#include "engine/access/tSelectionSet.h"
#include "engine/settings/tProjCfg.h"

#include <map>
#include <string>
#include <utility>

namespace point_label_options {

struct State {
    // Starts at the default, so labels have a format before anything is restored. The records are
    // keyed by table and record number, as record numbers alone could coincide between tables.
    tString project = tPointLabelOptions::DefaultFormat();
    std::map<std::pair<long, long>, tString> records;
};

State& TheState()
{
    static State state;
    return state;
}

// The format in the file: its codes behind a leading separator that none of them holds. An empty
// format is the separator alone, so that it reads back empty rather than as never chosen.
std::string Encode(const std::string& format)
{
    std::string separator = "|";
    // Takes the first candidate the format does not contain: "a|b" is stored as "/a|b", while "a",
    // line break, "b" becomes "|a|b".
    for (const char c : std::string("|/;~^#"))
        if (format.find(c) == std::string::npos) {
            separator = std::string(1, c);
            break;
        }
    if (format.empty())
        return separator;
    std::string out;
    size_t at = 0;
    while (at <= format.size() && !format.empty()) {
        const size_t end = format.find("\r\n", at);
        out += separator + format.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return out;
}

std::string Decode(const std::string& text)
{
    if (text.empty())
        return std::string();
    // The first character tells which separator was used, so Decode needs no list of its own.
    const char separator = text[0];
    std::string out;
    size_t at = 1;
    while (at <= text.size()) {
        const size_t end = text.find(separator, at);
        // The test on at keeps an empty first line: "||b" gives an empty line, then "b". Testing
        // out alone would lose the break.
        if (!out.empty() || at > 1)
            out += "\r\n";
        out += text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

}  // namespace point_label_options

tString tPointLabelOptions::PointLabelFormat() { return point_label_options::TheState().project; }

tString tPointLabelOptions::PointLabelFormat(tRecordHandle handle)
{
    const auto& records = point_label_options::TheState().records;
    const auto at = records.find({handle.TableID(), static_cast<long>(handle.recordID)});
    return at == records.end() ? PointLabelFormat() : at->second;
}

void tPointLabelOptions::PointLabelWholeDatabase(const tString& format)
{
    // Clearing the records makes every point follow the new format.
    point_label_options::TheState().project = format;
    point_label_options::TheState().records.clear();
}

void tPointLabelOptions::PointLabelSelection(const tString& format, const tSelectionSet* selection)
{
    if (!selection)
        return;
    for (int i = 0; i < selection->GetSize(); ++i) {
        const tRecordHandle handle = selection->GetAt(i);
        point_label_options::TheState().records[{handle.TableID(), static_cast<long>(handle.recordID)}] = format;
    }
}

int tPointLabelOptions::SavePointLabelOptions()
{
    return tProjOptns::Put("View Options", "Point Label Format",
                           tString(point_label_options::Encode(PointLabelFormat().GetString()).c_str()));
}

void tPointLabelOptions::RestorePointLabelOptions()
{
    tString text;
    tProjOptns::Get("View Options", "Point Label Format", text);
    const std::string stored = text.GetString();
    // An empty stored text means no format was ever saved and gives the default; a chosen empty
    // format is stored as a lone separator and decodes to empty.
    PointLabelWholeDatabase(stored.empty() ? tString(DefaultFormat())
                                           : tString(point_label_options::Decode(stored).c_str()));
}

void tPointLabelOptions::Reset()
{
    point_label_options::TheState() = point_label_options::State{};
}
