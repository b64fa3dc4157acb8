#pragma once
// The conversion of one library template into data collector template records: the check and
// write passes over its elements, the element forms by writer version, the name fitted to the
// version and the construction line question.
#include <string>
#include <vector>

namespace dcw {

inline constexpr unsigned DcTemplateNameCutText = 22828;
inline constexpr const char* DcConstructionLineQuestion =
    "Construction line elements are not supported in this version of the DC file.\r\n"
    "Select OK to output all construction line elements as design line elements.";

// One element of a template as the conversion reads it.
struct TDcTemplateElement {
    int kind = 0;  // 2 top, 3 design line, 4 construction line, 5 code element, 6 side slope
    bool flag1 = false, flag2 = false;
    int mode = 0;  // 0 grade and width, 1 width and height difference, 2 end point
    double value1 = 0, value2 = 0;
    std::string name;  // a code element's name
    bool firstSlopeDefined = false;
    double firstSlope = 0, secondSlope = 0, width = 0;
    std::string code;
};

// The template as the conversion sees it: its name, how many top elements it has, and the top
// element followed by its sub-elements in order.
struct TDcTemplate {
    std::string name;
    int topCount = 0;
    std::vector<TDcTemplateElement> elements;
};

// The current template of the library (made current by the caller) read for the conversion.
bool ReadCurrentTemplate(TDcTemplate& out);

// The writer version index of the running export and the state of one export.
struct TDcTemplateExportState {
    int writerVersion = 0;
    bool constructionConfirmed = false;
    bool nameCutShown = false;  // once per program run
};
TDcTemplateExportState& DcTemplateExportState();
// The road export clears the confirmation before its template pass.
void ClearConstructionLineConfirmation();

std::string FitTemplateName(const std::string& name, int writerVersion);
bool TemplateElementToRecords(const TDcTemplateElement& element, const TDcTemplateElement& lookAhead, bool check,
                              double scale, double& offset, double& height);
bool WalkTemplateElements(const TDcTemplate& t, bool check, double scale);
// The current library template written; false (road error 103) when it cannot be exported.
bool ExportTemplateToDc(double scale);
bool ExportTemplateToDc(const TDcTemplate& t, double scale);

} // namespace dcw
