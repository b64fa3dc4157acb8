#pragma once
// The field type converters that the value formatting of this subsystem works through: one
// converter per survey field type, shared by all callers, with the operations of the type
// conversion library (DoubleCvtr, LongCvtr, StringCvtr, Register, ScaleCvtr).
//
// Converters registered for a field type serve it. A field type without one is served by a plain
// converter created and registered at once: reals by the converter of their kind (lengths, angles,
// azimuths, latitudes, longitudes, dates and times, areas, stations, grades or plain reals),
// integers by the integer converter, texts as they are. Configuring them from the display settings
// is the type settings' work, which this table does not do.

#include "engine/units/tFieldConverter.h"

#include <map>
#include <memory>

class tScaleConverter;
class tScaleInchToFeetConverter;

class tFieldConverterLibrary {
public:
    // The process-wide library, created empty on first use.
    static tFieldConverterLibrary* GetLibrary();
    // Deletes the process-wide library (tests, shutdown).
    static void Reset();

    tFieldConverterLibrary();
    ~tFieldConverterLibrary();
    tFieldConverterLibrary(const tFieldConverterLibrary&) = delete;
    tFieldConverterLibrary& operator=(const tFieldConverterLibrary&) = delete;

    tRealFieldConverter* DoubleCvtr(tSurveyFieldTypes type);
    tRealFieldConverter* LengthCvtr(tSurveyFieldTypes type) { return DoubleCvtr(type); }
    tRealFieldConverter* AngleCvtr(tSurveyFieldTypes type) { return DoubleCvtr(type); }
    tRealFieldConverter* LatitudeCvtr(tSurveyFieldTypes type) { return DoubleCvtr(type); }
    tRealFieldConverter* LongitudeCvtr(tSurveyFieldTypes type) { return DoubleCvtr(type); }
    tRealFieldConverter* DateCvtr(tSurveyFieldTypes type) { return DoubleCvtr(type); }
    tLongFieldConverter* LongCvtr(tSurveyFieldTypes type);
    tStringFieldConverter* StringCvtr(tSurveyFieldTypes type);

    // Registers a converter for its field type, replacing one registered before; the library owns it.
    void Register(tRealFieldConverter* converter);
    void Register(tLongFieldConverter* converter);
    void Register(tStringFieldConverter* converter);
    // Whether a converter is registered for the type.
    bool IsRegistered(tSurveyFieldTypes type) const;

    // 0: the inch-to-feet scale converter when the display settings ask for inch-to-feet scales,
    // else the plain one; any other argument: the plain one.
    tScaleConverter* ScaleCvtr(int which);

private:
    std::map<int, std::unique_ptr<tRealFieldConverter>> m_reals;
    std::map<int, std::unique_ptr<tLongFieldConverter>> m_longs;
    std::map<int, std::unique_ptr<tStringFieldConverter>> m_strings;
    std::unique_ptr<tScaleConverter> m_scale;
    std::unique_ptr<tScaleInchToFeetConverter> m_inchToFeet;
};
