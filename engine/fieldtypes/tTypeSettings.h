#pragma once
// The type settings: they register the standard converter of 106 field types with the type
// conversion library and re-apply the display settings to every registered converter when the
// project server announces a changed coordinate system (event 4) or changed display settings
// (event 6).

#include "engine/records/tSurveyFieldTypes.h"

class KodrinServer;
class tTypeConverterBase;
struct tSystemEvent;

class tTypeSettings {
public:
    // Installs process-wide display settings when none are installed, registers the standard
    // converters and subscribes to the server's system events (when a server exists). The display
    // settings are not applied yet.
    tTypeSettings();
    // Unsubscribes, deletes the process-wide display settings and installs none.
    virtual ~tTypeSettings();
    tTypeSettings(const tTypeSettings&) = delete;
    tTypeSettings& operator=(const tTypeSettings&) = delete;

    static void OnSystemEvent(void* context, tSystemEvent* event);

    // The 106 field types with a standard converter, ascending.
    static const int* StandardTypes(int& count);
    // A new standard converter of the type; null for a type without one.
    static tTypeConverterBase* CreateStandardConverter(tSurveyFieldTypes type);

private:
    KodrinServer* m_server = nullptr;
};

// Sets the formatting properties of a converter's component from the process-wide display
// settings, by the rules of the field type. A component of another kind than the type's rules
// need is left alone.
void ApplyDisplaySettings(tSurveyFieldTypes type, tTypeConverterBase* converter);

// Whether azimuths of the open project are reckoned from south (the azimuth parameters of its
// coordinate system); false without an open project.
bool ProjectSouthAzimuth();
