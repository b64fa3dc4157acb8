#pragma once
// Field type converters: the converter of one survey field type, wrapping one converter of the
// value converter families, shared by every list, panel, report and dialog that shows the type:
// formatting and parsing with the null text, cloning and reaching the wrapped converter.

#include "engine/base/tString.h"
#include "engine/comconvert/tCOMConverterAbs.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <memory>
#include <type_traits>

// The converter of one field type over values V; Wrapped is the type of the wrapped converter that
// Converter answers.
template <class V, class Wrapped>
class tFieldConverter {
public:
    explicit tFieldConverter(tSurveyFieldTypes type) : m_type(type) {}
    virtual ~tFieldConverter() = default;
    tFieldConverter(const tFieldConverter&) = delete;
    tFieldConverter& operator=(const tFieldConverter&) = delete;

    tSurveyFieldTypes FieldType() const { return m_type; }
    // The wrapped converter's text (the empty text when it gave none) and its answer.
    virtual bool ToString(const V& value, tString& text) const = 0;
    // The display settings' null text gives the null value of the type (1e308 for reals, 0 for
    // integers and enumerations) and true; any other text is the wrapped converter's to read.
    virtual bool FromString(const tString& text, V& value) const = 0;
    // The wrapped converter, owned by this one; null when it is not of the type Wrapped.
    virtual Wrapped* Converter() const = 0;
    // A new converter of the same field type over a clone of the wrapped converter.
    virtual tFieldConverter* Clone() const = 0;

private:
    tSurveyFieldTypes m_type;
};

using tRealFieldConverter = tFieldConverter<double, tCOMConverterAbs<double>>;
using tLongFieldConverter = tFieldConverter<long, tCOMConverterAbs<long>>;
using tStringFieldConverter = tFieldConverter<tString, void>;

namespace fieldcvt_detail {
tString NullText();
}

// A field type converter over a family converter C whose value type CV may differ from V (the
// enumerated converters hold enumerations; field values are longs).
template <class V, class Wrapped, class C, class CV = V>
class tFamilyFieldConverter : public tFieldConverter<V, Wrapped> {
public:
    tFamilyFieldConverter(tSurveyFieldTypes type, C* converter)
        : tFieldConverter<V, Wrapped>(type), m_converter(converter) {}

    bool ToString(const V& value, tString& text) const override
    {
        tString t;
        const bool ok = m_converter->ToString(static_cast<CV>(value), t);
        text = t;
        return ok;
    }
    bool FromString(const tString& text, V& value) const override
    {
        if (text == fieldcvt_detail::NullText()) {
            value = NullValue();
            return true;
        }
        CV v = static_cast<CV>(value);
        const bool ok = m_converter->FromString(text, v);
        value = static_cast<V>(v);
        return ok;
    }
    Wrapped* Converter() const override
    {
        if constexpr (std::is_convertible_v<C*, Wrapped*>)
            return m_converter.get();
        else
            return nullptr;
    }
    tFamilyFieldConverter* Clone() const override
    {
        return new tFamilyFieldConverter(this->FieldType(), static_cast<C*>(m_converter->Clone()));
    }
    C* Family() const { return m_converter.get(); }

private:
    static V NullValue()
    {
        if constexpr (std::is_floating_point_v<V>)
            return 1e308;
        else
            return static_cast<V>(0);
    }
    std::unique_ptr<C> m_converter;
};
