#pragma once
// Calls of the template editor into the road reports and the road data exchange, and the file
// names it makes from template names. Each entry is empty until its owner fills it; the commands
// that use an empty entry stay disabled.
#include <functional>
#include <string>

struct TTemplateSeams {
    // Writes the report of one template (all templates of the library for an empty name) to the
    // file; false when it cannot be written.
    std::function<bool(const std::string& templateName, const std::string& file)> TemplateReport;
    // Copies a template of the current library into another library under a name.
    std::function<bool(const std::string& templateName, const std::string& library, const std::string& newName)>
        CopyTemplateToLibrary;
    // Copies the library file to its backup file when there is none yet.
    std::function<bool()> BackupTemplateLibrary;
};
TTemplateSeams& TemplateSeams();

// Whether the commands that need an entry are offered.
inline bool TemplateReportAvailable() { return static_cast<bool>(TemplateSeams().TemplateReport); }
inline bool TemplateCopyAvailable() { return static_cast<bool>(TemplateSeams().CopyTemplateToLibrary); }

// A template name as part of a file name: the characters a road name may not hold, the path
// separators and control characters become "_". The template itself keeps its name.
std::string TemplateFileNamePart(const std::string& name);
// The report file of one template in the report folder (ending with a separator):
// "Template-" + name + ".htm"; of every template: "All Templates.htm".
std::string TemplateReportFile(const std::string& reportFolder, const std::string& templateName);
