#pragma once
// The template library's printable listing (one template, or every template of the current
// library) as an HTML report, the copy of a template into another library through a template
// file, and the one backup of a library file kept before an import.
#include "road/roaddata/RoadRecords.h"

#include <cstdio>
#include <string>

inline constexpr unsigned TemplateLibraryReportTitleText = 23188, TemplateReportTitleText = 23190;
inline constexpr unsigned TemplateLibraryLineText = 23189;

// The state of the last listing.
struct TTemplateReportState {
    int level = 1;               // nesting level of the element being written
    bool wholeLibrary = false;   // the last listing covered the whole library
    std::string templateName;    // of a one-template listing (at most 20 characters)
    // The library display shows design point elements by their codes only.
    bool codesOnly = false;
};
TTemplateReportState& TemplateReportState();

// Writes the listing of the named template of the current library, or of the whole library for
// an empty name, into the file: written under a temporary name and renamed into place. False
// when the file could not be written (nothing then takes its name). A template the library does
// not hold gives the head, the library line and the foot only.
bool WriteTemplateReport(const std::string& templateName, const std::string& fileName);
// The parts of the listing, for the current library's cursors.
void ReportTemplate(std::FILE* file, const std::string& templateName);
void ReportElementTree(std::FILE* file, std::int32_t element);
void ReportElementLines(std::FILE* file, const TemplateElementRecord& element);

// The template file of a template: the folder (ending with "/"), the name without spaces and
// dots cut to 8 characters, ".tem".
std::string TemplateFileName(const std::string& folder, const std::string& templateName);
// Copies the template of the current library into the target library under the new name (cut
// to 20) through a template file in the project's temporary folder, which is removed afterwards.
// When the target cannot take it, the library to return to becomes current again.
bool CopyTemplateToFile(const std::string& templateName, const std::string& newName,
                        const std::string& returnLibrary, const std::string& targetLibrary);
// Before a template import: copies the current library file to its ".bak" when no backup can be
// found; an existing backup is never replaced. True when a backup is there afterwards.
bool BackupTemplateLibrary();

// Fills the template editor's seams with these.
void InstallTemplateReportSeams();
