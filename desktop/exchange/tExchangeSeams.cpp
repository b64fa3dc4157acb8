#include "desktop/exchange/tExchangeSeams.h"

tExchangeSeams& tExchangeSeams::Get()
{
    static tExchangeSeams seams;
    return seams;
}

void tExchangeSeams::Reset() { Get() = tExchangeSeams(); }

tFileExportFilter* CreateDCFileExportFilter()
{
    const auto& create = tExchangeSeams::Get().createDCFileExportFilter;
    return create ? create() : nullptr;
}
