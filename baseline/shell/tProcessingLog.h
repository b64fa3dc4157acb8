#pragma once
// The errors and warnings of one processing run, written at the run's end as one HTML page from
// the template "GPSProcessingLog.html" (errors first, then warnings, each in arrival order) and
// offered to the user by the desktop's log display mode.
#include "engine/base/tString.h"

#include <vector>

struct tProcessingLogItem {
    tString text;
    // The [Point Obs Pair] row the message concerns; 0 or less for none.
    long pairID = 0;
};

class tProcessingLog {
public:
    tProcessingLog() = default;
    virtual ~tProcessingLog();

    void AddError(const tString& text, long pairID) { errors_.push_back({text, pairID}); }
    void AddWarning(const tString& text, long pairID) { warnings_.push_back({text, pairID}); }
    bool HasMessages() const { return !errors_.empty() || !warnings_.empty(); }
    const std::vector<tProcessingLogItem>& Errors() const { return errors_; }
    const std::vector<tProcessingLogItem>& Warnings() const { return warnings_; }

    // Writes the page in report location 8; nonzero when it was saved. Afterwards File() is its
    // path.
    int Write();
    // Shows the written page when there are messages, by the desktop's log display mode: 0 and 3
    // show it, 1 and 4 ask first (text 5135), 2 and any other mode do not. Nonzero when shown.
    int Offer();
    const tString& File() const { return title_; }

    // The desktop's log display mode 0 to 4: the project setting "Error Log Display Mode" of
    // "General" (4 when it is not set).
    static int DesktopLogDisplayMode();

    static constexpr unsigned kTitleText = 2187;
    static constexpr unsigned kQuestionText = 5135;
    static constexpr int kLocation = 8;

private:
    void OutputItems(class tReporterBase& reporter, const std::vector<tProcessingLogItem>& items, const char* header,
                     const char* line, const char* footer);

    tString title_;
    std::vector<tProcessingLogItem> errors_;
    std::vector<tProcessingLogItem> warnings_;
};
