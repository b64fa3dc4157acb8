#pragma once
// Lengths: stored in metres, shown in one of thirteen units, read in any of them with the unit
// abbreviation optional.
#include "coordsys/records/values/tRealConverter.h"

namespace vorna {

// Length unit codes (also the horizontal and vertical units of display settings).
enum tLengthUnits : std::int32_t {
    kMetre = 0,
    kInternationalFoot = 1,
    kInch = 2,
    kYard = 3,
    kKilometre = 4,
    kStatuteMile = 5,
    kNauticalMile = 6,
    kUSSurveyFoot = 7,
    kMillimetre = 8,
    kGermanLegalMetre = 9,
    kChain = 10,
    kLink = 11,
    kCentimetre = 12,
};

class tLengthConverter : public tRealConverter {
public:
    explicit tLengthConverter(double metres = kGeoNull) : tRealConverter(metres) {}
    tLengthConverter(const tLengthConverter&) = default;

    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kLengthConverterType; }
    tConverter* Clone() const override { return new tLengthConverter(*this); }
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override;

    std::int32_t Unit() const { return unit_; }
    void Unit(std::int32_t u) { unit_ = u; }

    // Units per metre for display; 0 for an unknown code.
    static double DisplayFactor(std::int32_t unit);
    // Metres per unit for parsing (the reciprocal of the display factor); 0 for an unknown code.
    static double ParseFactor(std::int32_t unit);
    // The unit whose abbreviation, upper-cased, equals text (m, cm, ft, in, yd, km, mm, Nam, ch, l,
    // mi, nm, USft tried in that order).
    bool MatchUnit(const tWideString& text, std::int32_t& unit) const;
    // The symbols' abbreviation of a unit; empty for an unknown code.
    tWideString UnitText(std::int32_t unit) const;

private:
    std::int32_t unit_ = 0;
};

}  // namespace vorna
