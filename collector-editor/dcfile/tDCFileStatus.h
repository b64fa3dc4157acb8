#pragma once
// The result of every DC file operation: a problem kind (0 none), whether it is a failure, and
// the text that goes with it (the line or field text that failed, a file name).
#include "collector-editor/dcfile/DCLayout.h"

namespace hobrin {

enum tDCStatusKind : int {
    kDCStatusNone = 0,
    kDCStatusHeader = 1,     // the header names no known version
    kDCStatusEnd = 2,        // reading past the last line
    kDCStatusUnknownRecord = 4,
    kDCStatusBadField = 5,
    kDCStatusOpen = 6,       // a file cannot be opened
    kDCStatusNotWriting = 7,
    kDCStatusNoVersion = 8,
    kDCStatusEmpty = 9,
    kDCStatusWrite = 10,     // writing, closing or renaming the saved file failed
};

class tDCFileStatus {
public:
    tDCFileStatus() = default;
    tDCFileStatus(int kind, tCharString detail) : kind_(kind), isError_(1), detail_(std::move(detail)) {}
    virtual ~tDCFileStatus() = default;

    int Kind() const { return kind_; }
    bool Failed() const { return isError_ != 0; }
    const tCharString& Detail() const { return detail_; }
    // The string id of the kind's message (258 + kind for kinds 1 to 10), or 0.
    int MessageId() const { return kind_ >= 1 && kind_ <= 10 ? 258 + kind_ : 0; }

private:
    int kind_ = 0;
    int isError_ = 0;
    tCharString detail_;
};

}  // namespace hobrin
