#include "engine/fieldtypes/tTypeSettings.h"

#include "engine/units/tDisplaySettings.h"

namespace {
tTypeConversionLibrary* g_typeConversionLibrary = nullptr;
}

tTypeConversionLibrary* tTypeConversionLibrary::GetLibrary()
{
    if (!g_typeConversionLibrary)
        g_typeConversionLibrary = new tTypeConversionLibrary;
    return g_typeConversionLibrary;
}

void tTypeConversionLibrary::DeleteLibrary()
{
    delete g_typeConversionLibrary;
    g_typeConversionLibrary = nullptr;
}

tTypeSettings::tTypeSettings()
{
    if (!tDisplaySettings::Global()) {
        installed_ = new tDisplaySettings;
        tDisplaySettings::Global(installed_);
    }
}

tTypeSettings::~tTypeSettings()
{
    if (installed_) {
        if (tDisplaySettings::Global() == installed_)
            tDisplaySettings::Global(nullptr);
        delete installed_;
    }
}
