/*
 * Converts the road surface file into a terrain model for field software. The file exports and the
 * device callback all go through WriteTerrainModel, which loads the surface, renames it and saves
 * it as CTM or converts it to TDS form. For a device, the bridge calls SaveAs on the callback,
 * which keeps the path it wrote so that the file can be deleted after the transfer. Standard
 * exceptions end as a failure result.
 */
#include "road/exchange/RoadTinExport.h"

#include "road/display/CorvaneTINModel.h"
#include "road/display/StationData.h"
#include "road/exchange/TDSDTM.h"
#include "road/shell/units/RoadFormat.h"

#include <filesystem>

namespace {

bool WriteTerrainModel(const std::string& surfaceFile, const std::string& target, const std::string& name, bool dtm,
                       int unit)
{
    try {
        TCorvaneTINModel model;
        model.LoadFromFile(surfaceFile);
        model.Name = name;
        if (!dtm) {
            model.SaveToFile(target, true, 0.00001, 0.00001);
            return true;
        }
        TTDSDTM_TINModel tds;
        // Only the TDS form is converted to the chosen unit; the CTM branch above never reads it.
        if (!CTMToTDSModel(model, tds, static_cast<double>(DistanceUnitFactor(unit)))) return false;
        tds.SaveToFile(target);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool ExportRoadTinToCTMFile(const std::string& surfaceFile, const std::string& chosenFile)
{
    return WriteTerrainModel(surfaceFile, chosenFile, std::filesystem::path(chosenFile).stem().string(), false, 1);
}

bool ExportRoadTinToTDSFile(const std::string& surfaceFile, const std::string& chosenFile, int distanceUnit)
{
    return WriteTerrainModel(surfaceFile, chosenFile, std::filesystem::path(chosenFile).stem().string(), true,
                             distanceUnit);
}

HRESULT TRoadTinSaveAs::SaveAs(const std::string& jobName, const std::string& fileTypeText, long, long,
                               TDeviceList& files)
{
    try {
        const std::string path = GetTempDir() + jobName + "." + fileTypeText;
        if (!WriteTerrainModel(surfaceFile_, path, jobName, dtm_, unit_)) return E_ABORT;
        written_ = path;
        files = MakeFileList({path});
        return S_OK;
    } catch (const std::exception&) {
        return E_ABORT;
    }
}

bool ExportRoadTinToDevice(const std::string& surfaceFile, const std::string& kind, const std::string& roadName,
                           int distanceUnit)
{
    TRoadTinSaveAs* callback = new TRoadTinSaveAs(surfaceFile, kind == "DTM", distanceUnit);
    // This reference keeps the callback alive after the transfer, because Written() is still read
    // below; Release must stay last.
    callback->AddRef();
    bool ok = true;
    try {
        (void)DeviceSaveFiles(kind, roadName, 0, callback);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!callback->Written().empty()) {
        std::error_code ec;
        std::filesystem::remove(callback->Written(), ec);
    }
    callback->Release();
    return ok;
}
