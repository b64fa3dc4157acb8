#pragma once
// The record catalogue of DC files: the fields of every record code per version kind, the value
// lists of the enumerated fields, the derivation codes, the records of a new file and the string
// ids of the records' texts.
#include "collector-editor/dcfile/DCLayout.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace hobrin {

// One field after the record code and the derivation code: a plain field (type and label) or an
// enumerated field (enumIndex >= 0; its type and label come from the enum).
struct tDCFieldSpec {
    int type = 0;
    int label = 0;
    int enumIndex = -1;
};

struct tDCChoiceEntry {
    std::int16_t value = 0;
    std::int32_t textId = 0;
};

// The fields of record number n in version kind k after the first two; false when the kind has
// no such record.
bool CatalogueFields(int kind, int record, std::vector<tDCFieldSpec>& fields);
bool KindHasRecord(int kind, int record);
// Record numbers of a kind in ascending order.
std::vector<int> RecordNumbersOfKind(int kind);

// The label text id of enum e in kind k (0 when unknown) and its value list (first entry is the
// default). Enum 38, the derivation code, depends on the record number only.
int EnumLabel(int e);
std::vector<tDCChoiceEntry> EnumValues(int e, int kind);
std::vector<tDCChoiceEntry> DerivationValues(int record);
// Two code characters packed as a choice value (first character in the low byte) and back.
std::int16_t PackCode2(const char* two);
void UnpackCode2(std::int16_t value, char* two);

// Every derivation code the editor accepts, with its description text id, in table order.
const std::vector<std::pair<tCharString, int>>& DerivationCodeTable();
// The description id of a derivation code (first match), or 0.
int DerivationCodeTextId(const tCharString& code);

// The record numbers of a new file of kind k, in order.
std::vector<int> TemplateRecordNumbers(int kind);

struct tDCRecordTextIds {
    int name = 258;
    int second = 258;
    int third = 258;
};
tDCRecordTextIds RecordTextIds(int record);

}  // namespace hobrin
