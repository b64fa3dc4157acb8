// Procedure match conditions: the first byte picks the operator, the text up to the first line
// feed is the condition's value and the rest the record's code text; the condition is evaluated
// from every position the code text has.
#include "cad/fcprocess/tFCCondition.h"
#include "engine/records/tSurveyPacket.h"
#include "fuzz/FuzzTarget.h"

#include <memory>
#include <string>

SUITE_FUZZ_TARGET(fc_condition)
{
    if (size < 1) return 0;
    const int op = 1 + data[0] % 7;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.find('\n');
    const std::string value = rest.substr(0, split);
    const std::string code = split == std::string::npos ? std::string() : rest.substr(split + 1);

    tSurveyPacketDefn definition;
    definition.AddField("ID", sftRecordID, 4);
    definition.AddField("Code", sftFeatureCode, 255);
    tFCCondition condition;
    if (!condition.SetFromText(1, 1, op, value.c_str(), definition)) return 0;
    std::unique_ptr<tSurveyPacket> packet(definition.Generate());
    packet->SetField(0, std::int32_t{7});
    packet->SetField(1, code.c_str());
    tFCRecord record(1, packet.get());
    tFCConditionList list;
    list.Add(condition);
    // Every start the stored code has, and the two past its end: the field keeps only its first
    // bytes, and a start for each byte of a large input (all of them past the end) made it slow.
    tString stored;
    packet->GetField(1, stored);
    const std::int32_t kept = static_cast<std::int32_t>(stored.GetLength());
    for (std::int32_t from = 0; from <= kept + 1; ++from) {
        tFCMatchPositions positions;
        *positions.PositionOf(1, 7, 1) = from;
        tFCArgumentValues captures;
        const int result = list.Evaluate(record, positions, captures);
        if (result < 0 || result > 2) __builtin_trap();
        const std::int32_t after = positions.At(0).position;
        // A satisfied match never moves the position back.
        if (result == 0 && op == 7 && after != tFCMatchPositions::kUsedUp && after < from) __builtin_trap();
    }
    return 0;
}
