#include "engine/units/tFieldConverterLibrary.h"

#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMAreaConverter.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "engine/units/SurveyFieldTypeTable.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tRatioConverter.h"

tString fieldcvt_detail::NullText() { return tDisplaySettings::GlobalNullString(); }

namespace {

std::unique_ptr<tFieldConverterLibrary>& FieldConverterLibraryInstance()
{
    static std::unique_ptr<tFieldConverterLibrary> library;
    return library;
}

template <class C>
tRealFieldConverter* PlainReal(tSurveyFieldTypes type)
{
    return new tFamilyFieldConverter<double, tCOMConverterAbs<double>, C>(type, new C());
}

// The plain converter of a real field type, chosen by what the type holds.
tRealFieldConverter* PlainRealConverter(tSurveyFieldTypes type)
{
    const int t = type;
    const std::uint32_t flags = SurveyFieldTypeRow(t).flags;
    if (t == 77 || (t >= 82 && t <= 86) || t == 146 || t == 147)
        return PlainReal<tCOMDateTimeConverter>(type);
    if (t == 109)
        return PlainReal<tCOMAreaConverter>(type);
    if (t == 155)
        return PlainReal<tCOMStationingConverter>(type);
    if (flags & kSftGrade)
        return PlainReal<tCOMGradeConverter>(type);
    if (flags & kSftLatitude)
        return PlainReal<tCOMLatitudeConverter>(type);
    if (flags & kSftLongitude)
        return PlainReal<tCOMLongitudeConverter>(type);
    if (flags & kSftAzimuth)
        return PlainReal<tCOMAzimuthConverter>(type);
    if (flags & kSftAngle)
        return PlainReal<tCOMAngleConverter>(type);
    if (flags & (kSftLength | kSftEasting | kSftNorthing | kSftHeight | kSftCoordinateDelta | kSftElevationDelta))
        return PlainReal<tCOMLengthConverter>(type);
    return PlainReal<tCOMRealConverter>(type);
}

// Texts are shown and read as they are.
class tPlainStringFieldConverter : public tStringFieldConverter {
public:
    explicit tPlainStringFieldConverter(tSurveyFieldTypes type) : tStringFieldConverter(type) {}
    bool ToString(const tString& value, tString& text) const override
    {
        text = value;
        return true;
    }
    bool FromString(const tString& text, tString& value) const override
    {
        value = text;
        return true;
    }
    void* Converter() const override { return nullptr; }
    tPlainStringFieldConverter* Clone() const override { return new tPlainStringFieldConverter(FieldType()); }
};

} // namespace

tFieldConverterLibrary* tFieldConverterLibrary::GetLibrary()
{
    std::unique_ptr<tFieldConverterLibrary>& library = FieldConverterLibraryInstance();
    if (!library)
        library = std::make_unique<tFieldConverterLibrary>();
    return library.get();
}

void tFieldConverterLibrary::Reset() { FieldConverterLibraryInstance().reset(); }

tFieldConverterLibrary::tFieldConverterLibrary() = default;
tFieldConverterLibrary::~tFieldConverterLibrary() = default;

tRealFieldConverter* tFieldConverterLibrary::DoubleCvtr(tSurveyFieldTypes type)
{
    auto it = m_reals.find(type);
    if (it != m_reals.end())
        return it->second.get();
    tRealFieldConverter* plain = PlainRealConverter(type);
    m_reals[type].reset(plain);
    return plain;
}

tLongFieldConverter* tFieldConverterLibrary::LongCvtr(tSurveyFieldTypes type)
{
    auto it = m_longs.find(type);
    if (it != m_longs.end())
        return it->second.get();
    auto* plain = new tFamilyFieldConverter<long, tCOMConverterAbs<long>, tCOMLongConverter>(type, new tCOMLongConverter());
    m_longs[type].reset(plain);
    return plain;
}

tStringFieldConverter* tFieldConverterLibrary::StringCvtr(tSurveyFieldTypes type)
{
    auto it = m_strings.find(type);
    if (it != m_strings.end())
        return it->second.get();
    auto* plain = new tPlainStringFieldConverter(type);
    m_strings[type].reset(plain);
    return plain;
}

void tFieldConverterLibrary::Register(tRealFieldConverter* converter)
{
    if (converter)
        m_reals[converter->FieldType()].reset(converter);
}

void tFieldConverterLibrary::Register(tLongFieldConverter* converter)
{
    if (converter)
        m_longs[converter->FieldType()].reset(converter);
}

void tFieldConverterLibrary::Register(tStringFieldConverter* converter)
{
    if (converter)
        m_strings[converter->FieldType()].reset(converter);
}

bool tFieldConverterLibrary::IsRegistered(tSurveyFieldTypes type) const
{
    return m_reals.count(type) || m_longs.count(type) || m_strings.count(type);
}

tScaleConverter* tFieldConverterLibrary::ScaleCvtr(int which)
{
    if (!m_scale)
        m_scale = std::make_unique<tScaleConverter>(tRatio(), 3);
    if (!m_inchToFeet)
        m_inchToFeet = std::make_unique<tScaleInchToFeetConverter>(tRatio(), 3);
    tDisplaySettings* settings = tDisplaySettings::Global();
    if (which == 0 && settings && settings->ScaleInchToFeet())
        return m_inchToFeet.get();
    return m_scale.get();
}
