#pragma once
// The state of a data dictionary being written: numbers the entries in the order of writing,
// gives each its four-character code, links attributes to their feature and menu values to their
// attribute, and writes the records (header, entries with their attribute definitions, end).
#include "feature-editor/dictionary/sussf.h"

#include <cstdint>
#include <string>

// The code of entry number n: four decimal digits below 10000, else n + 456560 in four base-36
// digits (0-9, A-Z), so 10000 gives A000; beyond ZZZZ the four lowest digits.
std::string SsfEntryCode(std::int32_t number);

// Entry kinds (EntryFlags).
inline constexpr std::uint8_t kSsfFeatureEntry = 0x21;
inline constexpr std::uint8_t kSsfAttributeEntry = 0x41;
inline constexpr std::uint8_t kSsfMenuValueEntry = 0x81;

struct TSusxddfState {
    bool IsOpen = false;
    std::string Title;
    TSsfRecordFile RecordFile;
    std::int32_t CurrentFeature = 0;
    std::int32_t CurrentAttribute = 0;
    std::int32_t CurrentMenuValue = 0;
    std::int32_t EntryCounter = 0;
    bool DefinitionsEnabled = false;

    // Resets the definition numbering, opens the file and writes the header record; false when
    // the file cannot be made.
    bool OpenDictionary(const std::string& title, const std::string& fileName);
    void EnableDefinitions() { DefinitionsEnabled = true; }
    // Writes the end record and closes the file (EInOutError when the bytes cannot be written).
    void CloseDictionary();
    // Closes the file after a failure without raising.
    void Abandon();

    void AddFeature(const std::string& name, const std::string& description);
    void AddSeparator(const std::string& name, const std::string& description);
    void AddTextAttribute(const std::string& name, const std::string& description, int fieldEntry, int length);
    void AddFileNameAttribute(const std::string& name, const std::string& description, int fieldEntry);
    void AddMenuAttribute(const std::string& name, const std::string& description, int fieldEntry, int defaultItem);
    void AddNumericAttribute(const std::string& name, const std::string& description, int fieldEntry,
                             double minimum, double maximum, double defaultValue, int decimalPlaces);
    void AddDateAttribute(const std::string& name, const std::string& description, int fieldEntry,
                          bool autoGenerate, int dateFormat);
    void AddTimeAttribute(const std::string& name, const std::string& description, int fieldEntry,
                          bool autoGenerate, int timeFormat);
    void AddMenuValue(const std::string& name, const std::string& code1, const std::string& code2);

private:
    std::int32_t nextNumber();
    void addDefinedAttribute(const std::string& name, const std::string& description, int fieldEntry,
                             bool fileName, TSsfAttributeDef def);
};

