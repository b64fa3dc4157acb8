/*
 * Builds the engine's datum record by writing each field at a fixed byte offset. Attaching stores
 * the owner and then fills; the fill without arguments gathers its inputs from the open project
 * and the owner, and hands them to the fill with four arguments, which does all the writing. The
 * folder, the geoid name and the datum name are kept beside the record and change with it on each
 * fill.
 */
#include "adjust/network/tAdjustSettings.h"

#include "adjust/network/tAdjustNetwork.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tConvert.h"

#include <cstring>
#include <string>

namespace adjust_settings {

// A zero-terminated text cut to the field, the rest of the field zero.
void PutText(KT_DatumDefinition& d, std::size_t offset, std::size_t size, const std::string& text)
{
    // Clearing the whole field first removes the tail of a longer text from an earlier fill and
    // supplies the terminating zero.
    std::memset(d.bytes + offset, 0, size);
    // The size must not be zero. With a field of 32 bytes, 31 characters fit whole and a text of
    // 32 loses its last one.
    std::memcpy(d.bytes + offset, text.data(), text.size() < size ? text.size() : size - 1);
}

} // namespace adjust_settings

tAdjustSettings::tAdjustSettings() = default;

bool tAdjustSettings::Attach(tAdjustNetwork* owner)
{
    // The owner must be set before the fill, which reads the mode and the engine folder from it.
    owner_ = owner;
    Fill();
    return true;
}

void tAdjustSettings::Fill()
{
    // Stays at its default values when no project client or no projection is available; the fill
    // still runs.
    tTolvarGeoParameters parameters;
    if (KodrinClient::IsValid())
        if (KodrinClient* client = KodrinClient::InternalClient())
            if (const tTolvarWorldTransformer* projection = client->TheProjection())
                parameters = projection->GeoParameters();
    // Without an owner the mode counts as 1, and no report folder is passed on.
    Fill(parameters, owner_ ? owner_->Mode() : 1, tOSDirectory::CurrentProjectAdjust(),
         owner_ && !owner_->EngineFolder().empty());
}

void tAdjustSettings::Fill(const tTolvarGeoParameters& parameters, int mode, const tString& adjustmentFolder,
                           bool showReports)
{
    using namespace keltor_layout;
    using adjust_settings::PutText;
    adjustmentFolder_ = adjustmentFolder;
    WriteInt(definition_.bytes, 332, 0);
    WriteInt(definition_.bytes, kCoordinateType, 1);
    // In any nonzero mode the project's own ellipsoid is ignored.
    if (mode) {
        WriteDouble(definition_.bytes, kSemiMajorAxis, tConvert::NullAsZero(6378137.0, 0.0));
        WriteDouble(definition_.bytes, kSemiMinorAxis, tConvert::NullAsZero(6356752.3142, 0.0));
        PutText(definition_, kDatumField, kDatumFieldSize, "WGS-84");
        datumName_ = "WGS-84";
    } else {
        const double a = parameters.EllipsoidSemiMajorAxis();
        const double b = parameters.EllipsoidSemiMinorAxis();
        WriteDouble(definition_.bytes, kSemiMajorAxis, IsNullDouble(a) ? 0.0 : a);
        WriteDouble(definition_.bytes, kSemiMinorAxis, IsNullDouble(b) ? 0.0 : b);
        datumName_ = parameters.DatumName();
        // The engine is told only "Local"; the project's real datum name is kept in datumName_.
        PutText(definition_, kDatumField, kDatumFieldSize, "Local");
    }
    PutText(definition_, kCoordinateKind, kTextFieldSize, "Geographic");
    PutText(definition_, kZone, kTextFieldSize, "Zone");
    PutText(definition_, kNetworkName, kNetworkNameSize, "ADJUST");
    PutText(definition_, kLinearUnit, kUnitNameSize, "Meter");
    WriteDouble(definition_.bytes, kLinearFactor, 1.0);
    WriteInt(definition_.bytes, kLinearCode, 109);
    PutText(definition_, kAngularUnit, kUnitNameSize, "Degree");
    WriteDouble(definition_.bytes, kAngularFactor, 1.0);
    WriteInt(definition_.bytes, kAngularCode, 100);
    WriteInt(definition_.bytes, kSubNetworkCount, 1);
    WriteInt(definition_.bytes, 328, 0);
    // Taken in both modes, as HasGeoid depends only on this name being non-empty.
    geoidName_ = parameters.GeoidName();
    SetReportFolder(definition_, showReports ? std::string(adjustmentFolder_.GetString()) : std::string());
}

bool tAdjustSettings::IsCoordinateTypeOne() const
{
    return keltor_layout::ReadInt(definition_.bytes, kCoordinateType) == 1;
}

void tAdjustSettings::OnSystemEvent(tSystemEvent* event)
{
    if (event && event->code == 4 && owner_) owner_->Invalidate();
}
