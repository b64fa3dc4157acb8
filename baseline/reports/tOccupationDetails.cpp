// Occupation details of one end of a processed baseline.
#include "baseline/reports/tOccupationDetails.h"

#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableRS.h"
#include "platform/com/Variant.h"

#include <cstring>
#include <string>

namespace occupation_details {

// Stands for the antenna model when the engine gives none, and for the antenna serial number.
constexpr unsigned kUnknownText = 306;
constexpr unsigned kNoReductionMethod = 50007;
// The height kind of an antenna record whose height needs no method reduction.
constexpr int kHeightAsMeasured = 2;

// The row of a record set by its id; false when there is none.
template <class RS, class Row>
bool ReadRow(long id, Row& row)
{
    // On failure the row is left as it was, so callers pass one that is already initialised.
    if (id == 0) return false;
    RS rs;
    rs.OpenByHandle(id);
    const bool found = rs.GetMatchingData() != 0;
    if (found) row = rs.RowData();
    rs.Close();
    return found;
}

// Makes a text of a fixed-size field. Reading stops at the first zero byte or at size, so a field
// filled to its last byte needs no terminator.
tString Text(const char* bytes, std::size_t size) { return tString(std::string(bytes, strnlen(bytes, size)).c_str()); }

}  // namespace occupation_details

tString tOccupationDetails::FileNamePart(const char* name)
{
    // "C:\data\a.dat" gives "a.dat", while "\a.dat" comes back whole because the loop never looks
    // at the first character. A name ending in a separator gives an empty text, and so does an
    // empty name.
    const std::size_t length = std::strlen(name);
    // From the last character down to the second: a separator in first place is kept.
    for (std::size_t i = length; i > 1; --i) {
        const char c = name[i - 1];
        if (c == '\\' || c == '/' || c == ':') return tString(name + i);
    }
    return tString(name);
}

tOccupationDetails::tOccupationDetails(std::int32_t pointObservationID, const FerrixSolution& solution, int end,
                                       const tString& path)
{
    using namespace occupation_details;
    tPointObsTbl occupation{};
    // Leaves even the antenna model empty here; the text for an unknown model is set only for an
    // occupation that was found.
    if (!ReadRow<tPointObsRS>(pointObservationID, occupation)) return;
    const int station = end == 0 ? 1 : 2;

    ReadReceiver(path, station, occupation.CDBID);

    char file[256];
    std::memset(file, 0, sizeof file);
    if (ferrix_GetReceiverDatFileName(path.GetString(), station, file, sizeof file) == 0) {
        // FileNamePart measures the name with strlen, so the last byte is forced to zero in case
        // the name filled the buffer.
        file[sizeof file - 1] = 0;
        dataFile_ = FileNamePart(file);
    }

    const int number = solution.rowCount > 0 && solution.rows ? solution.rows[0].ordinal : 0;
    ReadOccupation(path, number, solution.kind, end);

    char model[21];
    std::memset(model, 0, sizeof model);
    // The call is given no buffer size, so model must stay large enough for what it writes.
    // Success with an empty name counts as unknown too.
    if (ferrix_GetStationAntennaModel(path.GetString(), number, solution.kind, station, model) == 0 && model[0] != 0)
        antennaModel_ = Text(model, sizeof model);
    else
        antennaModel_ = LoadStr(kUnknownText);
}

void tOccupationDetails::ReadReceiver(const tString& path, int station, std::int32_t cdbID)
{
    using namespace occupation_details;
    std::int16_t code = 0;
    char serial[41];
    std::memset(serial, 0, sizeof serial);
    if (ferrix_GetReceiverInfo(path.GetString(), station, &code, serial, sizeof serial) == 0) {
        tMirfexReceiverRecord receiver;
        // A code the catalogue does not know leaves the type empty but still keeps the serial
        // number. The project's equipment record is not consulted then, so type and serial never
        // come from different sources.
        if (MirfexReceiverOfType(code, &receiver) == 0) receiverType_ = Text(receiver.name, sizeof receiver.name);
        receiverSerial_ = Text(serial, sizeof serial);
        return;
    }
    // No receiver record in the file: the project's equipment record of the observation file.
    tCDBTbl cdb{};
    tGPSEquipmentInfoTbl equipment{};
    // The order is needed: the first lookup supplies the equipment id for the second.
    if (!ReadRow<tCDBRS>(cdbID, cdb) || !ReadRow<tGPSEquipmentInfoRS>(cdb.GPSReceiverEquipmentID, equipment)) return;
    receiverType_ = Text(equipment.ModelName, sizeof equipment.ModelName);
    receiverSerial_ = Text(equipment.SerialName, sizeof equipment.SerialName);
}

void tOccupationDetails::ReadOccupation(const tString& path, int solution, int kind, int end)
{
    using namespace occupation_details;
    char name[21];
    std::memset(name, 0, sizeof name);
    // Only the buffer of the wanted end is passed, and null for what is not asked. On failure the
    // point name, the antenna texts and the heights keep their initial values.
    if (ferrix_GetSolutionOccupationInfo(path.GetString(), solution, kind, end == 0 ? name : nullptr,
                                         end == 0 ? nullptr : name, nullptr, nullptr) != 0)
        return;
    // The station's antenna record of the solution, which the exported reader does not hand out.
    SolutionDetail* detail = ssfdtl_read(path.GetString(), solution, kind ? 0 : 1);
    if (!detail || !detail->vectors || detail->vector_count < 1) {
        ssfdtl_free(detail);
        return;
    }
    // The record is copied out before the detail is freed, since the vectors belong to it. Nothing
    // below may refer to detail.
    const AntennaSetup antenna = end == 0 ? detail->vectors[0].from_antenna : detail->vectors[0].to_antenna;
    ssfdtl_free(detail);
    // Byte 2 of the record is the height kind, byte 3 the measurement method.
    const int heightKind = antenna.height_method;
    const std::int16_t method = antenna.setup_code;

    pointName_ = Text(name, sizeof name);
    tTaldrunAntennaRecord record;
    if (TaldrunAntennaOfType(antenna.antenna_type, &record) == 0) {
        char text[44];
        if (TaldrunAntennaText(&record, 1, text) == 0) antennaType_ = Text(text, sizeof text);
    }
    measuredHeight_ = antenna.height;
    // For this kind the measured height is also the corrected one: 1.5 measured gives 1.5
    // corrected. Other kinds have the vertical height worked out from the antenna type and the
    // method.
    if (heightKind == kHeightAsMeasured) {
        heightMethod_ = LoadStr(kNoReductionMethod);
        correctedHeight_ = measuredHeight_;
    } else {
        tTaldrunMethodRecord methodRecord;
        if (TaldrunMethod(&record, method, &methodRecord) == 0)
            heightMethod_ = Text(methodRecord.name, sizeof methodRecord.name);
        double vertical = 0.0;
        TaldrunVerticalHeight(measuredHeight_, &vertical, antenna.antenna_type, method);
        correctedHeight_ = vertical;
    }
    // No antenna serial number is read from the result file, so the text for unknown is given once
    // the antenna record has been found.
    antennaSerial_ = LoadStr(kUnknownText);
}
