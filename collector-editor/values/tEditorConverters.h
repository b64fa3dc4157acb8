#pragma once
// The editor's members of the value library's converter family: angle converters made from a value
// in degrees or grads with a fixed angle format, the setters of the real converter the display
// formatter uses, and the list of measurement methods the formatter fills from the antenna
// definitions. The grade converters are in tGradeConverters.h, the date and time converter in
// tTimeConverter.h.
#include "coordsys/records/values/tAngleConverter.h"

#include <cstdint>
#include <vector>

namespace hobrin {

enum : std::int16_t {
    kDegreeAngleConverterType = 10,
    kLatitudeAngleConverterType = 11,
    kLongitudeAngleConverterType = 12,
    kGradAngleConverterType = 14,
};

// Signed degrees, minutes and seconds; parsing takes any angle form.
class tDegreeAngleConverter : public vorna::tAngleConverter {
public:
    explicit tDegreeAngleConverter(double degrees = kGeoNull);
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kDegreeAngleConverterType; }
    tConverter* Clone() const override { return new tDegreeAngleConverter(*this); }

protected:
    // Radians of the degrees, the angle format and the any-form flag.
    tDegreeAngleConverter(double degrees, std::int32_t format, bool anyForm);
};

// Latitudes with the north and south letters.
class tLatitudeAngleConverter : public tDegreeAngleConverter {
public:
    explicit tLatitudeAngleConverter(double degrees = kGeoNull);
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kLatitudeAngleConverterType; }
    tConverter* Clone() const override { return new tLatitudeAngleConverter(*this); }
};

// Longitudes with the east and west letters.
class tLongitudeAngleConverter : public tDegreeAngleConverter {
public:
    explicit tLongitudeAngleConverter(double degrees = kGeoNull);
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kLongitudeAngleConverterType; }
    tConverter* Clone() const override { return new tLongitudeAngleConverter(*this); }
};

// Grads; parsing takes any angle form.
class tGradAngleConverter : public vorna::tAngleConverter {
public:
    explicit tGradAngleConverter(double grads = kGeoNull);
    tConverter* IsKindOf(std::int16_t code) override;
    std::int16_t TypeId() const override { return kGradAngleConverterType; }
    tConverter* Clone() const override { return new tGradAngleConverter(*this); }
};

// The decimal places; with fixed decimals on, the fixed count follows (0 for 10000, "as many as
// needed").
void SetDecimals(vorna::tRealConverter& c, std::int32_t n);
// The fixed-decimals flag; when on, the fixed count becomes the decimal places (0 for 10000).
void SetFixed(vorna::tRealConverter& c, bool on);

// Measurement methods by number, with their texts.
class tMethodList {
public:
    struct Entry {
        std::int16_t method = 0;
        tCharString text;
    };
    tMethodList() { Clear(); }
    virtual ~tMethodList() = default;
    // No entries; room for 16.
    virtual void Clear();
    void Add(std::int16_t method, const tCharString& text) { entries_.push_back(Entry{method, text}); }
    std::size_t Count() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    // The text of a method number; empty when the list has none.
    tCharString TextOf(std::int16_t method) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace hobrin
