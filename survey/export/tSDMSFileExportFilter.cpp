#include "survey/export/tSDMSFileExportFilter.h"

#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "survey/export/tDCExportSettings.h"
#include "survey/export/tSDMSAttribWriter.h"
#include "survey/export/tSDRExporter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdarg>
#include <cstdio>

namespace sdms_export {

constexpr unsigned kFilterName = 1760;
constexpr unsigned kDescription = 1023;
constexpr unsigned kProjectName = 50318;
constexpr unsigned kDateTable = 354;
constexpr unsigned kDateField = 423;
constexpr const char* kNull = "-999999";

KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

// One printf-formatted piece appended to the line (a piece holds at most 4095 characters).
void Append(tString& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(tString& line, const char* format, ...)
{
    char piece[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    line += piece;
}

tString Expand(const tString& text)
{
    KodrinClient* client = Client();
    tMacros* macros = client ? client->Macro() : nullptr;
    return macros ? macros->Substitute(text, static_cast<const tSurveyPacket*>(nullptr), 0) : text;
}

// The options file's "Export" value expanded, or the null text when the key is absent.
tString ExportOption(const char* key, const tString* fallback)
{
    tString value;
    if (tProjOptns::Get("Export", key, value)) return Expand(value);
    if (fallback) return Expand(*fallback);
    return tString(kNull);
}

bool Field(tSurveyPacket* packet, int type, int& index)
{
    if (index < 0) tPacketUtility::FindFieldOfType(packet, type, index);
    return index >= 0;
}

} // namespace sdms_export

tSDMSFileExportFilter::tSDMSFileExportFilter()
    : tCodedFileExportFilter(LoadStr(sdms_export::kFilterName), LoadStr(sdms_export::kDescription),
                             LoadStr(sdms_export::kFilterName))
{
    KodrinClient* client = sdms_export::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (query) AddProcess(query->PointTableID(), &tSDMSFileExportFilter::WritePoint);
    if (!HasDataDictionary()) AddProcess(tTableQuery::TableID(-255L), &tSDMSFileExportFilter::WriteNote);
}

tSDMSFileExportFilter::~tSDMSFileExportFilter()
{
    // The exporter writes through the writer: it goes first.
    attribExporter_.reset();
    attribWriter_.reset();
}

std::unique_ptr<tSDMSFileExportFilter> tSDMSFileExportFilter::Create()
{
    return std::make_unique<tSDMSFileExportFilter>();
}

int tSDMSFileExportFilter::WriteHeader()
{
    using namespace sdms_export;
    if (HasDataDictionary()) {
        attribExporter_.reset();
        attribWriter_ = std::make_unique<tSDMSAttribWriter>(this);
        attribExporter_ = std::make_unique<tSDRExporter>(tString(), 0, tString(), tString(), 0, 1, 0, 0, 0,
                                                         attribWriter_.get(), 0);
    }
    // Linux has no short path names: the file's own name and extension.
    tString folder, file;
    tOSFile::Split(OutputFileName(), folder, file);
    tString head;
    Append(head, "PR:%s\n", file.GetString());
    head += "TK:RTO\nAC:PR\n";
    Append(head, "NM:%s\n", std::string(LoadStr(kProjectName)).substr(0, 15).c_str());

    const tDisplaySettings* settings = tDisplaySettings::Global();
    const tLengthUnits units = settings ? settings->CoordinateUnits() : luMeters;
    if (units == luMeters || units == static_cast<tLengthUnits>(9)) {
        head += "UL:M\n";
        exportUnit_ = units;
    } else {
        head += "UL:F\n";
        exportUnit_ = units == static_cast<tLengthUnits>(7) ? units : luInternationalFeet;
    }
    Append(head, "HD:%s\n", kNull);

    KodrinClient* client = Client();
    const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
    tTolvarGeoParameters system;
    if (projection) system = projection->GeoParameters();
    if (projection && system.CoordinateSystemName().str() == "Universal Transverse Mercator")
        head += "CS:UTMCS\n";
    else
        Append(head, "CS:%s\n", kNull);
    const std::string zone = projection ? system.ZoneName().str() : std::string();
    if (zone == "Wisconsin North 4801")
        head += "ZN:4801\n";
    else if (zone == "Wisconsin Central 4802")
        head += "ZN:4802\n";
    else if (zone == "Wisconsin South 4803")
        head += "ZN:4803\n";
    else
        Append(head, "ZN:%s\n", kNull);
    Append(head, "VD:%s\n", kNull);
    const bool orthometric = projection && (system.GeoidMethodID() == tTolvarGeoParameters::gmGrid ||
                                            !system.SiteAdjustmentParameters().IsNullHeightAdjustment());
    head += orthometric ? "HT:ORTHO\n" : "HT:ELLIP\n";
    Append(head, "RE:%s\n", ExportOption("Recorder", nullptr).GetString());
    Append(head, "OB:%s\n", ExportOption("Observer", nullptr).GetString());
    char dateCode[512];
    std::snprintf(dateCode, sizeof dateCode, "[%s.%s]", LoadStr(kDateTable), LoadStr(kDateField));
    const tString fallback(dateCode);
    Append(head, "DT:%s\n", ExportOption("Date", &fallback).GetString());
    WriteText(head);
    return 1;
}

int tSDMSFileExportFilter::WritePoint(tCodedFileExportFilter* filter, tSurveyPacket* packet)
{
    return static_cast<tSDMSFileExportFilter*>(filter)->Point(packet);
}

int tSDMSFileExportFilter::WriteNote(tCodedFileExportFilter* filter, tSurveyPacket* packet)
{
    return static_cast<tSDMSFileExportFilter*>(filter)->Note(packet);
}

int tSDMSFileExportFilter::Point(tSurveyPacket* packet)
{
    using namespace sdms_export;
    const bool first = firstPoint_ != 0;
    tString lines(first ? "AC:OS\n" : "AC:SS\n");
    firstPoint_ = 0;
    if (!Field(packet, 170, nameField_)) {
        SetFailure(LoadStr(61416));
        return 0;
    }
    tString name;
    packet->GetField(nameField_, name);
    std::int32_t recordID = 0;
    packet->GetField(0, recordID);
    if (name.IsEmpty()) Append(name, "=%ld", static_cast<long>(recordID));
    Append(lines, "PN:%s\n", name.GetString());
    if (!AppendCoordinate(packet, first ? "YC:%0.3lf\n" : "YY:%0.3lf\n", lines, 70, northingField_) ||
        !AppendCoordinate(packet, first ? "XC:%0.3lf\n" : "XX:%0.3lf\n", lines, 69, eastingField_) ||
        !AppendCoordinate(packet, first ? "ZC:%0.3lf\n" : "ZZ:%0.3lf\n", lines, 71, elevationField_))
        return 1;
    if (codeField_ < 0 && !Field(packet, 172, codeField_)) Field(packet, 176, codeField_);
    if (codeField_ < 0) {
        SetFailure(LoadStr(61416));
        return 0;
    }
    tString code;
    packet->GetField(codeField_, code);
    if (!code.IsEmpty()) Append(lines, "FE:%s\n", code.GetString());
    if (Field(packet, 171, descriptionField_)) {
        tString description;
        packet->GetField(descriptionField_, description);
        if (!description.IsEmpty()) Append(lines, "PD:%s\n", description.GetString());
    }
    WriteText(lines);
    if (HasDataDictionary()) {
        if (!Field(packet, 10, recordIdField_)) return 0;
        std::int32_t id = 0;
        if (packet->GetField(recordIdField_, id) && attribExporter_) attribExporter_->WriteFeatureAttributes(id, gisMenuType_);
    }
    return 1;
}

int tSDMSFileExportFilter::AppendCoordinate(tSurveyPacket* packet, const char* format, tString& line, int fieldType,
                                            int& field)
{
    using namespace sdms_export;
    if (!Field(packet, fieldType, field)) return 0;
    double value = kNullDouble;
    packet->GetField(field, value);
    if (IsNullDouble(value)) {
        line += tString(std::string(format, 3).c_str()) + kNull + "\n";
        return 1;
    }
    value = Orientated(fieldType, value);
    Append(line, format, tLengthConverter::UnitToUnit(value, luMeters, exportUnit_));
    return 1;
}

int tSDMSFileExportFilter::Note(tSurveyPacket* packet)
{
    if (firstPoint_) return 1;
    if (noteField_ < 0 && !sdms_export::Field(packet, 168, noteField_)) sdms_export::Field(packet, 176, noteField_);
    if (noteField_ < 0) return 0;
    tString text;
    packet->GetField(noteField_, text);
    const std::string s = text.str();
    if (s.size() <= 3 || (s[2] != ':' && s[2] != ' ')) return 1;
    std::string bare;
    for (char c : s)
        if (c != ':') bare += c;
    std::string value = bare.substr(2);
    value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
    WriteText(tString((bare.substr(0, 2) + ":" + value + "\n").c_str()));
    return 1;
}

// ---- the options dialog

void tSDMSFileExportFilter::DoOptionsDlg(unsigned, int)
{
    long stored = 0;
    if (!tAppConfig::Get("General", "GIS Menu Type", stored)) stored = 0;
    tSDMSExportOptionsDialog dialog;
    dialog.menuType = static_cast<int>(stored);
    if (dialog.DoModal() == IDOK) {
        stored = dialog.menuType;
        tAppConfig::Put("General", "GIS Menu Type", stored);
    }
    gisMenuType_ = static_cast<int>(stored);
}

BEGIN_MESSAGE_MAP(tSDMSExportOptionsDialog, tDialog)
    ON_BN_CLICKED(tSDMSExportOptionsDialog::kChooseSystem, OnChooseSystem)
END_MESSAGE_MAP()

tSDMSExportOptionsDialog::tSDMSExportOptionsDialog(CWnd* parent) : tDialog(IDD, parent) {}

INT_PTR tSDMSExportOptionsDialog::DoModal()
{
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

void tSDMSExportOptionsDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kMenuType, menuType);
}

BOOL tSDMSExportOptionsDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    KodrinClient* client = sdms_export::Client();
    if (const tTolvarWorldTransformer* system = client ? client->Projection(-3) : nullptr) {
        const tTolvarWorldTransformer copy(*system);
        if (CWnd* name = GetDlgItem(kSystemName)) name->SetWindowText(ExportCoordinateSystemText(copy).str().c_str());
    }
    return TRUE;
}

void tSDMSExportOptionsDialog::OnChooseSystem()
{
    if (const tTolvarWorldTransformer* chosen = ChooseExportCoordinateSystem(this))
        if (CWnd* name = GetDlgItem(kSystemName)) name->SetWindowText(ExportCoordinateSystemText(*chosen).str().c_str());
}
