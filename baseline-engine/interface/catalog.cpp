/*
 * Puts the engine's own records and 16-bit status values between its callers and the Taldrun
 * antenna and Mirfex receiver catalogues. Antenna calls mostly pass straight through, apart from
 * the handling of unknown names and of measurement methods that do not apply. Receiver calls fill
 * a local catalogue structure and convert it into the caller's record, which is zeroed first so
 * that its reserved bytes are defined. Nothing is kept between calls here, so this layer itself
 * asks for no order of calls.
 */
#include "baseline-engine/interface/catalog.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"

#include <cmath>
#include <cstring>
#include <string>

namespace catalog_impl {

constexpr const char* kModule = "catalog";

// Copies at most capacity - 1 characters and always terminates, so a longer text is cut: the
// 22-byte model field holds 21. The capacity must be at least 1, or the subtraction wraps. Bytes
// after the terminator are left alone, which is why toRecord clears the record first.
void copyText(char* to, size_t capacity, const char* from)
{
    const size_t n = strnlen(from, capacity - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

void toRecord(const tMirfexReceiverRecord& from, FerrixReceiverRecord* to)
{
    std::memset(to, 0, sizeof *to);
    to->typeCode = from.typeNumber;
    to->receiverClass = from.receiverClass;
    copyText(to->model, sizeof to->model, from.name);
    copyText(to->maker, sizeof to->maker, from.maker);
}

FerrixNoiseModel toModel(const tMirfexNoiseModel& m) { return FerrixNoiseModel{m.a, m.b, m.c, m.d}; }

} // namespace catalog_impl


std::int16_t antcat_type_of_name(const char* name)
{
    std::int16_t type = -1;
    // The order of the tests keeps a null name away from the catalogue. A negative type counts as
    // unknown even when the call reports success.
    if (!name || TaldrunTypeOfName(name, kTaldrunByNumber, &type) != 0 || type < 0) {
        // The temporary string lives until the end of this statement, so its character pointer is
        // valid only during the log call.
        log_text(LOG_WARNING, (std::string(res_string(639)) + " " + (name ? name : "")).c_str());
        return -1;
    }
    return type;
}

// The catalogue's status is narrowed to 16 bits unchanged, here and in the other pass-through
// calls.
std::int16_t antcat_vertical_height(double measured, double* vertical, std::int16_t antennaType, std::int16_t method)
{
    return static_cast<std::int16_t>(TaldrunVerticalHeight(measured, vertical, antennaType, method));
}

std::int16_t antcat_phase_offset(double offset[3], std::int16_t antennaType, std::int16_t frequency)
{
    return static_cast<std::int16_t>(TaldrunPhaseCentreOffset(offset, antennaType, frequency));
}

std::int16_t antcat_phase_variation(double* variation, double elevation, double azimuth, std::int16_t antennaType,
                                    std::int16_t frequency)
{
    return static_cast<std::int16_t>(TaldrunPhaseCentreVariation(variation, elevation, azimuth, antennaType, frequency));
}

std::int16_t antcat_name_of_type(std::int16_t antennaType, char name[44])
{
    return static_cast<std::int16_t>(TaldrunNameOfType(antennaType, name));
}

std::int16_t antcat_method_offsets(const char* antennaName, std::int16_t* method, double offsets[3])
{
    if (!method || !offsets) {
        trace_error(catalog_impl::kModule, __LINE__);
        return -1;
    }
    const int result = TaldrunMethodOffsets(antennaName, *method, offsets);
    // The second call's status is dropped and 0 is returned, so a caller learns of the replacement
    // only by finding *method changed to 0.
    if (result == kTaldrunMethodDoesNotApply) {
        *method = 0;
        (void)TaldrunMethodOffsets(antennaName, *method, offsets);
        return 0;
    }
    return static_cast<std::int16_t>(result);
}

std::int16_t rcvcat_receiver_of_type(std::int16_t typeCode, FerrixReceiverRecord* record)
{
    if (!record) {
        trace_error(catalog_impl::kModule, __LINE__);
        return -1;
    }
    tMirfexReceiverRecord r;
    const int result = MirfexReceiverOfType(typeCode, &r);
    catalog_impl::toRecord(r, record);
    return static_cast<std::int16_t>(result);
}

std::int16_t rcvcat_current_of_old(std::int16_t oldCode, FerrixReceiverRecord* record)
{
    if (!record) {
        trace_error(catalog_impl::kModule, __LINE__);
        return -1;
    }
    // The catalogue takes this flag beside the code: 1 for the six codes listed, 0 for others such
    // as 3 or 7.
    const int flag = oldCode == 2 || oldCode == 4 || oldCode == 5 || oldCode == 6 || oldCode == 8 || oldCode == 9;
    tMirfexReceiverRecord r;
    const int result = MirfexCurrentOfOld(oldCode, flag, &r);
    catalog_impl::toRecord(r, record);
    return static_cast<std::int16_t>(result);
}

std::int16_t rcvcat_description(std::int16_t typeCode, FerrixReceiverDescription* description)
{
    if (!description) {
        trace_error(catalog_impl::kModule, __LINE__);
        return -1;
    }
    tMirfexReceiverDescription d;
    const int result = MirfexReceiverDescription(typeCode, &d);
    // Clearing first leaves the reserved blocks between the noise models at 0. The models are then
    // assigned by name, because those gaps rule out copying the catalogue's array in one piece.
    std::memset(description, 0, sizeof *description);
    description->receiverCode = d.receiverCode;
    description->typeCode = d.typeCode;
    description->l1P = catalog_impl::toModel(d.noise[mnL1P]);
    description->l1CA = catalog_impl::toModel(d.noise[mnL1CA]);
    description->l1Phase = catalog_impl::toModel(d.noise[mnL1Phase]);
    description->l2P = catalog_impl::toModel(d.noise[mnL2P]);
    description->l2C = catalog_impl::toModel(d.noise[mnL2C]);
    description->l2Phase = catalog_impl::toModel(d.noise[mnL2Phase]);
    description->l2HalfPhase = catalog_impl::toModel(d.noise[mnL2HalfPhase]);
    // A missing noise model is only logged; the description is filled as usual and the status
    // still reaches the caller.
    if (result == kMirfexNoNoiseModel) log_text(LOG_WARNING, res_string(30503));
    return static_cast<std::int16_t>(result);
}

int rcvcat_is_leica(const FerrixReceiverRecord* record)
{
    // A null record gives 0, the same as another maker.
    return record && text_compare_nocase(record->maker, "Leica") == 0 ? 1 : 0;
}

double rcvcat_noise_sigma(const FerrixNoiseModel& model, double elevation)
{
    // With positive b and d, sigma falls towards a as the elevation rises. For a = 1, b = 2, c = 0
    // and d = 0.1 it is 1.74 at 10 degrees and practically 1 at 90.
    return model.a + model.b * std::exp(-(elevation + model.c) * model.d);
}
