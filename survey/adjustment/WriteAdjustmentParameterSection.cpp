#include "survey/adjustment/tAdjustmentPointList.h"

#include "framework/app/tReporterHTML.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/units/tConvert.h"

void WriteAdjustmentParameterSection(tReporterBase* reporter, int mode, long originPoint,
                                     const tTolvarSiteAdjustmentParameters* parameters)
{
    if (!reporter || !parameters || (mode != 0 && mode != 1)) return;
    tString name;
    if (originPoint != 0) {
        tTableQuery query;
        name = query.RecordName(tRecordHandle(query.PointTableID(), originPoint), 1);
    }
    if (name.IsEmpty()) name = "?";

    tMacroCustomization values;
    values.Scope("$Point Adjustment");
    const auto text = [&values](const char* key, const tString& value) { values.Value(key, sftString, value); };
    text("OriginPoint", name);
    if (mode == 1) {
        text("Northing", tConvert::Northing(parameters->PlaneOriginNorthing()));
        text("Easting", tConvert::Easting(parameters->PlaneOriginEasting()));
        text("Rotation", tConvert::Angle(parameters->PlaneRotationAboutOrigin()));
        text("TransNorth", tConvert::Length(parameters->PlaneTranslationNorth()));
        text("TransEast", tConvert::Length(parameters->PlaneTranslationEast()));
        text("ScaleFactor", tConvert::PreciseReal(parameters->PlaneScaleFactor()));
        reporter->OutputSection("CoordTransParameters", &values, nullptr, 1);
    } else {
        text("Northing", tConvert::Northing(parameters->HeightOriginNorthing()));
        text("Easting", tConvert::Easting(parameters->HeightOriginEasting()));
        text("CorrectionConst", tConvert::Length(parameters->HeightHeightAboveOrigin()));
        text("CorrectionNorth", tConvert::PPM(parameters->HeightUnitSlopeNorth(), 0));
        text("CorrectionEast", tConvert::PPM(parameters->HeightUnitSlopeEast(), 0));
        reporter->OutputSection("HeightAdjustParameters", &values, nullptr, 1);
    }
}
