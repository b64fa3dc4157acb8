#pragma once
// The data dictionary: a project's library of features for field data collection. Each feature
// (a point, line or area kind) has attributes, and a menu attribute has menu options. The four
// main classes are serialisable objects of the platform's archive format (schema 1); every owner
// deletes its elements when they are removed and when it is destroyed.
//
// Every feature, attribute and menu option carries a four-character entry code of the digits
// "0" to "9" and the capitals "A" to "Z"; a process-wide counter holds the highest code seen.
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Collections.h"
#include "platform/win/wintypes.h"

#include <iosfwd>

class CArchive;

// The entry codes. NoteCode raises the counter to a code above it; StepCode adds one in base 36
// (never carrying into the first character); NextCode steps past the reserved codes "ZAAA" and
// "ZAAB" and answers the new counter.
void NoteCode(const CString& code);
void StepCode();
CString NextCode();
// The counter ("0000" at start-up); ResetCodes puts it back there.
CString CurrentCode();
void ResetCodes();

// Text helpers of the model.
CString TrimSpaces(const CString& text);   // without spaces at either end
void TrimWhite(CString& text);             // white space removed at both ends, in place
CString RemoveSpaces(const CString& text); // without any space
// False when the text holds a comma, full stop, colon, slash, backslash or double quote.
bool IsValidName(const CString& text);

// The null real: no value (a numeric attribute without a default, a bound that is not set).
inline constexpr double kDictionaryNullReal = 1e308;

class CFeatureDefaults : public CObject {
public:
    double GetAngle() const;      // atan2(b, a)
    double GetDistance() const;   // the length of (a, b)
    void SetPolar(double distance, double angle);
    void Copy(const CFeatureDefaults& other) { *this = other; }
    bool operator==(const CFeatureDefaults& other) const;
    bool operator!=(const CFeatureDefaults& other) const { return !(*this == other); }

    double a = 0, b = 0, c = -1;
    BYTE flag1 = 1, flag2 = 0, flag3 = 3;
    WORD word = 1;
};

class CMenuOption : public CObject {
    DECLARE_SERIAL(CMenuOption)
public:
    CMenuOption() = default;
    // Copies carry no code.
    CMenuOption(const CMenuOption& other);
    CMenuOption& operator=(const CMenuOption& other);

    CString GetName() const { return name; }
    CString GetFirstShortText() const { return firstShortText; }
    CString GetSecondShortText() const { return secondShortText; }
    CString GetCode() const { return code; }
    void SetCode(const CString& newCode);
    void Serialize(CArchive& ar) override;

    CString name, firstShortText, secondShortText, code;
};

class CFeatureAttribute : public CObject {
    DECLARE_SERIAL(CFeatureAttribute)
public:
    enum Kind { Numeric = 0, Text = 1, Menu = 2, Time = 3, Date = 4, Caption = 5, FileName = 6 };
    enum EntryRule { NoRule = 0, NotPermitted = 1, Required = 2 };

    CFeatureAttribute() = default;
    CFeatureAttribute(const CFeatureAttribute& other);
    CFeatureAttribute& operator=(const CFeatureAttribute& other);
    ~CFeatureAttribute() override;

    CString GetName() const { return name; }
    CString GetLongText() const { return longText; }
    CString GetCode() const { return code; }
    void SetCode(const CString& newCode);
    void Serialize(CArchive& ar) override;

    // Menu options. The default option index follows its option through moves and removals
    // (removing it leaves no default) and through inserts before it.
    CMenuOption* AddMenuOption();
    void AppendMenuOption(const CMenuOption& option);
    void InsertMenuOptionAfterCurrent();
    void InsertMenuOptionAfterCurrent(const CMenuOption& option);
    void InsertMenuOptionAtCurrent(const CMenuOption& option);
    void RemoveMenuOption(int index);
    void RemoveCurrentMenuOption();
    void RemoveAllMenuOptions();
    int MoveMenuOption(int from, int to);
    void CopyMenuOption(int index, int position);
    void MoveCurrentMenuOptionUp();
    void MoveCurrentMenuOptionDown();
    CMenuOption* GetMenuOption(int index) const;
    CMenuOption* GetCurrentMenuOption() const { return GetMenuOption(currentOption); }
    // The option count of a menu attribute; 0 for the other kinds.
    int GetMenuOptionCount() const;
    int MenuOptionCount() const { return options.GetSize(); }
    // True when every option agrees with the first on which short texts are empty.
    bool MenuOptionsConsistent() const;

    // A numeric value as text (empty for the null real); "plain" ignores the decimals.
    CString FormatValue(double value, bool plain) const;
    // The real at the start of the text; the null real for an empty text, -1e308 for no number.
    static double ParseValue(const CString& text);
    // Characters a numeric value needs (at most 25); 0 for the other kinds.
    int GetDisplayWidth() const;
    void RenumberCodes();

    int kind = Caption;
    CString name, longText, code;
    int entryRule = NoRule;
    double maximum = 0, minimum = 0, defaultValue = kDictionaryNullReal;
    int decimals = 0;
    int textLength = 30;
    CObArray options;
    int currentOption = 0;
    int defaultOption = -1;
    int listLine = 0, listOption = 0;   // the line listing's place
    int timeAutomatic = 1, time12Hour = 0;
    int dateAutomatic = 1, dateOrder = 2;
};

class CDataFeature : public CObject {
    DECLARE_SERIAL(CDataFeature)
public:
    enum Geometry { Point = 0, Line = 1, Area = 2 };

    CDataFeature() = default;
    CDataFeature(const CDataFeature& other);
    CDataFeature& operator=(const CDataFeature& other);
    ~CDataFeature() override;

    CString GetName() const { return name; }
    CString GetLongText() const { return longText; }
    CString GetCode() const { return code; }
    void SetCode(const CString& newCode);
    void Serialize(CArchive& ar) override;

    CFeatureAttribute* AddAttribute();
    void AppendAttribute(const CFeatureAttribute& attribute);
    void InsertAttributeAfterCurrent(const CFeatureAttribute& attribute);
    void InsertAttributeAtCurrent(const CFeatureAttribute& attribute);
    void RemoveAttribute(int index);
    void RemoveCurrentAttribute();
    void RemoveAllAttributes();
    int MoveAttribute(int from, int to);
    void CopyAttribute(int index, int position);
    void MoveCurrentAttributeUp();
    void MoveCurrentAttributeDown();
    CFeatureAttribute* GetAttribute(int index) const;
    CFeatureAttribute* GetCurrentAttribute() const { return GetAttribute(currentAttribute); }
    int AttributeCount() const { return attributes.GetSize(); }

    void CreateDefaults();
    void CopyDefaults(const CFeatureDefaults& source);
    void DeleteDefaults();
    CFeatureDefaults* GetDefaults() const { return defaults; }

    void ConvertEmptyMenus();
    void RenumberCodes();
    void ResetCurrentAttribute() { currentAttribute = 0; }
    int CountMenuOptions() const;

    CString name, longText, code;
    int geometry = Point;
    CObArray attributes;
    int currentAttribute = 0;
    int listNamePending = 0, listAttribute = 0;   // the line listing's place
    CFeatureDefaults* defaults = nullptr;
};

class CDataDictionary : public CObject {
    DECLARE_SERIAL(CDataDictionary)
public:
    // Reads the time and date formats of the open project ("Units", "DD Time Format" and
    // "DD Date Format"; 0 and 2 when absent).
    CDataDictionary();
    CDataDictionary(const CDataDictionary& other);
    CDataDictionary& operator=(const CDataDictionary& other);
    // Writes the two formats back to the open project's configuration.
    ~CDataDictionary() override;

    // Reading replaces the features.
    void Serialize(CArchive& ar) override;
    void Reset();

    CString GetName() const { return name; }
    CString GetSecondText() const { return secondText; }
    bool IsEmpty() const { return features.GetSize() == 0; }

    CDataFeature* AddFeature();
    void AppendFeature(const CDataFeature& feature);
    void InsertFeatureAfterCurrent(const CDataFeature& feature);
    void InsertFeatureAtCurrent(const CDataFeature& feature);
    void RemoveFeature(int index);
    void RemoveCurrentFeature();
    void RemoveAllFeatures();
    int MoveFeature(int from, int to);
    void CopyFeature(int index, int position);
    void MoveCurrentFeatureUp();
    void MoveCurrentFeatureDown();
    CDataFeature* GetFeature(int index) const;
    CDataFeature* GetCurrentFeature() const { return GetFeature(currentFeature); }
    int FeatureCount() const { return features.GetSize(); }

    // Whether feature names are distinct in their first eight characters (spaces removed, case
    // ignored); the clashing names are appended to the report.
    bool CheckFeatureNames(CString& report) const;
    void RenumberCodes();
    void ResetCurrentAttributes();
    void ConvertEmptyMenus();
    // The entry count: features plus the options of menu attributes.
    void CountEntries();
    int EntryCount() const { return entryCount; }
    // Every feature of the geometry takes the given defaults (receiving defaults first when it
    // has none).
    void ApplyDefaults(const CFeatureDefaults& source, int geometry);

    // The text form: the writer, and the reader, which adds to the dictionary. ReadText answers
    // true at the end of the stream and false at the first line that fails, after a message box
    // "<line number>: <line>".
    void WriteText(std::ostream& out) const;
    bool ReadText(std::istream& in);
    // The line listing: LineCount lines, produced by NextLine in order (0 after the last).
    int LineCount() const;
    void Rewind();
    int NextLine(CString& line);
    int GoToLine(int n);

    CFeatureDefaults* defaultsSet[3] = {nullptr, nullptr, nullptr};
    CObArray features;
    CString name, secondText, numberText;
    FILETIME timeStamp{};
    int currentFeature = 0;
    int listStage = 0, listFeature = 0, listCount = 0;   // the line listing's place
    int entryCount = 0;
    int nameShortened = 0;
    int timeFormat = 0;   // 0 24-hour, 1 12-hour
    int dateFormat = 2;   // 0 day month year, 1 month day year, 2 year month day

private:
    void DeleteDefaultsSet();
    void CopyFrom(const CDataDictionary& other);
};

std::ostream& operator<<(std::ostream& out, const CDataDictionary& dictionary);
std::ostream& operator<<(std::ostream& out, const CDataFeature& feature);
std::ostream& operator<<(std::ostream& out, const CFeatureAttribute& attribute);
std::ostream& WriteMenuOptionLine(std::ostream& out, const CMenuOption& option, bool isDefault);
std::istream& operator>>(std::istream& in, CDataDictionary& dictionary);

// Stores the dictionary in its archive form (written beside the file and renamed into place);
// false when it cannot be written.
bool StoreDataDictionary(const CDataDictionary& dictionary, const CString& path);
// Reads the archive form into the dictionary; false (and an empty dictionary) when the file
// cannot be opened or is damaged.
bool LoadDataDictionary(CDataDictionary& dictionary, const CString& path);
