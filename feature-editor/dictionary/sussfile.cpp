/*
 * Turns calls that describe a dictionary into numbered entry records in one RecordFile. Every
 * added item takes the next entry number, and its code, made from that number, is what its
 * children name as parent; so a feature must be added before its attributes, and an attribute
 * before its menu values. An attribute with a definition also takes a number from a second count,
 * kept outside the object, and is written as an entry record followed by a definition record.
 * OpenDictionary comes first and restarts both counts; CloseDictionary or Abandon ends the work.
 */
#include "feature-editor/dictionary/sussfile.h"

#include <cstdint>

namespace lintrove_sussfile {
// Shared by all TSusxddfState objects and set to 0 by OpenDictionary, so one dictionary has to be
// finished before the next is opened.
std::int16_t definitionCounter = 0;

// fieldEntry 1 gives 0x03, 2 gives 0x09 and other values 0x0B; a file name adds 0x20.
std::uint8_t definitionFlags(int fieldEntry, bool fileName)
{
    std::uint8_t f = 0x01;
    if (fieldEntry != 2)
        f |= 0x02;
    if (fieldEntry != 1)
        f |= 0x08;
    if (fileName)
        f |= 0x20;
    return f;
}
} // namespace lintrove_sussfile

using namespace lintrove_sussfile;

std::string SsfEntryCode(std::int32_t number)
{
    if (number < 10000) {
        std::string digits = std::to_string(number < 0 ? 0 : number);
        return digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
    }
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A000 in base 36 is 466560, which is 10000 + 456560. The sum is made in 64 bits because it
    // can pass the int32 range.
    std::int64_t n = static_cast<std::int64_t>(number) + 456560;
    std::string code(4, '0');
    // Fills from the right: 10035 becomes 466595, whose remainders 35, 0, 0, 10 give A00Z.
    for (int i = 3; i >= 0; --i) {
        code[static_cast<size_t>(i)] = kDigits[n % 36];
        n /= 36;
    }
    return code;
}

bool TSusxddfState::OpenDictionary(const std::string& title, const std::string& fileName)
{
    Title = title;
    definitionCounter = 0;
    if (!RecordFile.OpenWrite(fileName))
        return false;
    RecordFile.WriteHeaderRecord(Title);
    CurrentFeature = CurrentAttribute = CurrentMenuValue = EntryCounter = 0;
    DefinitionsEnabled = false;
    IsOpen = true;
    return true;
}

void TSusxddfState::CloseDictionary()
{
    if (!IsOpen)
        return;
    IsOpen = false;
    try {
        RecordFile.WriteEndRecord();
    } catch (...) {
        // With Buffer empty, Close writes nothing and just frees the descriptor; the first error
        // goes on to the caller.
        RecordFile.Buffer.clear();
        RecordFile.Close();
        throw;
    }
    RecordFile.Close();
}

// Emptying Buffer first leaves Close nothing to write. A file that was opened stays on disk,
// empty.
void TSusxddfState::Abandon()
{
    IsOpen = false;
    RecordFile.Buffer.clear();
    try {
        RecordFile.Close();
    } catch (const std::exception&) {
    }
}

std::int32_t TSusxddfState::nextNumber()
{
    if (EntryCounter == INT32_MAX)
        throw EIntOverflow("Integer overflow");
    return ++EntryCounter;
}

void TSusxddfState::AddFeature(const std::string& name, const std::string& description)
{
    CurrentFeature = nextNumber();
    TSsfEntry e;
    e.Code = SsfEntryCode(CurrentFeature);
    e.Name = name;
    e.Description = description;
    e.EntryFlags = kSsfFeatureEntry;
    RecordFile.WriteEntryRecord(e);
}

// An attribute entry without a definition: HasDefinition and DefinitionNumber keep their zeros and
// no definition record follows.
void TSusxddfState::AddSeparator(const std::string& name, const std::string& description)
{
    CurrentAttribute = nextNumber();
    TSsfEntry e;
    e.Code = SsfEntryCode(CurrentAttribute);
    e.Name = name;
    e.Description = description;
    e.EntryFlags = kSsfAttributeEntry;
    e.ParentCode = SsfEntryCode(CurrentFeature);
    RecordFile.WriteEntryRecord(e);
}

void TSusxddfState::addDefinedAttribute(const std::string& name, const std::string& description, int fieldEntry,
                                        bool fileName, TSsfAttributeDef def)
{
    CurrentAttribute = nextNumber();
    if (definitionCounter == INT16_MAX)
        throw EIntOverflow("Integer overflow");
    ++definitionCounter;
    TSsfEntry e;
    e.Code = SsfEntryCode(CurrentAttribute);
    e.Name = name;
    e.Description = description;
    e.EntryFlags = kSsfAttributeEntry;
    e.ParentCode = SsfEntryCode(CurrentFeature);
    e.HasDefinition = 1;
    e.DefinitionNumber = definitionCounter;
    RecordFile.WriteEntryRecord(e);
    // The same number in the entry and in the definition ties the two records together; def is a
    // copy, so it can be stamped here.
    def.Number = definitionCounter;
    def.Flags = definitionFlags(fieldEntry, fileName);
    RecordFile.WriteAttributeDef(def);
}

void TSusxddfState::AddTextAttribute(const std::string& name, const std::string& description, int fieldEntry,
                                     int length)
{
    TSsfAttributeDef d;
    d.Kind = 2;
    d.Value = static_cast<std::int16_t>(length);
    addDefinedAttribute(name, description, fieldEntry, false, d);
}

void TSusxddfState::AddFileNameAttribute(const std::string& name, const std::string& description, int fieldEntry)
{
    TSsfAttributeDef d;
    // Kind 2 as for a text; the 0x20 flag is what sets a file name apart.
    d.Kind = 2;
    d.Value = 100;
    addDefinedAttribute(name, description, fieldEntry, true, d);
}

void TSusxddfState::AddMenuAttribute(const std::string& name, const std::string& description, int fieldEntry,
                                     int defaultItem)
{
    TSsfAttributeDef d;
    d.Kind = 3;
    d.Value = static_cast<std::int16_t>(defaultItem);
    addDefinedAttribute(name, description, fieldEntry, false, d);
}

void TSusxddfState::AddNumericAttribute(const std::string& name, const std::string& description, int fieldEntry,
                                        double minimum, double maximum, double defaultValue, int decimalPlaces)
{
    TSsfAttributeDef d;
    d.Kind = 1;
    d.Value1 = maximum;
    d.Value2 = minimum;
    d.Value3 = defaultValue;
    d.DecimalPlaces = static_cast<std::int16_t>(decimalPlaces);
    addDefinedAttribute(name, description, fieldEntry, false, d);
}

void TSusxddfState::AddDateAttribute(const std::string& name, const std::string& description, int fieldEntry,
                                     bool autoGenerate, int dateFormat)
{
    TSsfAttributeDef d;
    d.Kind = 5;
    d.Value = autoGenerate ? 1 : 0;
    d.DateValue = static_cast<std::int16_t>(dateFormat);
    addDefinedAttribute(name, description, fieldEntry, false, d);
}

void TSusxddfState::AddTimeAttribute(const std::string& name, const std::string& description, int fieldEntry,
                                     bool autoGenerate, int timeFormat)
{
    TSsfAttributeDef d;
    d.Kind = 4;
    // Bit 0 is the automatic time and bit 1 is set for format 0, so both together give 3.
    d.Value = static_cast<std::int16_t>((autoGenerate ? 1 : 0) + (timeFormat == 0 ? 2 : 0));
    addDefinedAttribute(name, description, fieldEntry, false, d);
}

// Hangs on the attribute added last, whatever its kind. Each code is cut to 7 bytes by its field
// of width 8.
void TSusxddfState::AddMenuValue(const std::string& name, const std::string& code1, const std::string& code2)
{
    CurrentMenuValue = nextNumber();
    TSsfEntry e;
    e.Code = SsfEntryCode(CurrentMenuValue);
    e.Name = name;
    e.Extra1 = code1;
    e.Extra2 = code2;
    e.EntryFlags = kSsfMenuValueEntry;
    e.ParentCode = SsfEntryCode(CurrentAttribute);
    RecordFile.WriteEntryRecord(e);
}
