#pragma once
// Grades (rise over run: 0.05 is 5 %) shown as a percentage or as a ratio with one side 1, through
// the component's real object. 9.999999e300 and -9.999999e300 mark infinitely steep grades.

#include "engine/comconvert/tCOMRealConverter.h"

constexpr double kSteepUpGrade = 9.999999e300;
constexpr double kSteepDownGrade = -9.999999e300;

class tCOMGradeConverter : public tCOMNumberConverterT<tCOMRealConverterAbs, CORECVTLib::IRealConverter> {
public:
    tCOMGradeConverter();
    ~tCOMGradeConverter() override = default;

    tCOMGradeConverter* Clone() const override;
    tCOMConverterAbs<double>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtGradeConverter ? this : tCOMRealConverterAbs::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtGradeConverter; }

    bool ToString(const double& value, tString& text) const override;
    void PutRealFormat(CORECVTLib::cvtRealFormats format) override;

    virtual bool GetShowUnits() const { return m_showUnits; }
    virtual void PutShowUnits(bool on) { m_showUnits = on; }
    virtual void ShowUnits(bool on) { PutShowUnits(on); }
    // 0 percentage, any other value ratio.
    virtual long GetGradeFormatType() const { return m_formatType; }
    // 0 puts the side equal to 1 first (1:x), any other value last (x:1).
    virtual long GetGradeRatioType() const { return m_ratioType; }
    virtual void PutGradeDisplay(long formatType, long ratioType)
    {
        m_formatType = formatType;
        m_ratioType = ratioType;
    }

private:
    struct NoObject {};
    explicit tCOMGradeConverter(NoObject) {}

    bool m_showUnits = false;
    long m_formatType = 0;
    long m_ratioType = 0;
};
