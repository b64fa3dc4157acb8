/*
 * Translates antenna types and measurement methods between stored numbers and text, and fills
 * combo and list boxes with the same texts. Both converters delegate to static helpers that query
 * the current catalogue afresh on each call, so nothing read from it is cached here. Choice lists
 * run from source to group to type numbers to names, while method lists start from an antenna
 * type. Method conversions depend on the antenna set by Update, so that call has to come before
 * any text is shown or read.
 */
#include "framework/app/tAntennaConverters.h"

#include "engine/access/tSourceReference.h"
#include "engine/db/tdserver.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Controls.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace antenna_converters {

const tCatalogueLibraries& Catalogue() { return tCatalogueLibraries::Current(); }

// Catalogue entries are optional function objects, so the entry is tested before it is called.
// Callers test their own entry as well, because a loaded catalogue does not imply that each entry
// is present.
bool Loaded()
{
    const tCatalogueLibraries& c = Catalogue();
    return c.antennaCatalogueLoaded && c.antennaCatalogueLoaded();
}

// A whole number written alone (blanks around it allowed).
bool ReadNumber(const tString& text, long& value)
{
    const std::string s(text.GetString());
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const auto last = s.find_last_not_of(" \t");
    const std::string word = s.substr(first, last - first + 1);
    // strtol reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good number. The end check refuses trailing characters: " 42 " gives 42,
    // while "42a" and "4 2" fail and leave value unchanged.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    value = v;
    return true;
}

tString Number(long value) { return tString(std::to_string(value).c_str()); }

// A template because combo and list boxes are both filled through ResetContent and AddString. Old
// entries are dropped first, so refilling does not duplicate them.
template <class List>
void Fill(List& list, const tArrayOfStrings& texts)
{
    list.ResetContent();
    for (int i = 0; i < texts.GetSize(); ++i) list.AddString(texts[i]);
}

// Takes the group from the source, then turns each type of that group into text. With sort at zero
// the catalogue's order is kept.
tArrayOfStrings AntennaTexts(long sourceReferenceID, int sort)
{
    tArrayOfStrings texts;
    for (long type : tAntennaIDTypeConverter::AntennasOfGroup(tAntennaIDTypeConverter::GroupOfSource(sourceReferenceID)))
        texts.Add(tAntennaIDTypeConverter::AntennaText(type));
    if (sort) texts.Sort(0);
    return texts;
}

tArrayOfStrings MethodTexts(long antennaType)
{
    tArrayOfStrings texts;
    for (long method : tAntennaMeasurementTypeConverter::MethodsOfAntenna(antennaType))
        texts.Add(tAntennaMeasurementTypeConverter::MethodText(antennaType, method));
    return texts;
}

} // namespace antenna_converters

// ---- Antenna types

tAntennaIDTypeConverter::tAntennaIDTypeConverter()
    : tTypeConverter<long, tCOMLongConverter>(static_cast<tSurveyFieldTypes>(36), new tCOMLongConverter())
{
}

tAntennaIDTypeConverter::~tAntennaIDTypeConverter() = default;

tAntennaIDTypeConverter* tAntennaIDTypeConverter::Clone() const { return new tAntennaIDTypeConverter(); }

bool tAntennaIDTypeConverter::ToString(const long& value, tString& text) const
{
    text = AntennaText(value);
    return true;
}

// Tries the null text, then a catalogue name, then a plain number. The name comes before the
// number so that a name made only of digits is still found as a name. A typed number is not
// checked against the catalogue, which lets an unknown type survive being shown and read back.
bool tAntennaIDTypeConverter::FromString(const tString& text, long& value) const
{
    if (text == typeconv_detail::NullText()) {
        value = 0;
        return true;
    }
    const tCatalogueLibraries& c = antenna_converters::Catalogue();
    long type = 0;
    if (antenna_converters::Loaded() && c.antennaTypeOfName && c.antennaTypeOfName(text.GetString(), &type) == 0) {
        value = type;
        return true;
    }
    return antenna_converters::ReadNumber(text, value);
}

// Source id 0 selects the project's group, and the sort flag is passed on.
void tAntennaIDTypeConverter::DDU_BuildList(CComboBox& combo, const tString&, tSurveyPacket*, int sort) const
{
    DDU_BuildList(combo, 0, sort);
}

void tAntennaIDTypeConverter::DDU_BuildList(CListBox& list, const tString&, tSurveyPacket*, int sort) const
{
    antenna_converters::Fill(list, antenna_converters::AntennaTexts(0, sort));
}

void tAntennaIDTypeConverter::DDU_BuildList(CComboBox& combo, long sourceReferenceID, int sort)
{
    antenna_converters::Fill(combo, antenna_converters::AntennaTexts(sourceReferenceID, sort));
}

tString tAntennaIDTypeConverter::GroupOfSource(long sourceReferenceID)
{
    if (sourceReferenceID != 0) {
        try {
            // A source record that cannot be read raises a COM error, which is swallowed so that
            // the project's group applies instead.
            if (static_cast<int>(tSourceReference(sourceReferenceID).SourceType()) == kRINEXSourceType) return tString("RINEX");
        } catch (const _com_error&) {
        }
    }
    KodrinServer* server = KodrinServer::Server();
    const tString group = server ? server->AntennaGroup() : tString();
    // With no server, or a project without an antenna group, the group falls back to "Survey".
    return group.IsEmpty() ? tString("Survey") : group;
}

std::vector<long> tAntennaIDTypeConverter::AntennasOfGroup(const tString& group)
{
    std::vector<long> types;
    const tCatalogueLibraries& c = antenna_converters::Catalogue();
    if (!antenna_converters::Loaded() || !c.nextAntenna) return types;
    // The index is the walk's position: it starts at 0 and is handed back to the catalogue by
    // address on each call. A nonzero answer ends the walk.
    std::int16_t index = 0;
    long type = 0;
    // A group never holds more antennas than there are type numbers.
    for (int guard = 0; guard <= 32768 && c.nextAntenna(group.GetString(), &index, &type) == 0; ++guard) types.push_back(type);
    return types;
}

tString tAntennaIDTypeConverter::AntennaText(long antennaType)
{
    const tCatalogueLibraries& c = antenna_converters::Catalogue();
    char name[44] = {};
    if (antenna_converters::Loaded() && c.antennaName && c.antennaName(antennaType, name) == 0) {
        // The last byte is forced to zero so that a name filling the whole buffer still ends
        // inside it.
        name[43] = '\0';
        return tString(name);
    }
    return antenna_converters::Number(antennaType);
}

// ---- Measurement methods

tAntennaMeasurementConverter::tAntennaMeasurementConverter()
    : tTypeConverter<long, tCOMLongConverter>(static_cast<tSurveyFieldTypes>(39), new tCOMLongConverter())
{
}

tAntennaMeasurementConverter::~tAntennaMeasurementConverter() = default;

// Sets the state that ToString, FromString and the list builders read. Lists already filled are
// not rebuilt, so a page has to build them again after changing the antenna.
void tAntennaMeasurementConverter::Update(long antennaType, long sourceReferenceID)
{
    m_antennaType = antennaType;
    m_source = sourceReferenceID;
}

tAntennaMeasurementConverter* tAntennaMeasurementConverter::Clone() const
{
    auto* copy = new tAntennaMeasurementConverter();
    // The antenna and source have to travel with the copy; otherwise the clone would look up
    // method names for antenna 0.
    copy->Update(m_antennaType, m_source);
    return copy;
}

bool tAntennaMeasurementConverter::ToString(const long& value, tString& text) const
{
    text = tAntennaMeasurementTypeConverter::MethodText(m_antennaType, value);
    return true;
}

bool tAntennaMeasurementConverter::FromString(const tString& text, long& value) const
{
    if (text == typeconv_detail::NullText()) {
        value = 0;
        return true;
    }
    // Method names are resolved by generating the text of each method of the current antenna and
    // comparing exactly. If two methods share a name, the first in catalogue order wins.
    for (long method : tAntennaMeasurementTypeConverter::MethodsOfAntenna(m_antennaType))
        if (tAntennaMeasurementTypeConverter::MethodText(m_antennaType, method) == text) {
            value = method;
            return true;
        }
    return antenna_converters::ReadNumber(text, value);
}

void tAntennaMeasurementConverter::DDU_BuildList(CComboBox& combo, const tString&, tSurveyPacket*, int) const
{
    tAntennaMeasurementTypeConverter::DDU_BuildList(combo, m_antennaType, m_source);
}

// Same texts as the combo box version, in catalogue order, since the sort flag is ignored for
// methods.
void tAntennaMeasurementConverter::DDU_BuildList(CListBox& list, const tString&, tSurveyPacket*, int) const
{
    antenna_converters::Fill(list, antenna_converters::MethodTexts(m_antennaType));
}

void tAntennaMeasurementTypeConverter::DDU_BuildList(CComboBox& combo, long antennaType, long)
{
    antenna_converters::Fill(combo, antenna_converters::MethodTexts(antennaType));
}

std::vector<long> tAntennaMeasurementTypeConverter::MethodsOfAntenna(long antennaType)
{
    std::vector<long> methods;
    const tCatalogueLibraries& c = antenna_converters::Catalogue();
    long list[10];
    // Filling with -1 marks the unused slots, so the loop below stops at the first one the
    // catalogue did not write. A list starting 0, 2, -1 yields the methods 0 and 2; zero is a
    // valid method number.
    std::fill(std::begin(list), std::end(list), -1L);
    if (!antenna_converters::Loaded() || !c.antennaMethods || c.antennaMethods(antennaType, list) != 0) return methods;
    for (long method : list) {
        if (method < 0) break;
        methods.push_back(method);
    }
    return methods;
}

tString tAntennaMeasurementTypeConverter::MethodText(long antennaType, long method)
{
    const tCatalogueLibraries& c = antenna_converters::Catalogue();
    char name[44] = {};
    if (antenna_converters::Loaded() && c.methodName && c.methodName(antennaType, method, name) == 0) {
        name[43] = '\0';
        return tString(name);
    }
    return antenna_converters::Number(method);
}

// Each registration has its own try block, so a COM failure in one converter does not keep the
// other out. The answer therefore ranges from 0 to 2.
int RegisterAntennaConverters()
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    int registered = 0;
    try {
        library->Register(new tAntennaIDTypeConverter());
        ++registered;
    } catch (const _com_error&) {
    }
    try {
        library->Register(new tAntennaMeasurementConverter());
        ++registered;
    } catch (const _com_error&) {
    }
    return registered;
}
