#include "survey/calibration/tCalibrationSettings.h"

#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoCommands.h"
#include "engine/settings/tUndoManager.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdio>

namespace calibration_settings {

const char* const kSection = "Calibration";
const char* const kSettings = "Settings";
constexpr unsigned kNoGeoidText = 1012;
constexpr long kCalibrationStatus = 3;
constexpr long kStaticCursor = 3;
constexpr long kOptimisticLock = 3;
constexpr long kTableDirect = 512;

KodrinClient* SurveyClient()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// Records the key's present value for undo when an undoable action is open.
void RecordUndo(const char* key)
{
    KodrinClient* client = SurveyClient();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    tCommandActionType type = 0;
    if (!undo || !undo->ActionInProgress(type) || !type) return;
    tUndoableCommand* command = new tUndoProjCfgCommand(kSection, key);
    undo->UserDefinedCommand(command);
    delete command;  // left with the caller when the action does not record commands
}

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

tCalibrationSettings::tCalibrationSettings() : geoidName(LoadStr(calibration_settings::kNoGeoidText)) {}

int SaveCalibrationSettings(const tCalibrationSettings& s)
{
    calibration_settings::RecordUndo(calibration_settings::kSettings);
    tString value;
    value.Format("%i,%i,%i,%i,%i,%i;%s;%s;%s;%s;%s", static_cast<int>(s.option[0]), static_cast<int>(s.option[1]),
                 static_cast<int>(s.option[2]), static_cast<int>(s.option[3]), static_cast<int>(s.option[4]),
                 static_cast<int>(s.option[5]), s.scaleFactorText.GetString(), s.slopeText.GetString(),
                 s.horizontalResidualText.GetString(), s.verticalResidualText.GetString(), s.geoidName.GetString());
    tProjCfg::Put(calibration_settings::kSection, calibration_settings::kSettings, value);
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
