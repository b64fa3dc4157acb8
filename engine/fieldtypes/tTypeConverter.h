#pragma once
// The converters of field types over one component converter each: tTypeConverter<T, C> formats
// and parses values of type T through a component of class C, and tEnumTypeConverter<E, C> adds
// the choice lists of enumerations. Reals of the real, angle, latitude and longitude kinds are
// exchanged with dialogs through DDX_BoundedDouble.

#include "engine/comconvert/tCOMConverterAbs.h"
#include "engine/fieldtypes/tTypeConverterBase.h"

#include <memory>
#include <type_traits>

class tCOMAngleConverter;
class tCOMLatitudeConverter;
class tCOMLongitudeConverter;
class tCOMRealConverter;

// The null value of each value type: 0 for whole numbers and enumerations, 1e308 for reals, the
// empty text for texts.
template <class T>
T TypeNullValue()
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(1e308);
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return static_cast<T>(0);
    else
        return T();
}

template <class T>
bool IsTypeNullValue(const T& value)
{
    if constexpr (std::is_floating_point_v<T> || std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return value == TypeNullValue<T>();
    else
        return value.IsEmpty();
}

namespace typeconv_detail {
// The display settings' null text.
tString NullText();
// Prepares the control (PrepareCtrl) and tells whether the exchange saves.
bool Saving(CDataExchange* pDX, int id);
tString ControlText(CDataExchange* pDX, int id);
void SetControlText(CDataExchange* pDX, int id, const tString& text);
// A refused entry: the message (unless flag 0x40) and the failure of the exchange, which does not
// return (unless flag 0x08, when this returns).
void Refuse(CDataExchange* pDX, int flags, const tString& message, unsigned helpId);
tString MessageText(unsigned id);
} // namespace typeconv_detail

// The converters of one value type, whatever their component class.
template <class T>
class tTypedConverterBase : public tTypeConverterBase {
public:
    using tTypeConverterBase::tTypeConverterBase;

    // The component through its family base.
    virtual tCOMConverterAbs<T>* Component() const = 0;
    // A new converter of the same class and field type over a clone of the component.
    virtual tTypedConverterBase* Clone() const = 0;
    // The component's text (the empty text when it gave none) and its answer.
    virtual bool ToString(const T& value, tString& text) const = 0;
    // The display null text (exactly, letter case significant) gives the null value and true;
    // any other text is the component's to read.
    virtual bool FromString(const tString& text, T& value) const = 0;
    // Dialog data exchange. Flags: 0x01 the null value is refused, 0x04 a null real is shown as the
    // empty text (bounded reals), 0x08 a refused entry causes no failure, 0x40 no message box.
    virtual void DDX(CDataExchange* pDX, int id, T& value, int flags) const = 0;
};

// Bounded exchange of a real: the message text shown for every refusal, and the range check
// (both bounds accepted; a null value is not range-checked).
void DDX_BoundedDouble(const tTypedConverterBase<double>& converter, CDataExchange* pDX, int id, double& value,
                       int flags, const tString& message, int rangeCheck, double maximum, double minimum);

// Which component classes are exchanged through DDX_BoundedDouble, with their message and range.
template <class C>
struct tBoundedExchange {
    static constexpr bool bounded = false;
};
template <>
struct tBoundedExchange<tCOMRealConverter> {
    static constexpr bool bounded = true;
    static constexpr unsigned message = 61713;
    static constexpr int range = 0;
    static constexpr double maximum = 0, minimum = 0;
};
template <>
struct tBoundedExchange<tCOMAngleConverter> {
    static constexpr bool bounded = true;
    static constexpr unsigned message = 1221;
    static constexpr int range = 0;
    static constexpr double maximum = 0, minimum = 0;
};
template <>
struct tBoundedExchange<tCOMLatitudeConverter> {
    static constexpr bool bounded = true;
    static constexpr unsigned message = 1219;
    static constexpr int range = 1;
    static constexpr double maximum = 1.5707963267948966, minimum = -1.5707963267948966;
};
template <>
struct tBoundedExchange<tCOMLongitudeConverter> {
    static constexpr bool bounded = true;
    static constexpr unsigned message = 1220;
    static constexpr int range = 1;
    static constexpr double maximum = 3.141592653589793, minimum = -3.141592653589793;
};

// The text refused by the exchange of tTypeConverter.
constexpr unsigned kTypeConverterRefusedMessage = 65033;

template <class T, class C>
class tTypeConverter : public tTypedConverterBase<T> {
public:
    // Takes ownership of the component.
    tTypeConverter(tSurveyFieldTypes type, C* component) : tTypedConverterBase<T>(type), m_component(component) {}
    ~tTypeConverter() override = default;

    // The component; the converter keeps it.
    C* Converter() const { return m_component.get(); }
    tCOMConverterAbs<T>* Component() const override { return m_component.get(); }

    tTypeConverter* Clone() const override
    {
        return new tTypeConverter(this->FieldType(), CloneComponent());
    }

    bool ToString(const T& value, tString& text) const override
    {
        this->AssertValid();
        tString t;
        const bool ok = m_component->ToString(value, t);
        text = t;
        return ok;
    }

    bool FromString(const tString& text, T& value) const override
    {
        if (text == typeconv_detail::NullText()) {
            value = TypeNullValue<T>();
            return true;
        }
        return m_component->FromString(text, value);
    }

    void DDX(CDataExchange* pDX, int id, T& value, int flags) const override
    {
        this->AssertValid();
        if constexpr (std::is_same_v<T, double> && tBoundedExchange<C>::bounded) {
            DDX_BoundedDouble(*this, pDX, id, value, flags,
                              typeconv_detail::MessageText(tBoundedExchange<C>::message), tBoundedExchange<C>::range,
                              tBoundedExchange<C>::maximum, tBoundedExchange<C>::minimum);
        } else {
            ExchangeText(pDX, id, value, flags);
        }
    }

    // The option of the oriented coordinate converters (world coordinates of the system -3 rather
    // than -1); false after every construction and in every clone.
    bool Flag() const { return m_flag; }
    void Flag(bool on) { m_flag = on; }

protected:
    C* CloneComponent() const { return static_cast<C*>(m_component->Clone()); }

    // The exchange through the control's text: an unchanged text keeps the value exactly.
    void ExchangeText(CDataExchange* pDX, int id, T& value, int flags) const
    {
        if (!typeconv_detail::Saving(pDX, id)) {
            tString text;
            this->ToString(value, text);
            typeconv_detail::SetControlText(pDX, id, text);
            return;
        }
        const tString text = typeconv_detail::ControlText(pDX, id);
        T v = value;
        tString shown;
        this->ToString(v, shown);
        const bool required = (flags & 0x01) != 0;
        if (text != shown || (required && IsTypeNullValue(v))) {
            const bool ok = this->FromString(text, v);
            if (!ok || (required && IsTypeNullValue(v)))
                typeconv_detail::Refuse(pDX, flags, typeconv_detail::MessageText(kTypeConverterRefusedMessage),
                                        static_cast<unsigned>(-1));
        }
        value = v;
    }

private:
    std::unique_ptr<C> m_component;
    bool m_flag = false;
};

// The converter of an enumerated field type: its choice lists hold the item texts of the
// component, in item order or sorted.
template <class E, class C>
class tEnumTypeConverter : public tTypeConverter<E, C> {
public:
    tEnumTypeConverter(tSurveyFieldTypes type, C* component) : tTypeConverter<E, C>(type, component) {}
    ~tEnumTypeConverter() override = default;

    tEnumTypeConverter* Clone() const override
    {
        return new tEnumTypeConverter(this->FieldType(), this->CloneComponent());
    }

    void DDU_BuildList(CListBox& list, const tString&, tSurveyPacket*, int sort) const override
    {
        tTypeConverterBase::DDU_AddList(list, Texts(sort));
    }
    void DDU_BuildList(CComboBox& combo, const tString&, tSurveyPacket*, int sort) const override
    {
        tTypeConverterBase::DDU_AddList(combo, Texts(sort));
    }

private:
    tArrayOfStrings Texts(int sort) const
    {
        tArrayOfStrings texts = this->Converter()->Items();
        if (sort)
            texts.Sort(0);
        return texts;
    }
};
