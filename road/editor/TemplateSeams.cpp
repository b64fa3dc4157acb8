/*
 * Holds the one set of hook entries, built on first use, and turns template names into report file
 * names.
 */
#include "road/editor/TemplateSeams.h"

#include <string_view>

TTemplateSeams& TemplateSeams()
{
    static TTemplateSeams seams;
    return seams;
}

std::string TemplateFileNamePart(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        // Unsigned, so that bytes from 0x80 up are kept and not taken for control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';
    }
    // A name of dots alone would name the folder or its parent.
    if (out.find_first_not_of('.') == std::string::npos) out.assign(out.size(), '_');
    return out;
}

std::string TemplateReportFile(const std::string& reportFolder, const std::string& templateName)
{
    if (templateName.empty()) return reportFolder + "All Templates.htm";
    return reportFolder + "Template-" + TemplateFileNamePart(templateName) + ".htm";
}
