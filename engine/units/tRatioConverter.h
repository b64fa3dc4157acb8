#pragma once
// Map and plot scales held as a ratio of two reals (1:500), shown as two numbers joined by ":" or
// as an engineering scale (inches on the map to feet on the ground), and parsed back.

#include "engine/base/tValueTypes.h"
#include "engine/units/tFormatError.h"

class tRatioConverter {
public:
    explicit tRatioConverter(tRatio ratio = tRatio()) : m_ratio(ratio) {}
    virtual ~tRatioConverter() = default;
    virtual tRatioConverter* IsKindOf(unsigned short classId) { return classId == 5 ? this : nullptr; }
    virtual unsigned short ClassID() const { return 5; }

    tRatio Ratio() const { return m_ratio; }
    void Ratio(tRatio ratio) { m_ratio = ratio; }
    int Tag() const { return m_tag; }
    void Tag(int tag) { m_tag = tag; }

protected:
    tRatio m_ratio;
    int m_tag = 0;
};

// Display modes: 0 1:n with whole numbers, 1 n:1 with a whole second number, 2 as held, 3 the
// smaller side made 1.
class tScaleConverter : public tRatioConverter {
public:
    explicit tScaleConverter(tRatio ratio = tRatio(), int mode = 3) : tRatioConverter(ratio), m_mode(mode) {}
    tRatioConverter* IsKindOf(unsigned short classId) override
    {
        return classId == 6 ? this : tRatioConverter::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return 6; }

    // Parses a text into the current ratio; code 0 when accepted, 20 for a number refused, 2 for
    // 0:0 (the ratio unchanged then).
    virtual tFormatError AsString(const tString& text);
    // The current ratio's text; the display settings' null text for the null ratio.
    virtual tString AsString() const;
    // Any ratio's text under the display mode.
    tString ToString(tRatio ratio) const;

    int Mode() const { return m_mode; }
    void Mode(int mode) { m_mode = mode; }

protected:
    // The ratio scaled for display, with the first and the second number's decimal places (-1:
    // those of the real converter).
    tRatio Shown(tRatio ratio, int& firstPlaces, int& secondPlaces) const;
    // The two numbers as texts, each from a private clone of the real converter of field type 68.
    void Numbers(tRatio ratio, tString& first, tString& second) const;
    // Reads the two parts; code 20 when one is refused.
    tFormatError ReadParts(const tString& before, const tString& after, double& first, double& second) const;
    // Reads the two parts into the current ratio, each number divided by its units per metre (1 for
    // plain ratios); a missing first number is 1. Code 20 for a number refused, 2 for 0:0 (the
    // ratio unchanged then).
    tFormatError ReadRatio(const tString& before, const tString& after, double firstPerMetre, double secondPerMetre);

    int m_mode;
};

// Inch-to-feet scales: the texts of fields 1, 2 and 4 of string resource 1416 around the numbers.
class tScaleInchToFeetConverter : public tScaleConverter {
public:
    explicit tScaleInchToFeetConverter(tRatio ratio = tRatio(), int mode = 3) : tScaleConverter(ratio, mode) {}
    tRatioConverter* IsKindOf(unsigned short classId) override
    {
        return classId == 8 ? this : tScaleConverter::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return 8; }

    tFormatError AsString(const tString& text) override;
    tString AsString() const override;
};
