#pragma once
// Enumerated converters: the values of one enumeration shown by the texts of their items, through
// the converter component's enumeration object. The converter keeps the item texts in the order
// they were added, for choice lists.

#include "engine/comconvert/tCOMConverterT.h"

template <class E>
class tCOMEnumConverter : public tCOMConverterAbs<E> {
public:
    tCOMEnumConverter() = default;
    // A copy holds a clone of the source's component object (none when the source has none or
    // cloning fails; nothing is raised). Its item text list starts empty: a copy formats and
    // parses like its source, and choice lists are filled from the converter that made the items.
    tCOMEnumConverter(const tCOMEnumConverter& source) : tCOMConverterAbs<E>(source)
    {
        try {
            CORECVTLib::IEnumConverter* raw = nullptr;
            comcvt::Check(comcvt::Need(source.m_obj)->Clone(&raw));
            m_obj.Attach(raw);
        } catch (const _com_error&) {
        }
    }
    tCOMEnumConverter& operator=(const tCOMEnumConverter&) = delete;
    ~tCOMEnumConverter() override = default;

    tCOMEnumConverter* Clone() const override { return new tCOMEnumConverter(*this); }
    tCOMConverterAbs<E>* IsKindOf(unsigned short classId) override
    {
        return classId == kCvtEnumConverter ? this : tCOMConverterAbs<E>::IsKindOf(classId);
    }
    unsigned short ClassID() const override { return kCvtEnumConverter; }

    // Component failures (E_POINTER without a component object) reach the caller.
    bool LoadRegionalSettings(long locale) override
    {
        LONG status = 0;
        comcvt::Check(comcvt::Need(m_obj)->LoadRegionalSettings(static_cast<LCID>(locale), &status));
        return status >= 0;
    }
    // Any failure: false, the text unchanged.
    bool ToString(const E& value, tString& text) const override
    {
        try {
            BSTR b = nullptr;
            comcvt::Check(comcvt::Need(m_obj)->Format(static_cast<LONG>(value), &b));
            text = comcvt::TakeText(b);
            return true;
        } catch (...) {
            return false;
        }
    }
    // An empty text or the display settings' null text is 0; failures reach the caller.
    bool FromString(const tString& text, E& value) const override
    {
        if (text.IsEmpty() || text == comcvt::NullText()) {
            value = static_cast<E>(0);
            return true;
        }
        _bstr_t b = comcvt::ToBstr(text);
        CORECVTLib::IEnumConverter* obj = comcvt::Need(m_obj);
        LONG v = 0;
        VARIANT_BOOL ok = 0;
        comcvt::Check(obj->Parse(b.GetBSTR(), &v, &ok));
        value = static_cast<E>(v);
        return ok != 0;
    }
    bool GetLenientParsing() const override
    {
        VARIANT_BOOL on = 0;
        comcvt::Check(comcvt::Need(m_obj)->get_LenientParsing(&on));
        return on != 0;
    }
    void PutLenientParsing(bool on) override { comcvt::Check(comcvt::Need(m_obj)->put_LenientParsing(on ? 1 : 0)); }

    virtual tString AsString(E value) const
    {
        tString text;
        ToString(value, text);
        return text;
    }
    virtual E AsValue(tString text) const
    {
        E value = static_cast<E>(0);
        FromString(text, value);
        return value;
    }
    virtual tArrayOfStrings Items() const { return m_items; }
    // The text joins the item list first; then the component gets the item (failures reach the
    // caller, the text staying in the list).
    virtual void Add(E value, tString text)
    {
        m_items.Add(text);
        _bstr_t b = comcvt::ToBstr(text);
        if (!text.IsEmpty() && !b.GetBSTR())
            _com_issue_error(E_OUTOFMEMORY);
        LONG status = 0;
        comcvt::Check(comcvt::Need(m_obj)->Add(static_cast<LONG>(value), b.GetBSTR(), &status));
    }
    // The component's status; the text stays in the item list.
    virtual long Remove(E value)
    {
        LONG status = 0;
        comcvt::Check(comcvt::Need(m_obj)->Remove(static_cast<LONG>(value), &status));
        return status;
    }

    bool HasComponent() const { return static_cast<bool>(m_obj); }

protected:
    // Creates the component object, E_POINTER when it cannot be created, and switches lenient
    // parsing on.
    void CreateComponent()
    {
        m_obj = comcvt::Create<CORECVTLib::IEnumConverter>("Enum");
        if (!m_obj)
            _com_issue_error(E_POINTER);
        comcvt::Check(m_obj->put_LenientParsing(1));
    }

private:
    tArrayOfStrings m_items;
    _com_ptr_t<CORECVTLib::IEnumConverter> m_obj;
};
