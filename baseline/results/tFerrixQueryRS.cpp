/*
 * Ties three stored queries to plain row structures. Each constructor picks its query by number
 * and points the base class's row_ at its own row, and BindData hands over the address of each
 * field that receives a column. The OpenFor methods supply the parameter values that two of the
 * queries are opened with.
 */
#include "baseline/results/tFerrixQueryRS.h"

tStaticBaselineRS::tStaticBaselineRS() : tQueryRS(static_cast<tApplicationQuery>(3)) { row_ = &row; }

void tStaticBaselineRS::BindData(tBinding& binding)
{
    tStaticBaselineRow& r = row;
    // The addresses must follow the query's column order, five doubles and then six integers. The
    // null pointer ends the list, so a new column goes in front of it.
    BindRow(binding, &r.values[0], &r.values[1], &r.values[2], &r.values[3], &r.values[4], &r.ints[0], &r.ints[1],
            &r.ints[2], &r.ints[3], &r.ints[4], &r.ints[5], static_cast<void*>(nullptr));
}

tKinematicRadialSurveyRS::tKinematicRadialSurveyRS() : tQueryRS(static_cast<tApplicationQuery>(5)) { row_ = &row; }

void tKinematicRadialSurveyRS::BindData(tBinding& binding)
{
    tKinematicRadialSurveyRow& r = row;
    BindRow(binding, &r.pairID, &r.roverFileID, &r.baseFileID, &r.roverSourceReference, &r.baseSourceReference,
            &r.roverKind, &r.baseKind, &r.chainReversed, static_cast<void*>(nullptr));
}

void tKinematicRadialSurveyRS::OpenFor(std::int32_t pointObservationID, std::int32_t kind, std::int32_t otherKind)
{
    // The array order is the order of the query's parameters, and the count passed to OpenQuery
    // must match its length.
    _variant_t values[3] = {_variant_t(long(pointObservationID)), _variant_t(long(kind)), _variant_t(long(otherKind))};
    OpenQuery(nullptr, 3, values);
}

tKinematicVectorInitRS::tKinematicVectorInitRS() : tQueryRS(static_cast<tApplicationQuery>(11)) { row_ = &row; }

void tKinematicVectorInitRS::BindData(tBinding& binding)
{
    tKinematicVectorInitRow& r = row;
    // The names are passed as pointers to whole 256-character arrays, so the pointer type carries
    // the length.
    BindRow(binding, &r.fromName, &r.toName, &r.components[0], &r.components[1], &r.components[2],
            static_cast<void*>(nullptr));
}

void tKinematicVectorInitRS::OpenFor(std::int32_t pairID, std::int32_t fromOccupation, std::int32_t toOccupation)
{
    _variant_t values[3] = {_variant_t(long(pairID)), _variant_t(long(fromOccupation)), _variant_t(long(toOccupation))};
    OpenQuery(nullptr, 3, values);
}
