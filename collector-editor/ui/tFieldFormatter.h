#pragma once
// Display and entry of DC record fields: the text a cell shows for a field and the reading of the
// text a user types back into the field's value and state.
#include "collector-editor/dcfile/tDCRecord.h"

#include <memory>

namespace vorna {
class tAngleConverter;
}

namespace hobrin {

class tGradePercentConverter;

class tFieldFormatter {
public:
    // Decimals shown for reals. Angles in degrees (types 2041 to 2044) show as degrees, minutes
    // and seconds with one decimal of seconds; latitudes (2045) and longitudes (2046) with their
    // hemisphere letter and five decimals of seconds.
    explicit tFieldFormatter(int decimals = 3);
    ~tFieldFormatter();
    tFieldFormatter(const tFieldFormatter&) = delete;
    tFieldFormatter& operator=(const tFieldFormatter&) = delete;

    // The text shown for field i: a blank field shows string 40019, grades (2049, 2050) a
    // percentage or the text of their special state, the four main directions of type 2044
    // their names; reals with the decimals of their type.
    tCharString DisplayText(const tDCRecord& record, int i) const;
    // The text offered for editing field i.
    tCharString EditText(const tDCRecord& record, int i) const;
    // The mask of the cell editor for field i: a run of one mask class as long as the field's text
    // width ("N" numbers, "B" the derivation code, "a" any other text; 20 "a" for other types).
    tCharString EditMask(const tDCRecord& record, int i) const;
    // The meaning of a choice field's value (its list's text), or "".
    tCharString ValueMeaning(const tDCRecord& record, int i) const;
    // Reads text into field i; false (the record unchanged) with the reason when it does not read.
    // An empty text makes the field blank. Fixed fields and the record code take no entry.
    bool Enter(tDCRecord& record, int i, const tCharString& text, tCharString& reason) const;

private:
    // The angle converter of an angle type, or null for other types.
    vorna::tAngleConverter* angleConverter(int type) const;

    int decimals_;
    std::unique_ptr<vorna::tAngleConverter> angle_, latitude_, longitude_;
    std::unique_ptr<tGradePercentConverter> grade_;
};

}  // namespace hobrin
