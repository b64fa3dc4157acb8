#pragma once
// The type settings and the survey field type conversion library.

class tDisplaySettings;

// The process-wide library of converters by survey field type.
class tTypeConversionLibrary {
public:
    // The one library, made on first call.
    static tTypeConversionLibrary* GetLibrary();
    // Deletes the library; the next GetLibrary makes a new one.
    static void DeleteLibrary();
};

class tTypeSettings {
public:
    // Installs process-wide display settings when none are installed.
    tTypeSettings();
    // Deletes the display settings it installed.
    virtual ~tTypeSettings();
    tTypeSettings(const tTypeSettings&) = delete;
    tTypeSettings& operator=(const tTypeSettings&) = delete;

private:
    tDisplaySettings* installed_ = nullptr;
};
