#include "cad/featurecode/tFCSeams.h"

std::function<bool(tFCProcedure&)>& tFCSeams::CompileBody()
{
    static std::function<bool(tFCProcedure&)> entry;
    return entry;
}
std::function<void(tFCLibrary&)>& tFCSeams::LinkBodies()
{
    static std::function<void(tFCLibrary&)> entry;
    return entry;
}
std::function<int(const tFCProcedure&, const tFCProcedure&)>& tFCSeams::CompareConditions()
{
    static std::function<int(const tFCProcedure&, const tFCProcedure&)> entry;
    return entry;
}
std::function<void(tFCProcedure&, tFCRecord&, tFCProcedureRecords&, tFCArgumentValues&, tMacroCustomization&)>&
tFCSeams::RunBody()
{
    static std::function<void(tFCProcedure&, tFCRecord&, tFCProcedureRecords&, tFCArgumentValues&,
                              tMacroCustomization&)>
        entry;
    return entry;
}
std::function<bool(const tFCProcedure&)>& tFCSeams::SetsIdentity()
{
    static std::function<bool(const tFCProcedure&)> entry;
    return entry;
}
std::function<void(tFCProcedure&, long, tSurveyPacket*)>& tFCSeams::ApplyFieldValues()
{
    static std::function<void(tFCProcedure&, long, tSurveyPacket*)> entry;
    return entry;
}
std::function<tFCGeometryActions*(tFCProcedure&)>& tFCSeams::GeometryActions()
{
    static std::function<tFCGeometryActions*(tFCProcedure&)> entry;
    return entry;
}
std::function<void(tFCProcedure&, tFCRecord&, tFCProcedureRecords&)>& tFCSeams::ApplyEntities()
{
    static std::function<void(tFCProcedure&, tFCRecord&, tFCProcedureRecords&)> entry;
    return entry;
}
std::function<tFCBoundRecords(tFCProcedure&)>& tFCSeams::BoundRecords()
{
    static std::function<tFCBoundRecords(tFCProcedure&)> entry;
    return entry;
}
std::function<void(tFCProcedure&, long)>& tFCSeams::BeginTable()
{
    static std::function<void(tFCProcedure&, long)> entry;
    return entry;
}
std::function<bool(tFCProcedure&, long, long, tSurveyPacket*)>& tFCSeams::BeginPoint()
{
    static std::function<bool(tFCProcedure&, long, long, tSurveyPacket*)> entry;
    return entry;
}
std::function<void(tFCProcedure&)>& tFCSeams::ProcessPoint()
{
    static std::function<void(tFCProcedure&)> entry;
    return entry;
}
void tFCSeams::Reset()
{
    CompileBody() = nullptr;
    LinkBodies() = nullptr;
    CompareConditions() = nullptr;
    RunBody() = nullptr;
    SetsIdentity() = nullptr;
    BeginTable() = nullptr;
    BeginPoint() = nullptr;
    ProcessPoint() = nullptr;
    ApplyFieldValues() = nullptr;
    GeometryActions() = nullptr;
    ApplyEntities() = nullptr;
    BoundRecords() = nullptr;
}
