// Library templates as data collector template records.
#include "road/exchange/dc/DcTemplates.h"

#include "road/display/MessageBoxes.h"
#include "road/exchange/dc/DcRecords.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace dcw {

namespace dctemplates_detail {

// Copies only the fields that belong to the element's kind and leaves the rest at their defaults.
// A kind without a case keeps just its number, and TemplateElementToRecords later decides whether
// it is accepted.
TDcTemplateElement FromLibrary(const TemplateElementRecord& r)
{
    TDcTemplateElement e;
    e.kind = r.kind;
    switch (r.kind) {
    case 3:
    case 4:
        // The field constants are 30 higher than the matching index into body, hence the
        // subtraction.
        e.flag1 = r.body[TemplateField::ApplySuper - 30] != 0;
        e.flag2 = r.body[TemplateField::ApplyWidening - 30] != 0;
        e.mode = r.body[TemplateField::Method - 30];
        e.value1 = TemplateDouble(r, TemplateField::LineValue1);
        e.value2 = TemplateDouble(r, TemplateField::LineValue2);
        break;
    case 5: e.name = TruncStr(TemplateText(r, TemplateField::PointName), 16); break;
    case 6: {
        const double cut = TemplateDouble(r, TemplateField::CutSlope);
        // A missing cut slope is remembered as a flag, because the null marker would otherwise
        // pass for a number; the check pass rejects such a side slope.
        e.firstSlopeDefined = cut != RoadNull;
        e.firstSlope = cut;
        // The fill slope as stored (its sign opposite to the one shown): the record writer turns
        // it into the shown slope in percent.
        e.secondSlope = TemplateDouble(r, TemplateField::FillSlope);
        const double w = TemplateDouble(r, TemplateField::DitchWidth);
        // An absent ditch width becomes 0, which passes the width test for version 13.
        e.width = w == RoadNull ? 0 : w;
        e.code = TruncStr(TemplateText(r, TemplateField::BatterCode), 16);
        break;
    }
    default: break;
    }
    return e;
}

// These versions describe a template line by a grade or an offset record, those of ElementVersion
// by one full element record. Versions in neither group, such as 14, get no line record.
bool LineVersion(int v) { return v == 11 || v == 12; }
bool ElementVersion(int v) { return v == 13 || (v >= 18 && v <= 23); }

// Grade in percent: a width of 4 and a height of -0.1 give -2.5. A vertical element has no finite
// grade and gets the signed infinity marker; a width and height both 0 count as upward.
double GradeOf(double w, double h)
{
    if (w != 0)
        return h / w * 100;
    return h >= 0 ? DcInfinity : -DcInfinity;
}

} // namespace dctemplates_detail

// Fails only when the library cursor is not on a template record. A template without elements
// still succeeds with a top count of 0, which WalkTemplateElements then refuses.
bool ReadCurrentTemplate(TDcTemplate& out)
{
    out = TDcTemplate{};
    TemplateElementRecord r{};
    if (!TemplateReadElement(TemplateCursor(), r) || r.kind != 1)
        return false;
    out.name = TemplateRecordName(r);
    if (!TemplateFirstElement(r))
        return true;
    // Copied because the probe for a second top element overwrites r.
    const TemplateElementRecord top = r;
    // The count stops at 2, which stands for more than one; the walk needs only to know whether
    // there is exactly one.
    out.topCount = TemplateNextElement(r) ? 2 : 1;
    // Back on the top element: its sub-elements follow it.
    TemplateFirstElement(r);
    out.elements.push_back(dctemplates_detail::FromLibrary(top));
    while (TemplateNextSubElement(r))
        out.elements.push_back(dctemplates_detail::FromLibrary(r));
    return true;
}

TDcTemplateExportState& DcTemplateExportState()
{
    static TDcTemplateExportState state;
    return state;
}

void ClearConstructionLineConfirmation() { DcTemplateExportState().constructionConfirmed = false; }

// Version 18 keeps the last 8 of the first 16 characters: "MainRoadTemplateLong" is cut to
// "MainRoadTemplate" and then to "Template". The notice appears at the first such cut only, since
// nothing here clears its flag.
std::string FitTemplateName(const std::string& name, int writerVersion)
{
    std::string n = TruncStr(name, 16);
    if (writerVersion == 18 && n.size() > 8) {
        n = KeepRightmost(n, 8);
        if (!DcTemplateExportState().nameCutShown) {
            DcTemplateExportState().nameCutShown = true;
            DQMShowInfo(LoadLangString(DcTemplateNameCutText));
        }
    }
    return n;
}

// Handles one element in either pass. The check pass moves offset and height just as the write
// pass does but adds no record, so both passes see the same positions and reach the same verdict.
bool TemplateElementToRecords(const TDcTemplateElement& e, const TDcTemplateElement& next, bool check, double scale,
                              double& offset, double& height)
{
    using namespace dctemplates_detail;
    const int v = DcTemplateExportState().writerVersion;
    switch (e.kind) {
    case 2:
    case 5: return true;
    case 3:
    case 4: {
        if (e.kind == 4 && !DcTemplateExportState().constructionConfirmed) {
            // Asked at most once per confirmation: the check pass stores the consent, so the write
            // pass and later templates go on without asking until the confirmation is cleared.
            if (MessageDlg(DcConstructionLineQuestion, mtError, mbOKCancel, 0) != mrOk)
                return false;
            DcTemplateExportState().constructionConfirmed = true;
        }
        // A line takes its code from the code element directly after it, which is why the walk
        // passes the next element along.
        const std::string code = next.kind == 5 ? next.name : std::string();
        char f1 = e.flag1 ? '2' : '1', f2 = e.flag2 ? '2' : '1';
        double w = 0, h = 0, grade = 0;
        switch (e.mode) {
        case 0: {
            // The stored grade is a ratio: 0.02 over a width of 5 raises the height by 0.1 and is
            // written as 2 percent. Scale applies to lengths only, never to the grade.
            const double g = e.value1;
            w = e.value2;
            h = g * w;
            offset += w;
            height += h;
            if (check)
                return true;
            if (LineVersion(v))
                AddTemplateGrade("KI", g * 100, w * scale);
            else if (ElementVersion(v))
                AddTemplateElement("KI", f1, f2, code, g * 100, w * scale, h * scale, offset * scale, height * scale);
            return true;
        }
        case 1:
            w = e.value1;
            h = e.value2;
            offset += w;
            height += h;
            break;
        case 2:
            // An end point is absolute, so width and height come from the running position before
            // it is replaced. From (4, -0.1) to (6, -0.15) they are 2 and -0.05, a grade of -2.5.
            w = e.value1 - offset;
            h = e.value2 - height;
            offset = e.value1;
            height = e.value2;
            f1 = f2 = '1';
            break;
        default: return false;
        }
        grade = GradeOf(w, h);
        if (check)
            return true;
        if (LineVersion(v))
            AddTemplateOffset("KI", offset * scale, height * scale);
        else if (ElementVersion(v))
            AddTemplateElement("KI", f1, f2, code, grade, w * scale, h * scale, offset * scale, height * scale);
        return true;
    }
    case 6:
        if (!e.firstSlopeDefined)
            return false;
        // Version 13 refuses a side slope with a ditch width; the tolerance lets a width of
        // practically zero pass.
        if (v == 13 && e.width > 0.001) {
            RoadError(119, std::string());
            return false;
        }
        if (!check) {
            AddSideSlope("KI", e.firstSlope * 100, e.secondSlope * -100);
            SetSideSlopeWidth(e.width * scale);
            SetSideSlopeCode(e.code);
        }
        return true;
    default: return false;
    }
}

// Requires exactly one top element, placed first, and at least one line or side slope, so a
// template of code elements alone is refused. Offset and height start from 0 in each pass.
bool WalkTemplateElements(const TDcTemplate& t, bool check, double scale)
{
    if (t.topCount != 1 || t.elements.empty() || t.elements.front().kind != 2)
        return false;
    double offset = 0, height = 0;
    bool handled = false;
    TDcTemplateElement last;
    // Stands in as the successor of the final element; as it is not a code element, a line at the
    // end gets an empty code.
    last.kind = 3;
    for (std::size_t i = 0; i < t.elements.size(); ++i) {
        const TDcTemplateElement& e = t.elements[i];
        const TDcTemplateElement& next = i + 1 < t.elements.size() ? t.elements[i + 1] : last;
        if (!TemplateElementToRecords(e, next, check, scale, offset, height))
            return false;
        handled = handled || e.kind == 3 || e.kind == 4 || e.kind == 6;
    }
    return handled;
}

bool ExportTemplateToDc(const TDcTemplate& t, double scale)
{
    // The whole template is checked before StartTemplate, so a template that cannot be exported
    // leaves no partial records in the file.
    if (!WalkTemplateElements(t, true, scale)) {
        RoadError(103, t.name);
        return false;
    }
    const int v = DcTemplateExportState().writerVersion;
    if (v == 11 || v == 12)
        StartTemplate("KI", t.name);
    else if (v == 13 || (v >= 18 && v <= 23))
        StartTemplate("KI", FitTemplateName(t.name, v));
    return WalkTemplateElements(t, false, scale);
}

bool ExportTemplateToDc(double scale)
{
    TDcTemplate t;
    if (!ReadCurrentTemplate(t)) {
        // The name is empty because no template record could be read to supply one.
        RoadError(103, std::string());
        return false;
    }
    return ExportTemplateToDc(t, scale);
}

} // namespace dcw
