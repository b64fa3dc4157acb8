/*
 * Turns a grade into text by dealing with the special values first (null, the two steep marks,
 * zero) and then writing the rest as a percentage or a ratio. The digits come from the component's
 * real object. The percent sign, the colon and the side equal to 1 are added here, steered by
 * three plain members that Clone has to carry over.
 */
#include "engine/comconvert/tCOMGradeConverter.h"

#include <cmath>

tCOMGradeConverter::tCOMGradeConverter()
{
    CreateComponent("Real");
}

tCOMGradeConverter* tCOMGradeConverter::Clone() const
{
    auto* copy = new tCOMGradeConverter(NoObject{});
    CloneComponentInto(*copy);
    // These three members live outside the component, so they are copied by hand; a display member
    // added to the class needs a line here too.
    copy->m_showUnits = m_showUnits;
    copy->m_formatType = m_formatType;
    copy->m_ratioType = m_ratioType;
    return copy;
}

void tCOMGradeConverter::PutRealFormat(CORECVTLib::cvtRealFormats format)
{
    comcvt::Put(m_obj, &CORECVTLib::IRealConverter::put_RealFormat, static_cast<LONG>(format));
}

bool tCOMGradeConverter::ToString(const double& value, tString& text) const
{
    if (value == kNullDouble) {
        text = comcvt::NullText();
        return true;
    }
    // Tested before the format type, so a steep grade reads as a ratio even in percentage display.
    if (value == kSteepUpGrade) {
        text = m_ratioType == 0 ? "1:0" : "0:1";
        return true;
    }
    if (value == kSteepDownGrade) {
        text = m_ratioType == 0 ? "-1:0" : "0:-1";
        return true;
    }
    auto format = [this](double v) {
        BSTR b = nullptr;
        comcvt::Check(comcvt::Need(m_obj)->Format(v, &b));
        return comcvt::TakeText(b);
    };
    // Zero has to leave before the ratio branch, which divides by the value; it is shown as a
    // plain number in both displays.
    if (value == 0.0) {
        // A component error here reaches the caller.
        tString zero = format(0.0);
        if (m_showUnits)
            zero += "%";
        text = zero;
        return true;
    }
    try {
        if (m_formatType == 0) {
            tString percent = format(value * 100.0);
            if (m_showUnits)
                percent += "%";
            text = percent;
            return true;
        }
        // The sign goes on the 1 and the run stays positive: -0.05 with ratio type 0 gives -1, a
        // colon and the formatted 20.
        const tString run = format(1.0 / std::fabs(value));
        const tString one = value < 0 ? "-1" : "1";
        text = m_ratioType == 0 ? one + ":" + run : run + ":" + one;
        return true;
    } catch (...) {
        // Each branch assigns text last, so after a failed format it still holds what the caller
        // passed in.
        return false;
    }
}
