#pragma once
// The printed form of a DC record: a heading and the record's fields as label and value pairs at
// fixed columns, laid out per record number (and, for a few numbers, per format family of the
// file). Lines are built as text and drawn one below the other.
#include "collector-editor/dcfile/tDCRecord.h"

#include <vector>

struct tagPOINT;

namespace hobrin {

class tFieldFormatter;

class tRecordPrinter {
public:
    // keepOrder: paired coordinates in the file's order (the view's coordinate order 0).
    tRecordPrinter(const tFieldFormatter& formatter, int family, bool keepOrder)
        : formatter_(formatter), family_(family), keep_(keepOrder)
    {
    }

    // The lines of a record, in order.
    std::vector<tCharString> Lines(const tDCRecord& record) const;
    // The lines a record of this number takes on the page: every line it prints, and one more for
    // 48, 85 and 100; 0 above 144.
    int PrintLineCount(int recordNumber) const;

    // The layout steps of a record number under a family and field order, in the notation of the
    // layout table ("H8 A(2,3,-) B(2,3;10,10) [C12 V2] E").
    static const char* Layout(int recordNumber, int family, bool keepOrder);

private:
    const tFieldFormatter& formatter_;
    int family_;
    bool keep_;
};

}  // namespace hobrin
