#pragma once
// The typed attributes of a feature code: date, file name, menu, numeric, separator, text and
// time, the process-wide class registry, and the container each feature code owns. Each attribute
// writes itself as ";<--" lines inside its feature code's body.
#include <memory>
#include <string>
#include <vector>

class TStrings;
using TStringList = TStrings;
class TFeatureCodeAttributes;
struct TSusxddfState;

class TAttributeBase {
public:
    explicit TAttributeBase(TFeatureCodeAttributes* owner) : Owner(owner) {}
    virtual ~TAttributeBase() = default;
    virtual void Assign(const TAttributeBase& source);
    virtual void WriteSource(TStringList& lines) const;
    virtual bool IsEqual(const TAttributeBase& other) const;
    virtual std::string TypeName() const = 0;
    // The type's name for the user, from the language library.
    virtual std::string DisplayTypeName() const = 0;
    // The kind word of the ";<-- ATTRIBUTE" line.
    virtual std::string KindWord() const = 0;
    // The property lines after the name, comment and field entry.
    virtual void WriteOwnLines(TStringList& lines) const = 0;
    // Writes the attribute's entries (and its definition) to a data dictionary.
    virtual void WriteToDictionary(TSusxddfState& writer) const = 0;

    TFeatureCodeAttributes* Owner;
    std::string Name;
    std::string Comment;
    unsigned char FieldEntry = 0;

protected:
    static std::string Line(unsigned key, const std::string& value);
    static std::string QuotedLine(unsigned key, const std::string& value);
};

struct TMenuValue {
    std::string Name, Code1, Code2;
    bool IsDefault = false;
};

class TMenuAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    void Assign(const TAttributeBase& source) override;
    bool IsEqual(const TAttributeBase& other) const override;
    std::string TypeName() const override { return "Menu"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "MENU"; }
    void WriteOwnLines(TStringList& lines) const override;
    void WriteToDictionary(TSusxddfState& writer) const override;
    std::vector<TMenuValue> Values;
    std::string DictionaryCode;
    int DictionaryDefault = 0;
};

class TNumericAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    void Assign(const TAttributeBase& source) override;
    bool IsEqual(const TAttributeBase& other) const override;
    std::string TypeName() const override { return "Numeric"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "NUMERIC"; }
    void WriteOwnLines(TStringList& lines) const override;
    void WriteToDictionary(TSusxddfState& writer) const override;
    long double Minimum = 0, Maximum = 10000, Default = 1e308L;
    int DecimalPlaces = 2;
};

class TTextAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    void Assign(const TAttributeBase& source) override;
    bool IsEqual(const TAttributeBase& other) const override;
    std::string TypeName() const override { return "Text"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "TEXT"; }
    void WriteOwnLines(TStringList& lines) const override;
    void WriteToDictionary(TSusxddfState& writer) const override;
    int Length = 30;
};

class TDateAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    void Assign(const TAttributeBase& source) override;
    bool IsEqual(const TAttributeBase& other) const override;
    std::string TypeName() const override { return "Date"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "DATE"; }
    void WriteOwnLines(TStringList& lines) const override;
    void WriteToDictionary(TSusxddfState& writer) const override;
    bool AutoGenerate = true;
    unsigned char DateFormat = 0;
};

class TTimeAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    void Assign(const TAttributeBase& source) override;
    bool IsEqual(const TAttributeBase& other) const override;
    std::string TypeName() const override { return "Time"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "TIME"; }
    void WriteOwnLines(TStringList& lines) const override;
    void WriteToDictionary(TSusxddfState& writer) const override;
    bool AutoGenerate = true;
    unsigned char TimeFormat = 0;
};

class TFileNameAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    std::string TypeName() const override { return "File name"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "FILE NAME"; }
    void WriteOwnLines(TStringList&) const override {}
    void WriteToDictionary(TSusxddfState& writer) const override;
};

class TSeparatorAttribute : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    std::string TypeName() const override { return "Separator"; }
    std::string DisplayTypeName() const override;
    std::string KindWord() const override { return "SEPARATOR"; }
    void WriteOwnLines(TStringList&) const override {}
    void WriteToDictionary(TSusxddfState& writer) const override;
};

// A class of the registry: its type name and how to make one.
struct TAttributeClass {
    std::string TypeName;
    std::unique_ptr<TAttributeBase> (*Make)(TFeatureCodeAttributes* owner);
};
// The registered classes in their order: menu, numeric, text, date, time, file name, separator.
const std::vector<TAttributeClass>& AttributeClasses();

class TFeatureCodeAttributes {
public:
    TFeatureCodeAttributes() = default;
    TFeatureCodeAttributes(const TFeatureCodeAttributes&) = delete;
    TFeatureCodeAttributes& operator=(const TFeatureCodeAttributes&) = delete;
    // The registered class of that type name, compared ignoring case; nullptr when none.
    const TAttributeClass* FindClass(const std::string& typeName) const;
    void Assign(const TFeatureCodeAttributes& source);
    void WriteSource(TStringList& lines) const;
    bool IsEqual(const TFeatureCodeAttributes& other) const;
    // Each attribute's dictionary entries, in list order.
    void WriteToDictionary(TSusxddfState& writer) const;
    int Count() const { return static_cast<int>(Items.size()); }
    std::vector<std::unique_ptr<TAttributeBase>> Items;
};

// Message 23333 or 23334.
std::string BooleanText(bool value);
// Without its outer spaces: message 23333 or "True" gives true, message 23334 or "False" false
// (compared exactly); an empty text raises EConvertError with message 22059, anything else with
// message 22060.
bool TextToBoolean(const std::string& text);
// Numbers with "." and up to 18 significant digits; 1e308 gives "?".
std::string FloatToStrDot(long double value);
// "?" gives 1e308; otherwise a number with "."; EConvertError else.
long double StrToFloatDot(const std::string& text);
