#include "survey/calibration/tCalibrationPointList.h"

#include "engine/base/tString.h"
#include "engine/settings/tProjCfg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace calibration_pointlist {

const char* const kSection = "Calibration";
const char* const kPointList = "Point List";
const char* const kPointCoordinates = "Point Coordinates";

} // namespace calibration_pointlist

int LoadCalibrationPointList(tCalibrationPointEntries& list)
{
    tString stored;
    if (!tProjCfg::Get(calibration_pointlist::kSection, calibration_pointlist::kPointList, stored)) return 0;
    const std::string text = stored.str();
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (c == ',' || c == ';') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(token);
    for (size_t i = 0; i + 2 < tokens.size(); i += 3) {
        tCalibrationPointEntry entry;
        entry.gpsPointId = static_cast<std::int32_t>(std::strtol(tokens[i].c_str(), nullptr, 10));
        entry.controlPointId = static_cast<std::int32_t>(std::strtol(tokens[i + 1].c_str(), nullptr, 10));
        entry.use = static_cast<std::int32_t>(std::strtol(tokens[i + 2].c_str(), nullptr, 10));
        list.push_back(entry);
    }
    return 1;
}

int SaveCalibrationPointList(const tCalibrationPointEntries& list)
{
    std::string text;
    for (const tCalibrationPointEntry& entry : list) {
        char group[64];
        std::snprintf(group, sizeof group, "%i,%i,%i;", static_cast<int>(entry.gpsPointId),
                      static_cast<int>(entry.controlPointId), static_cast<int>(entry.use));
        text += group;
    }
    const int listOk = tProjCfg::Put(calibration_pointlist::kSection, calibration_pointlist::kPointList,
                                     tString(text.c_str()));
    const int coordinatesOk =
        tProjCfg::Put(calibration_pointlist::kSection, calibration_pointlist::kPointCoordinates, tString(""));
    return listOk && coordinatesOk;
}
