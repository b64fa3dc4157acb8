#pragma once
// The attribute definitions of a GIS export: one per field a format writer lays out, with its
// name and what its kind needs to size and format a value. Kinds identify themselves by a type id
// (1 the base, 2 text, 3 real, 4 date, 5 time, 6 menu, 7 file name); IsKindOf answers the
// definition itself for its own id and for 1. Copies are deep, and lists own their items.
//
// Also the owning pointer list every list of the GIS model derives from, and the searchable
// list pattern (by name, by equality, and order-free list equality).
#include "cad/shell/tValueUtilities.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>

class tCOMRealConverter;
class tTimeConverter;

// An owning array of pointers to T: the destructor and DeleteAll delete the items (last first)
// through their virtual destructors. Add, Append and InsertAt take the item and clear the
// caller's pointer; RemoveAt and SetAt hand back the item they take out without deleting it.
template <class T>
class tPointerDynamicArray : public tValueDynamicArray<T> {
public:
    explicit tPointerDynamicArray(std::int32_t capacity = 16) : tValueDynamicArray<T>(capacity) {}
    ~tPointerDynamicArray() override { tPointerDynamicArray::DeleteAll(); }
    tPointerDynamicArray(const tPointerDynamicArray&) = delete;
    tPointerDynamicArray& operator=(const tPointerDynamicArray&) = delete;

    virtual void DeleteAll()
    {
        for (std::int32_t i = this->Count() - 1; i >= 0; --i)
            delete this->RemoveAt(i);
    }
};

// The list pattern of the GIS model over items with Name, Clone, IsEqual, Dump and WriteLog.
template <class T>
class tGISNamedList : public tPointerDynamicArray<T> {
public:
    explicit tGISNamedList(std::int32_t capacity = 16) : tPointerDynamicArray<T>(capacity) {}
    // The clones of the other list's items, in order.
    tGISNamedList(const tGISNamedList& other) : tPointerDynamicArray<T>(16)
    {
        for (std::int32_t i = 0; i < other.Count(); ++i) {
            T* copy = other.At(i)->Clone();
            this->Add(copy);
        }
    }
    tGISNamedList& operator=(const tGISNamedList&) = delete;

    virtual void Dump() const
    {
        for (std::int32_t i = 0; i < this->Count(); ++i)
            this->At(i)->Dump();
    }
    virtual void WriteLog() const
    {
        for (std::int32_t i = 0; i < this->Count(); ++i)
            this->At(i)->WriteLog();
    }

    // The first item of exactly that name (byte comparison), or null.
    T* FindByName(const tString& name) const { return FindByName(name, 1); }
    // The n-th such item counting from 1, or null.
    T* FindByName(const tString& name, std::int32_t n) const
    {
        for (std::int32_t i = 0; i < this->Count(); ++i)
            if (this->At(i)->Name() == name && --n == 0)
                return this->At(i);
        return nullptr;
    }
    // The index of the first item equal to the given one, or -1.
    std::int32_t IndexOf(const T& item) const
    {
        for (std::int32_t i = 0; i < this->Count(); ++i)
            if (this->At(i)->IsEqual(item))
                return i;
        return -1;
    }
    // Equal counts, and every item of this list equal to some item of the other list of the same
    // name. The order does not matter, and two items here may match one item there, so the test
    // is not symmetric: {A, A} equals {A, B} while {A, B} does not equal {A, A}.
    bool IsEqual(const tGISNamedList& other) const
    {
        bool equal = this->Count() == other.Count();
        for (std::int32_t i = 0; equal && i < this->Count(); ++i) {
            const T* item = this->At(i);
            equal = false;
            for (std::int32_t n = 1; !equal; ++n) {
                const T* match = other.FindByName(item->Name(), n);
                if (!match)
                    break;
                equal = item->IsEqual(*match);
            }
        }
        return equal;
    }
};

class tGISAttributeDefn {
public:
    enum TypeIDs : std::uint16_t { kBase = 1, kText = 2, kReal = 3, kDate = 4, kTime = 5, kMenu = 6, kFileName = 7 };

    explicit tGISAttributeDefn(const tString& name) : name_(name) {}
    virtual ~tGISAttributeDefn();

    virtual tGISAttributeDefn* Clone() const = 0;
    // The same type id, name (byte comparison) and tag.
    virtual bool IsEqual(const tGISAttributeDefn& other) const;
    // The characters a value of this definition takes.
    virtual std::int32_t Width() const = 0;
    virtual void Dump() const {}
    virtual void WriteLog() const;
    virtual tGISAttributeDefn* IsKindOf(std::uint16_t typeId);
    const tGISAttributeDefn* IsKindOf(std::uint16_t typeId) const { return const_cast<tGISAttributeDefn*>(this)->IsKindOf(typeId); }
    virtual std::uint16_t TypeID() const { return kBase; }

    tString Name() const { return name_; }
    tString SecondText() const { return second_; }
    void SetSecondText(const tString& text) { second_ = text; }
    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }

protected:
    tGISAttributeDefn(const tGISAttributeDefn&) = default;
    tGISAttributeDefn& operator=(const tGISAttributeDefn&) = delete;

private:
    tString name_;
    tString second_;
    std::int32_t tag_ = 0;
};

// Answers the object itself for its own type id and for the base's.
#define GIS_KIND_OF(Class, Id)                                                                    \
    Class* IsKindOf(std::uint16_t typeId) override                                                \
    {                                                                                             \
        return typeId == (Id) || typeId == kBase ? this : nullptr;                                \
    }                                                                                             \
    using tGISAttributeDefn::IsKindOf;                                                            \
    std::uint16_t TypeID() const override { return (Id); }

class tGISTextAttributeDefn : public tGISAttributeDefn {
public:
    tGISTextAttributeDefn(const tString& name, std::uint32_t width) : tGISAttributeDefn(name), width_(width) {}
    tGISTextAttributeDefn* Clone() const override { return new tGISTextAttributeDefn(*this); }
    bool IsEqual(const tGISAttributeDefn& other) const override;
    std::int32_t Width() const override { return static_cast<std::int32_t>(width_); }
    void WriteLog() const override;
    GIS_KIND_OF(tGISTextAttributeDefn, kText)

private:
    std::uint32_t width_;
};

class tGISRealAttributeDefn : public tGISAttributeDefn {
public:
    // A converter of the data engine's defaults (3 decimal places), width 10.
    explicit tGISRealAttributeDefn(const tString& name);
    tGISRealAttributeDefn(const tGISRealAttributeDefn& other);
    ~tGISRealAttributeDefn() override;
    tGISRealAttributeDefn* Clone() const override { return new tGISRealAttributeDefn(*this); }
    // Adds equal decimal places.
    bool IsEqual(const tGISAttributeDefn& other) const override;
    std::int32_t Width() const override { return width_; }
    void WriteLog() const override;
    GIS_KIND_OF(tGISRealAttributeDefn, kReal)

    tCOMRealConverter& Converter() const { return *converter_; }
    // The decimal places of the converter.
    std::int32_t DecimalPlaces() const;
    void SetWidth(std::int32_t width) { width_ = width; }
    double Real(int i) const { return reals_[i]; }
    void SetReal(int i, double value) { reals_[i] = value; }

private:
    std::unique_ptr<tCOMRealConverter> converter_;
    std::int32_t width_ = 10;
    double reals_[3] = {0, 0, 0};
};

class tGISDateAttributeDefn : public tGISAttributeDefn {
public:
    // The mask "{DD}-{MMM}-{YYYY}".
    explicit tGISDateAttributeDefn(const tString& name);
    tGISDateAttributeDefn(const tGISDateAttributeDefn& other);
    ~tGISDateAttributeDefn() override;
    tGISDateAttributeDefn* Clone() const override { return new tGISDateAttributeDefn(*this); }
    // The length in bytes of 1999-12-31 under the mask in force.
    std::int32_t Width() const override;
    void WriteLog() const override;
    GIS_KIND_OF(tGISDateAttributeDefn, kDate)

    tTimeConverter& Converter() const { return *converter_; }

private:
    std::unique_ptr<tTimeConverter> converter_;
    std::int32_t unused_[2] = {0, 0};
};

class tGISTimeAttributeDefn : public tGISAttributeDefn {
public:
    // The mask "{hh}:{mm}:{ss}{xm}".
    explicit tGISTimeAttributeDefn(const tString& name);
    tGISTimeAttributeDefn(const tGISTimeAttributeDefn& other);
    ~tGISTimeAttributeDefn() override;
    tGISTimeAttributeDefn* Clone() const override { return new tGISTimeAttributeDefn(*this); }
    // The length in bytes of 11:59:59.999 under the mask in force.
    std::int32_t Width() const override;
    void WriteLog() const override;
    GIS_KIND_OF(tGISTimeAttributeDefn, kTime)

    tTimeConverter& Converter() const { return *converter_; }

private:
    std::unique_ptr<tTimeConverter> converter_;
    std::int32_t unused_ = 0;
};

// One choice of a menu: the three texts of a menu entry (the first is its name).
class tGISMenuItem {
public:
    tGISMenuItem(const tString& first, const tString& second, const tString& third) : texts_{first, second, third} {}
    virtual ~tGISMenuItem();
    virtual tGISMenuItem* Clone() const { return new tGISMenuItem(*this); }
    virtual void Dump() const {}
    virtual void WriteLog() const;
    bool IsEqual(const tGISMenuItem& other) const;

    tString Name() const { return texts_[0]; }
    tString First() const { return texts_[0]; }
    tString Second() const { return texts_[1]; }
    tString Third() const { return texts_[2]; }

protected:
    tGISMenuItem(const tGISMenuItem&) = default;

private:
    tString texts_[3];
};

class tGISMenuItemList : public tGISNamedList<tGISMenuItem> {
public:
    using tGISNamedList<tGISMenuItem>::tGISNamedList;
};

class tGISMenuAttributeDefn : public tGISAttributeDefn {
public:
    tGISMenuAttributeDefn(const tString& name, std::int32_t width);
    tGISMenuAttributeDefn(const tGISMenuAttributeDefn& other);
    ~tGISMenuAttributeDefn() override;
    tGISMenuAttributeDefn* Clone() const override { return new tGISMenuAttributeDefn(*this); }
    // Adds equal item lists and selections.
    bool IsEqual(const tGISAttributeDefn& other) const override;
    std::int32_t Width() const override { return width_; }
    void Dump() const override;
    void WriteLog() const override;
    GIS_KIND_OF(tGISMenuAttributeDefn, kMenu)

    tGISMenuItemList& Items() { return *items_; }
    const tGISMenuItemList& Items() const { return *items_; }
    std::int32_t Selection() const { return selection_; }
    void SetSelection(std::int32_t selection) { selection_ = selection; }

private:
    std::int32_t width_;
    std::unique_ptr<tGISMenuItemList> items_;
    std::int32_t selection_ = -1;
};

class tGISFileNameAttributeDefn : public tGISAttributeDefn {
public:
    tGISFileNameAttributeDefn(const tString& name, std::uint32_t width) : tGISAttributeDefn(name), width_(width) {}
    tGISFileNameAttributeDefn* Clone() const override { return new tGISFileNameAttributeDefn(*this); }
    bool IsEqual(const tGISAttributeDefn& other) const override;
    std::int32_t Width() const override { return static_cast<std::int32_t>(width_); }
    void WriteLog() const override;
    GIS_KIND_OF(tGISFileNameAttributeDefn, kFileName)

private:
    std::uint32_t width_;
};

#undef GIS_KIND_OF

class tGISAttributeDefnList : public tGISNamedList<tGISAttributeDefn> {
public:
    using tGISNamedList<tGISAttributeDefn>::tGISNamedList;
};
