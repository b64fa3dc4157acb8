#pragma once
// The converters of antenna types (survey field type 36) and antenna height measurement methods
// (field type 39) over the antenna catalogue that the data engine reaches through its catalogue
// entries (tCatalogueLibraries). A type is shown by its catalogue name, a method by the name the
// catalogue gives it for the antenna the method converter was last updated with. A value the
// catalogue does not know (or every value, while no catalogue is loaded) is shown as its number,
// and a number typed in is read back as that value, so nothing stored is lost in a display.
//
// The choice lists depend on the source of the observation: antennas of observations that came
// from a RINEX file (source type 103) are those the catalogue lists with a RINEX name (group
// "RINEX"); all others are the antennas of the project's antenna group. The list builders are
// static, for every page that edits antenna set-ups.
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/fieldtypes/tTypeConverter.h"

#include <vector>

class CComboBox;
class CListBox;

// The source type of observations imported from RINEX files.
inline constexpr int kRINEXSourceType = 103;

class tAntennaIDTypeConverter : public tTypeConverter<long, tCOMLongConverter> {
public:
    tAntennaIDTypeConverter();
    ~tAntennaIDTypeConverter() override;

    tAntennaIDTypeConverter* Clone() const override;
    bool ToString(const long& value, tString& text) const override;
    bool FromString(const tString& text, long& value) const override;
    // The antennas of the project's group (the current text, packet and sort flag are not used).
    void DDU_BuildList(CComboBox& combo, const tString& current, tSurveyPacket* packet, int sort) const override;
    void DDU_BuildList(CListBox& list, const tString& current, tSurveyPacket* packet, int sort) const override;

    // The antenna names offered for observations of the source (a SourceReference id; 0 for the
    // project's group), in the catalogue's type order or, with sort, by name.
    static void DDU_BuildList(CComboBox& combo, long sourceReferenceID, int sort);
    // The antenna group of the source: "RINEX" for a source of type 103, else the project's group.
    static tString GroupOfSource(long sourceReferenceID);
    // The type numbers of the group's antennas in catalogue order (none without a catalogue).
    static std::vector<long> AntennasOfGroup(const tString& group);
    // The catalogue name of the type, or its number when the catalogue does not know it.
    static tString AntennaText(long antennaType);
};

class tAntennaMeasurementConverter : public tTypeConverter<long, tCOMLongConverter> {
public:
    tAntennaMeasurementConverter();
    ~tAntennaMeasurementConverter() override;

    // The antenna whose method names are shown and read from now on (the source is kept for the
    // lists built through this converter).
    void Update(long antennaType, long sourceReferenceID);
    long AntennaType() const { return m_antennaType; }

    tAntennaMeasurementConverter* Clone() const override;
    bool ToString(const long& value, tString& text) const override;
    bool FromString(const tString& text, long& value) const override;
    // The methods of the antenna of the last Update.
    void DDU_BuildList(CComboBox& combo, const tString& current, tSurveyPacket* packet, int sort) const override;
    void DDU_BuildList(CListBox& list, const tString& current, tSurveyPacket* packet, int sort) const override;

private:
    long m_antennaType = 0;
    long m_source = 0;
};

// The method lists of an antenna.
class tAntennaMeasurementTypeConverter {
public:
    // The names of the antenna's height measurement methods in catalogue order (empty for an
    // antenna the catalogue does not know). The source is that of the observations edited.
    static void DDU_BuildList(CComboBox& combo, long antennaType, long sourceReferenceID);
    // The method numbers of the antenna, in catalogue order.
    static std::vector<long> MethodsOfAntenna(long antennaType);
    // The method's name for the antenna, or its number when the catalogue does not know it.
    static tString MethodText(long antennaType, long method);
};

// Registers the two converters in the type conversion library for field types 36 and 39 (a
// converter whose component cannot be made is left out); answers how many were registered.
int RegisterAntennaConverters();
