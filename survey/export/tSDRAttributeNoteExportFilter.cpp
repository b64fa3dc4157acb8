#include "survey/export/tSDRAttributeNoteExportFilter.h"

#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/tUItoSIConverter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdio>
#include <string>

namespace attribute_notes {

constexpr unsigned kFilterName = 1067;
constexpr unsigned kDescription = 1068;
constexpr unsigned kFilterKey = 1069;

bool Field(tSurveyPacket* packet, int type, int& index)
{
    if (index < 0) tPacketUtility::FindFieldOfType(packet, type, index);
    return index >= 0;
}

void TrimLeft(std::string& s) { s.erase(0, std::min(s.size(), s.find_first_not_of(' '))); }

void TrimRight(std::string& s)
{
    const std::size_t last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
}

// The value in display units; eastings and northings follow the grid orientation in use.
double Display(int type, double value)
{
    if (IsNullDouble(value)) return value;
    value = tCodedFileExportFilter::Orientated(type, value);
    return tUItoSIConverter::AsUI(static_cast<tSurveyFieldTypes>(type), value, false);
}

} // namespace attribute_notes

tSDRAttributeNoteExportFilter::tSDRAttributeNoteExportFilter()
    : tCodedFileExportFilter(LoadStr(attribute_notes::kFilterName), LoadStr(attribute_notes::kDescription),
                             LoadStr(attribute_notes::kFilterKey))
{
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr;
    if (tTableQuery* query = client ? client->TableQuery() : nullptr)
        AddProcess(query->PointTableID(), &tSDRAttributeNoteExportFilter::WritePoint);
    AddProcess(tTableQuery::TableID(-255L), &tSDRAttributeNoteExportFilter::WriteNote);
}

std::unique_ptr<tSDRAttributeNoteExportFilter> tSDRAttributeNoteExportFilter::Create()
{
    return std::make_unique<tSDRAttributeNoteExportFilter>();
}

tString tSDRAttributeNoteExportFilter::FormatValue(double value)
{
    if (IsNullDouble(value)) return tString();
    char text[512];
    std::snprintf(text, sizeof text, "%0.3lf", value);
    return tString(text);
}

int tSDRAttributeNoteExportFilter::WriteTrailer()
{
    if (!firstPoint_) WriteText("\n");
    return 1;
}

int tSDRAttributeNoteExportFilter::WritePoint(tCodedFileExportFilter* filter, tSurveyPacket* packet)
{
    return static_cast<tSDRAttributeNoteExportFilter*>(filter)->Point(packet);
}

int tSDRAttributeNoteExportFilter::WriteNote(tCodedFileExportFilter* filter, tSurveyPacket* packet)
{
    return static_cast<tSDRAttributeNoteExportFilter*>(filter)->Note(packet);
}

int tSDRAttributeNoteExportFilter::Point(tSurveyPacket* packet)
{
    using attribute_notes::Field;
    if (firstPoint_)
        firstPoint_ = 0;
    else
        WriteText("\n");
    if (!Field(packet, 170, nameField_) || !Field(packet, 69, eastingField_) || !Field(packet, 70, northingField_) ||
        !Field(packet, 71, elevationField_) || !Field(packet, 172, codeField_)) {
        SetFailure(LoadStr(61416));
        return 0;
    }
    tString name, code;
    double north = kNullDouble, east = kNullDouble, elevation = kNullDouble;
    packet->GetField(nameField_, name);
    packet->GetField(northingField_, north);
    packet->GetField(eastingField_, east);
    packet->GetField(elevationField_, elevation);
    packet->GetField(codeField_, code);
    if (name.IsEmpty()) {
        std::int32_t id = 0;
        packet->GetField(0, id);
        name = tString(("=" + std::to_string(id)).c_str());
    }
    using attribute_notes::Display;
    const std::string line = name.str() + "," + FormatValue(Display(70, north)).str() + "," +
                             FormatValue(Display(69, east)).str() + "," + FormatValue(Display(71, elevation)).str() +
                             "," + code.str();
    WriteText(tString(line.c_str()));
    return 1;
}

tString tSDRAttributeNoteExportFilter::NotePieces(const tString& note)
{
    using attribute_notes::TrimLeft;
    using attribute_notes::TrimRight;
    std::string text = note.str();
    std::string out;
    auto piece = [&out](const std::string& name, const std::string& value) { out += "," + name + "," + value; };
    if (text.find(':') == std::string::npos) {
        // Fixed columns: the name in the first 20 characters, the value after them.
        if (text.size() <= 20) return tString();
        std::string name = text.substr(0, 20), value = text.substr(20);
        TrimRight(name);
        TrimRight(value);
        if (name.size() <= 16 && value.size() <= 16 && (name.empty() || name[0] != ' ') &&
            (value.empty() || value[0] != ' '))
            piece(name, value);
        return tString(out.c_str());
    }
    // Name and value pairs: runs of colons count as one.
    std::string rest;
    for (char c : text)
        if (c != ':' || rest.empty() || rest.back() != ':') rest += c;
    TrimLeft(rest);
    while (rest.size() >= 3) {
        std::string name;
        std::size_t colon = rest.find(':');
        if (colon == std::string::npos) {
            rest.clear();
        } else {
            name = rest.substr(0, colon);
            rest.erase(0, colon + 1);
        }
        TrimLeft(rest);
        std::string value;
        colon = rest.find(':');
        if (colon == std::string::npos) {
            value = rest;
            rest.clear();
        } else {
            value = rest.substr(0, colon);
            rest.erase(0, colon + 1);
        }
        TrimLeft(rest);
        TrimRight(name);
        TrimLeft(name);
        TrimRight(value);
        TrimLeft(value);
        if (!name.empty() && !value.empty()) piece(name, value);
    }
    return tString(out.c_str());
}

int tSDRAttributeNoteExportFilter::Note(tSurveyPacket* packet)
{
    using attribute_notes::Field;
    if (firstPoint_) return 1;
    if (noteField_ < 0 && !Field(packet, 168, noteField_)) Field(packet, 176, noteField_);
    if (noteField_ < 0) {
        SetFailure(LoadStr(61416));
        return 0;
    }
    tString text;
    packet->GetField(noteField_, text);
    const tString pieces = NotePieces(text);
    if (!pieces.IsEmpty()) WriteText(pieces);
    return 1;
}
