// The antenna catalogue: antennas by type number and by name within named groups, their height
// measurement methods, the reduction of a measured antenna height to the vertical height of the
// antenna reference point, and the phase-centre offsets and variations of L1 and L2.
//
// The catalogue is read from "antennas.cat" in the configuration folder (copied there from the
// shipped resources on first use) and then from "antennas-user.cat" there, whose entries add
// antennas or replace shipped ones of the same type number. The file format is described in
// resources/catalogues/antennas.cat.
//
// Groups: an antenna belongs to the groups its "groups" line names. The group "RINEX" holds every
// antenna that has a "rinex" name, listed and looked up under that name (the names RINEX headers
// use). Method numbers passed to these calls are always the catalogue's own method numbers.
//
// The number after "ordinal" is the call's number in the catalogue's export table, which callers
// name. Each call answers 0 on success unless its comment says otherwise.
#pragma once

#include "base/taldrun/CatalogueText.h"

#include <cstdint>
#include <string>
#include <vector>

struct tTaldrunAntennaRecord {
    char name[44] = {};             // the antenna's name (in group "RINEX": its RINEX name)
    char code[4] = {};              // its two-character short code
    std::int32_t typeNumber = 0;    // set by the caller before a lookup by number
    std::int32_t defaultMethod = -1;
    std::int32_t methods[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};   // -1 ends the list
};

enum tTaldrunMethodKind : std::int32_t {
    tmkVertical = 0,                // measured vertically to a point a fixed height below the reference point
    tmkSlant = 1,                   // measured slant to an edge of given radius, a fixed height below it
    tmkReference = 2,               // measured to the antenna reference point
};

struct tTaldrunMethodRecord {
    double offsets[3] = {};         // radius, height of the reference point above the measured point, 0
    char name[44] = {};
    std::int32_t number = -1;       // the catalogue's method number
    std::int32_t kind = tmkReference;
};

// Lookup kinds of TaldrunFindAntenna.
inline constexpr int kTaldrunByName = 0;
inline constexpr int kTaldrunByNumber = 7;

// Results besides 0.
inline constexpr int kTaldrunNotLoaded = 1;
inline constexpr int kTaldrunUnknownAntenna = 2;
inline constexpr int kTaldrunUnknownMethod = 3;
inline constexpr int kTaldrunCannotReduce = 4;      // null height, or a slant shorter than the radius
inline constexpr int kTaldrunBadArgument = 5;
inline constexpr int kTaldrunEndOfGroup = 6;
inline constexpr int kTaldrunNotHeld = 7;           // a call this catalogue does not answer
inline constexpr int kTaldrunMethodDoesNotApply = -6;
inline constexpr int kTaldrunUnknownCode = -5;

// ordinal 37: nonzero while the catalogue is loaded.
int TaldrunCatalogueLoaded();
// ordinal 39: loads the catalogue from the folder (see above). 0 when the main file was read,
// even when some of its entries were skipped (TaldrunLoadProblems lists them); nonzero when no
// catalogue file could be read, and then nothing is loaded.
int TaldrunLoadCatalogue(const char* folder);
// ordinal 38
void TaldrunUnloadCatalogue();
// The entries the last load skipped, with file and line.
std::vector<catalogue_text::tProblem> TaldrunLoadProblems();

// ordinal 5: fills the record with the antenna after *index in the group (type number order)
// and advances the index; kTaldrunEndOfGroup when none is left.
int TaldrunNextAntenna(const char* group, std::int16_t* index, tTaldrunAntennaRecord* record);
// ordinal 10: fills the record with the group's antenna of the record's type number
// (kTaldrunByNumber) or of the record's name (kTaldrunByName; the first of that name).
int TaldrunFindAntenna(const char* group, int lookupKind, tTaldrunAntennaRecord* record);
// ordinal 6, by record: fills the method record of a method of the antenna.
int TaldrunMethod(const tTaldrunAntennaRecord* antenna, std::int16_t method, tTaldrunMethodRecord* methodRecord);
// ordinal 6, by name: the three offsets of the method; kTaldrunMethodDoesNotApply when the
// antenna has no such method.
int TaldrunMethodOffsets(const char* antennaName, std::int16_t method, double offsets[3]);
// ordinal 12: the vertical height of the antenna reference point above the mark from the
// measured height. On failure the null value is written, never a height that looks valid.
int TaldrunVerticalHeight(double measured, double* vertical, std::int16_t antennaType, std::int16_t method);
// ordinal 3: the type number of an antenna name (kind kTaldrunByNumber looks in every group).
int TaldrunTypeOfName(const char* name, int kind, std::int16_t* antennaType);
// ordinal 7, name form: the antenna's name, at most 43 characters and a 0.
int TaldrunNameOfType(std::int16_t antennaType, char name[44]);
// ordinal 7, record form: fills the record of the antenna.
int TaldrunAntennaOfType(std::int16_t antennaType, tTaldrunAntennaRecord* record);
// The antenna's text of a kind for the record's type number: kind 1 is its display name (the
// catalogue name, also for a record looked up in group "RINEX"), at most 43 characters and a 0.
// Other kinds answer kTaldrunBadArgument.
int TaldrunAntennaText(const tTaldrunAntennaRecord* antenna, int kind, char text[44]);
// ordinal 9: the type number of the antenna that older job files name by a one-digit number
// (the "old" line of its entry); kind 1 is the only kind.
int TaldrunTypeOfOldNumber(std::int16_t* antennaType, const std::int16_t* oldNumber, int kind);
// ordinal 8: the type number (0 or more) of a short code or a name; kTaldrunUnknownCode when
// neither is held, -1 for no text or no catalogue.
int TaldrunTypeOfCode(const char* code);
// ordinal 16: the mean phase-centre offset of L1 (frequency 1) or L2 (2): north, east, up in
// metres.
int TaldrunPhaseCentreOffset(double offset[3], std::int16_t antennaType, int frequency);
// ordinal 19: the phase-centre variation in metres towards the elevation and azimuth (degrees);
// 0 for an antenna without a variation table.
int TaldrunPhaseCentreVariation(double* variation, double elevation, double azimuth, std::int16_t antennaType,
                                int frequency);
// ordinal 40: a height from an antenna description's three distances. The catalogue holds no
// rule for those descriptions: answers kTaldrunNotHeld and writes the null value.
int TaldrunHeightFromDescription(double height, double* result, const double distances[3]);
// ordinal 43: the current antenna model's name (at most 20 characters).
int TaldrunAntennaModel(char name[21]);
// ordinal 42: sets the current antenna model's name (cut to 20 characters).
int TaldrunSetAntennaModel(const char* name);

// Always 1: a program calls it to make sure the library is loaded.
int TaldrunLibraryPresent();
