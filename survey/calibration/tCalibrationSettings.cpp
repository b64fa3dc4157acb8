#include "survey/calibration/tCalibrationSettings.h"

#include "engine/base/TempHeap.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoCommands.h"
#include "engine/settings/tUndoManager.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdio>

namespace calibration_settings {

const char* const kSection = "Calibration";
const char* const kSettings = "Settings";
constexpr long kCalibrationStatus = 3;
constexpr long kStaticCursor = 3;
constexpr long kOptimisticLock = 3;
constexpr long kTableDirect = 512;

// A text of the stored form: its separator and line breaks become blanks.
tString StoredText(const tString& text) { return text.ReplaceAnyOf(";\r\n", ' '); }

// Deletes the rows of status 3 of one coordinate table; answers how many.
template <class RS>
long DeleteCalibrationRows(const char* table)
{
    char sql[128];
    std::snprintf(sql, sizeof sql, "SELECT * FROM [%s] WHERE [ObservationStatus]=%li", table, kCalibrationStatus);
    RS rs;
    rs.Open(sql, kStaticCursor, kOptimisticLock, kTableDirect);
    long deleted = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        if (SUCCEEDED(rs.Delete())) ++deleted;
    }
    rs.Close();
    return deleted;
}

} // namespace calibration_settings

namespace calibration_store {

KodrinClient* SurveyClient()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

void RecordUndo(const char* key)
{
    KodrinClient* client = SurveyClient();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    tCommandActionType type = 0;
    if (!undo || !undo->ActionInProgress(type) || !type) return;
    tUndoableCommand* command = new tUndoProjCfgCommand(calibration_settings::kSection, key);
    undo->UserDefinedCommand(command);
    delete command;  // left with the caller when the action does not record commands
}

}  // namespace calibration_store

const char* NoGeoidModelText()
{
    constexpr unsigned kNoGeoidText = 1012;
    CString text;
    if (const tStringTable* engineTexts = tResourceModules::LoadLibrary("kodrin/KodrinRes"))
        if (LoadStringFromDll(engineTexts, kNoGeoidText, text)) return TempHeapCopy(text.GetString(), static_cast<size_t>(text.GetLength()));
    return LoadStr(kNoGeoidText);
}

tCalibrationSettings::tCalibrationSettings() : geoidName(NoGeoidModelText()) {}

int SaveCalibrationSettings(const tCalibrationSettings& s)
{
    using calibration_settings::StoredText;
    calibration_store::RecordUndo(calibration_settings::kSettings);
    tString value;
    value.Format("%i,%i,%i,%i,%i,%i;%s;%s;%s;%s;%s", static_cast<int>(s.option[0]), static_cast<int>(s.option[1]),
                 static_cast<int>(s.option[2]), static_cast<int>(s.option[3]), static_cast<int>(s.option[4]),
                 static_cast<int>(s.option[5]), StoredText(s.scaleFactorText).GetString(),
                 StoredText(s.slopeText).GetString(), StoredText(s.horizontalResidualText).GetString(),
                 StoredText(s.verticalResidualText).GetString(), StoredText(s.geoidName).GetString());
    return tProjCfg::Put(calibration_settings::kSection, calibration_settings::kSettings, value) ? 1 : 0;
}

int LoadCalibrationSettings(tCalibrationSettings& s)
{
    KodrinClient* client = calibration_store::SurveyClient();
    if (const tTolvarWorldTransformer* project = client ? client->TheProjection() : nullptr) {
        const tString geoid = project->GeoParameters().GeoidName();
        if (!geoid.IsEmpty()) s.geoidName = geoid;
    }
    tString value;
    if (!tProjCfg::Get(calibration_settings::kSection, calibration_settings::kSettings, value)) return 0;
    int options[6];
    const int read = std::sscanf(value.GetString(), "%i,%i,%i,%i,%i,%i", &options[0], &options[1], &options[2],
                                 &options[3], &options[4], &options[5]);
    for (int i = 0; i < read && i < 6; ++i) s.option[i] = options[i];
    tString ignoredGeoid;
    PopLastField(value, ignoredGeoid);
    PopLastField(value, s.verticalResidualText);
    PopLastField(value, s.horizontalResidualText);
    PopLastField(value, s.slopeText);
    PopLastField(value, s.scaleFactorText);
    return 1;
}

void ResetSiteCalibration(tString* report)
{
    SaveCalibrationSettings(tCalibrationSettings());
    const long deleted = calibration_settings::DeleteCalibrationRows<tLLCoordinateRS>("LLCoordinate") +
                         calibration_settings::DeleteCalibrationRows<tNECoordinateRS>("NECoordinate");
    if (report) {
        tString line;
        line.Format("Site calibration reset: %li calibration coordinate records deleted.\n", deleted);
        *report += line;
    }
}
