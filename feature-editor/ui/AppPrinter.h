#pragma once
// The printed listing of a library: its feature codes in two entry columns, then its control
// codes in one, each entry a code and its description, word-wrapped, sorted, and printed once when
// repeated. The pages go to the platform's printers (PDF files).
#include "platform/vcl/Classes.h"

#include <set>
#include <string>
#include <vector>

class CDC;
class TFeatureCodeLibrary;

// The order of a sorted string list: letter case ignored, so entries differing only in case are
// one entry.
struct TEntryOrder {
    bool operator()(const std::string& a, const std::string& b) const;
};

class TAppPrinter {
public:
    void AddFeatureCode(const std::string& code, const std::string& description);
    void AddControlCode(const std::string& code, const std::string& description);
    // Prints both sections as one job on the named printer (the default one when empty), into
    // outputFile instead of the printer's port when one is given; raises Exception when the
    // printer cannot be used or a page cannot be written (the job is aborted).
    void Print(const std::string& printerName = std::string(), const std::string& outputFile = std::string());
    // The same on a printer DC the caller has made.
    void PrintOn(CDC& dc);

    // Sorted by their whole text, duplicates ignored; each entry is code, tab, description.
    std::set<std::string, TEntryOrder> FeatureCodeEntries, ControlCodeEntries;
    // The number of pages of the last job.
    int PageCount = 0;
};

// The print command of a whole library: every listed feature code (the reserved ones are not
// listed) by its display text, and every control code. Raises message 23293 when both lists
// are empty and 23294 when no printer is installed, before anything is printed.
void PrintLibraryListing(const TFeatureCodeLibrary& library, const std::string& printerName = std::string());
