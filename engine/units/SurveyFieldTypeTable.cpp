/*
 * Answers what a survey field type is by looking its number up in one constant array, which is
 * reachable only through the function at the end. A row's position is its type number, and the
 * trailing numbers are mere comments, so a row inserted or removed in the middle shifts the
 * meaning of those after it. A new type goes at the end, together with a higher
 * kSurveyFieldTypeCount. Too many rows do not compile, but too few do: the missing ones at the end
 * are silently filled with zeros.
 */
#include "engine/units/SurveyFieldTypeTable.h"

namespace {

// One row per type, in type order: the row of type t is at index t.
const tSurveyFieldTypeRow kSurveyFieldTypeRows[kSurveyFieldTypeCount] = {
    {0, 0}, // 0
    {kSftStoreBoolean, kSftChoiceList}, // 1
    {kSftStoreBoolean, 0}, // 2
    {kSftStoreBoolean, 0}, // 3
    {kSftStoreBoolean, 0}, // 4
    {kSftStoreByte, 0}, // 5
    {kSftStoreByte, kSftChoiceList}, // 6
    {kSftStoreByte, kSftChoiceList}, // 7
    {kSftStoreShort, 0}, // 8
    {kSftStoreLong, 0}, // 9
    {kSftStoreLong, kSftRecordID}, // 10
    {kSftStoreLong, kSftRecordID | kSftPointID}, // 11
    {kSftStoreLong, kSftRecordID | kSftPointID | kSftOptionalPointID}, // 12
    {kSftStoreLong, kSftRecordID | kSftPointID}, // 13
    {kSftStoreLong, kSftRecordID | kSftPointID}, // 14
    {kSftStoreLong, kSftRecordID | kSftPointID | kSftOptionalPointID}, // 15
    {kSftStoreLong, kSftRecordID | kSftPointID | kSftOptionalPointID}, // 16
    {kSftStoreLong, kSftRecordID}, // 17
    {kSftStoreLong, kSftRecordID}, // 18
    {kSftStoreLong, kSftRecordID | kSftSysRecordID | kSftChoiceList}, // 19
    {kSftStoreLong, kSftRecordID | kSftSysRecordID | kSftChoiceList}, // 20
    {kSftStoreLong, kSftRecordID | kSftSysRecordID | kSftChoiceList}, // 21
    {kSftStoreLong, kSftRecordID | kSftSysRecordID | kSftChoiceList}, // 22
    {kSftStoreLong, kSftRecordID | kSftSysRecordID | kSftChoiceList}, // 23
    {kSftStoreLong, kSftChoiceList}, // 24
    {kSftStoreLong, kSftChoiceList}, // 25
    {kSftStoreLong, kSftChoiceList}, // 26
    {kSftStoreLong, kSftChoiceList}, // 27
    {kSftStoreLong, kSftChoiceList}, // 28
    {kSftStoreLong, kSftChoiceList}, // 29
    {kSftStoreLong, kSftChoiceList}, // 30
    {kSftStoreLong, kSftChoiceList}, // 31
    {kSftStoreLong, kSftChoiceList}, // 32
    {kSftStoreLong, kSftChoiceList}, // 33
    {kSftStoreLong, kSftChoiceList}, // 34
    {kSftStoreLong, 0}, // 35
    {kSftStoreLong, kSftChoiceList}, // 36
    {kSftStoreLong, 0}, // 37
    {kSftStoreLong, 0}, // 38
    {kSftStoreLong, kSftChoiceList}, // 39
    {kSftStoreLong, 0}, // 40
    {kSftStoreLong, 0}, // 41
    {kSftStoreLong, 0}, // 42
    {kSftStoreLong, 0}, // 43
    {kSftStoreLong, kSftChoiceList}, // 44
    {kSftStoreLong, 0}, // 45
    {kSftStoreLong, 0}, // 46
    {kSftStoreLong, 0}, // 47
    {kSftStoreLong, 0}, // 48
    {kSftStoreLong, 0}, // 49
    {kSftStoreLong, 0}, // 50
    {kSftStoreLong, 0}, // 51
    {kSftStoreLong, 0}, // 52
    {kSftStoreLong, 0}, // 53
    {kSftStoreLong, 0}, // 54
    {kSftStoreLong, 0}, // 55
    {kSftStoreLong, 0}, // 56
    {kSftStoreLong, kSftChoiceList}, // 57
    {kSftStoreLong, kSftChoiceList}, // 58
    {kSftStoreLong, 0}, // 59
    {kSftStoreLong, 0}, // 60
    {kSftStoreLong, 0}, // 61
    {kSftStoreLong, 0}, // 62
    {kSftStoreLong, 0}, // 63
    {kSftStoreLong, 0}, // 64
    {kSftStoreLong, 0}, // 65
    {kSftStoreLong, 0}, // 66
    {kSftStoreFloat, 0}, // 67
    {kSftStoreDouble, 0}, // 68
    {kSftStoreDouble, kSftEasting}, // 69
    {kSftStoreDouble, kSftNorthing}, // 70
    {kSftStoreDouble, kSftHeight}, // 71
    {kSftStoreDouble, kSftAngle}, // 72
    {kSftStoreDouble, kSftLength}, // 73
    {kSftStoreDouble, kSftCoordinateDelta}, // 74
    {kSftStoreDouble, kSftElevationDelta}, // 75
    {kSftStoreDouble, kSftElevationDelta}, // 76
    {kSftStoreDouble, kSftGPSTime}, // 77
    {kSftStoreDouble, kSftType78}, // 78
    {kSftStoreDouble, kSftGPSTime}, // 79
    {kSftStoreDouble, kSftGPSTime}, // 80
    {kSftStoreDouble, kSftGPSTime}, // 81
    {kSftStoreDouble, 0}, // 82
    {kSftStoreDouble, 0}, // 83
    {kSftStoreDouble, kSftTimeOfDay}, // 84
    {kSftStoreDouble, 0}, // 85
    {kSftStoreDouble, 0}, // 86
    {kSftStoreDouble, kSftCoordinateDelta}, // 87
    {kSftStoreDouble, kSftCoordinateDelta}, // 88
    {kSftStoreDouble, kSftAzimuth}, // 89
    {kSftStoreDouble, 0}, // 90
    {kSftStoreDouble, 0}, // 91
    {kSftStoreDouble, 0}, // 92
    {kSftStoreDouble, kSftDegreesRotation}, // 93
    {kSftStoreDouble, kSftDegreesRotation}, // 94
    {kSftStoreDouble, 0}, // 95
    {kSftStoreDouble, 0}, // 96
    {kSftStoreDouble, 0}, // 97
    {kSftStoreDouble, 0}, // 98
    {kSftStoreDouble, kSftAzimuth}, // 99
    {kSftStoreDouble, kSftAzimuth}, // 100
    {kSftStoreDouble, kSftAzimuth}, // 101
    {kSftStoreDouble, kSftAzimuth}, // 102
    {kSftStoreDouble, kSftAzimuth}, // 103
    {kSftStoreDouble, kSftGrade}, // 104
    {kSftStoreDouble, kSftGrade}, // 105
    {kSftStoreDouble, kSftType106}, // 106
    {kSftStoreDouble, 0}, // 107
    {kSftStoreDouble, 0}, // 108
    {kSftStoreDouble, 0}, // 109
    {kSftStoreDouble, kSftLength}, // 110
    {kSftStoreDouble, kSftLength}, // 111
    {kSftStoreDouble, kSftLength}, // 112
    {kSftStoreDouble, kSftLength}, // 113
    {kSftStoreDouble, kSftLength}, // 114
    {kSftStoreDouble, kSftLength}, // 115
    {kSftStoreDouble, kSftLength}, // 116
    {kSftStoreDouble, kSftLength}, // 117
    {kSftStoreDouble, kSftLatitude}, // 118
    {kSftStoreDouble, kSftLongitude}, // 119
    {kSftStoreDouble, kSftHeight}, // 120
    {kSftStoreDouble, kSftLatitude}, // 121
    {kSftStoreDouble, kSftLongitude}, // 122
    {kSftStoreDouble, kSftHeight}, // 123
    {kSftStoreDouble, 0}, // 124
    {kSftStoreDouble, kSftScaleFactors}, // 125
    {kSftStoreDouble, kSftScaleFactors}, // 126
    {kSftStoreDouble, kSftScaleFactors}, // 127
    {kSftStoreDouble, kSftAngle}, // 128
    {kSftStoreDouble, kSftAngle}, // 129
    {kSftStoreDouble, kSftScaleFactors}, // 130
    {kSftStoreDouble, kSftScaleFactors}, // 131
    {kSftStoreDouble, kSftScaleFactors}, // 132
    {kSftStoreDouble, kSftDOPAccuracy}, // 133
    {kSftStoreDouble, kSftDOPAccuracy}, // 134
    {kSftStoreDouble, kSftDOPAccuracy}, // 135
    {kSftStoreDouble, kSftDOPAccuracy}, // 136
    {kSftStoreDouble, kSftVCVAccuracy}, // 137
    {kSftStoreDouble, kSftElevationDelta}, // 138
    {kSftStoreDouble, kSftHeight}, // 139
    {kSftStoreDouble, kSftHeight}, // 140
    {kSftStoreDouble, kSftHeight}, // 141
    {kSftStoreDouble, kSftHeight}, // 142
    {kSftStoreDouble, kSftHeight}, // 143
    {kSftStoreDouble, kSftHeight}, // 144
    {kSftStoreDouble, 0}, // 145
    {kSftStoreDouble, 0}, // 146
    {kSftStoreDouble, 0}, // 147
    {kSftStoreDouble, kSftDegreesAngle}, // 148
    {kSftStoreDouble, kSftAngle}, // 149
    {kSftStoreDouble, kSftLength}, // 150
    {kSftStoreDouble, 0}, // 151
    {kSftStoreDouble, 0}, // 152
    {kSftStoreDouble, 0}, // 153
    {kSftStoreDouble, kSftLength}, // 154
    {kSftStoreDouble, kSftLength}, // 155
    {kSftStoreDouble, kSftLength}, // 156
    {kSftStoreDouble, kSftCoordinateDelta}, // 157
    {kSftStoreDouble, kSftCoordinateDelta}, // 158
    {kSftStoreDouble, kSftNorthing}, // 159
    {kSftStoreDouble, kSftEasting}, // 160
    {kSftStoreDouble, kSftNorthing}, // 161
    {kSftStoreDouble, kSftEasting}, // 162
    {kSftStoreDouble, kSftAngle}, // 163
    {kSftStoreDouble, kSftAngle}, // 164
    {kSftStoreDouble, kSftLength}, // 165
    {kSftStoreDouble, kSftLength}, // 166
    {kSftStoreDouble, kSftAngle}, // 167
    {kSftStoreString, 0}, // 168
    {kSftStoreString, 0}, // 169
    {kSftStoreString, kSftRecordName}, // 170
    {kSftStoreString, 0}, // 171
    {kSftStoreString, 0}, // 172
    {kSftStoreString, 0}, // 173
    {kSftStoreString, 0}, // 174
    {kSftStoreString, 0}, // 175
    {kSftStoreString, kSftTextExpression}, // 176
    {kSftStoreString, kSftChoiceList}, // 177
    {kSftStoreString, 0}, // 178
    {kSftStoreString, 0}, // 179
    {kSftStoreString, 0}, // 180
    {kSftStoreString, 0}, // 181
    {kSftStoreString, 0}, // 182
    {kSftStoreString, 0}, // 183
    {kSftStoreString, 0}, // 184
    {kSftStoreBinary, 0}, // 185
    {kSftStoreBinary, 0}, // 186
    {kSftStoreBinary, 0}, // 187
    {kSftStoreBinary, 0}, // 188
    {kSftStoreMemo, 0}, // 189
    {kSftStoreDouble, kSftLength}, // 190
};

} // namespace

// Returns a copy of the row, so callers cannot alter the table. Storage holds a single bit, but
// flags may combine several and must be tested with &, not ==. Type 12 gives storage 0x8 and flags
// 0x2000 | 0x4000 | 0x8000 = 0xE000; type 19 gives 0x2000 | 0x10000 | 0x20000 = 0x32000. A test
// for kSftRecordID therefore also matches the point ids 11 to 16 and the system record ids 19 to
// 23, and kSftOptionalPointID occurs only together with kSftPointID.
tSurveyFieldTypeRow SurveyFieldTypeRow(int type)
{
    // Both ends need the check, since the index is a signed int and reading outside the array is
    // undefined. The accepted range is 0 to 190: -1 and 191 both give an empty row, while 190
    // gives double storage with kSftLength. Type 0 has an empty row of its own, so a storage of 0
    // does not tell a caller whether the number was 0 or out of range.
    if (type < 0 || type >= kSurveyFieldTypeCount)
        return {0, 0};
    // The type is used directly as the index, so no search is involved. The array is built from
    // constants and is ready before any run-time initialisation, which lets other static objects
    // call this while they are being constructed. Callers should ask the row rather than compare
    // type numbers, because related types are not adjacent: kSftLength is on 73, 110 to 117, 150,
    // 154 to 156, 165, 166 and 190, and double storage covers 68 to 167 and then 190. Nor does
    // kSftChoiceList imply a storage kind: it occurs with boolean, byte, long and string.
    return kSurveyFieldTypeRows[type];
}
