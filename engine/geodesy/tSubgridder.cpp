/*
 * Wraps one COM object that reads a grid file and cuts windows out of it. OpenGrid comes first;
 * the bounds, the description and the sizes are then asked of the same object, and CloseGrid ends
 * the work. Object() is the single way to the pointer and raises an error when there is none;
 * failed calls come back as 0, the null value or an empty string. Loading this code also registers
 * Describe with tTolvarGeoParameters.
 */
#include "engine/geodesy/tSubgridder.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/com/Stream.h"

#include <string>

tSubgridder::tSubgridder()
{
    _com_ptr_t<csdb::ICsdSubgridder> object;
    if (SUCCEEDED(object.CreateInstance("Corvane.CoordinateSystemDatabase.Subgridder")) && object)
        subgridder_ = object.Detach();
}

tSubgridder::~tSubgridder()
{
    // CloseGrid catches the error that Object() raises for a missing object, so it does not leave
    // the destructor.
    CloseGrid();
    if (subgridder_)
        subgridder_->Release();
}

csdb::ICsdSubgridder* tSubgridder::Object() const
{
    if (!subgridder_)
        _com_issue_error(E_POINTER);
    return subgridder_;
}

int tSubgridder::OpenGrid(const tString& folder, const tString& fileName)
{
    // Folders here end in the path separator of this system.
    std::string path = folder.GetString();
    // An empty folder gets no separator, so the file name stands alone; "grids" and "a.dat" give
    // "grids/a.dat".
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += fileName.GetString();
    try {
        return SUCCEEDED(Object()->OpenGrid(_bstr_t(path.c_str()))) ? 1 : 0;
    } catch (const _com_error&) {
        return 0;
    }
}

int tSubgridder::CloseGrid()
{
    try {
        return SUCCEEDED(Object()->CloseGrid()) ? 1 : 0;
    } catch (const _com_error&) {
        return 0;
    }
}

double tSubgridder::Bound(long which)
{
    csdb::ICsdSubgridder* s = Object();
    double v = kNullDouble;
    HRESULT hr = E_FAIL;
    switch (which) {
    case 0: hr = s->get_MinimumLatitude(&v); break;
    case 1: hr = s->get_MinimumLongitude(&v); break;
    case 2: hr = s->get_MaximumLatitude(&v); break;
    default: hr = s->get_MaximumLongitude(&v); break;
    }
    return SUCCEEDED(hr) ? v : kNullDouble;
}

double tSubgridder::GetMinimumLatitude() { return Bound(0); }
double tSubgridder::GetMinimumLongitude() { return Bound(1); }
double tSubgridder::GetMaximumLatitude() { return Bound(2); }
double tSubgridder::GetMaximumLongitude() { return Bound(3); }

int tSubgridder::IsGridWrapped()
{
    LONG wrapped = 0;
    return SUCCEEDED(Object()->get_IsWrapped(&wrapped)) && wrapped != 0 ? 1 : 0;
}

tString tSubgridder::GetDescription()
{
    BSTR b = nullptr;
    const HRESULT hr = Object()->get_Description(&b);
    // Takes over the string without copying it, before the result is tested, so it is freed on
    // either outcome.
    _bstr_t owned(b, false);
    return SUCCEEDED(hr) && b ? tString(owned.str().c_str()) : tString();
}

unsigned tSubgridder::SizeSubgrid(double minLatitude, double minLongitude, double maxLatitude, double maxLongitude)
{
    LONG size = 0;
    // A negative size counts as a failure; cast to unsigned it would become a huge one.
    if (FAILED(Object()->SizeSubgrid(minLatitude, minLongitude, maxLatitude, maxLongitude, &size)) || size < 0)
        return 0;
    return static_cast<unsigned>(size);
}

unsigned tSubgridder::WriteSubgrid(IStream* stream, const tString& description, double minLatitude,
                                   double minLongitude, double maxLatitude, double maxLongitude)
{
    // Writing goes through a second interface of the same object, so the grid opened by OpenGrid
    // is the one that is cut.
    _com_ptr_t<csdb::ICsdSubgridWriter> writer;
    if (FAILED(Object()->QueryInterface(csdb::ICsdSubgridWriter::iid, reinterpret_cast<void**>(&writer))) || !writer)
        return 0;
    const _bstr_t text(description.GetString());
    LONG written = 0;
    if (FAILED(writer->WriteSubgrid(stream, static_cast<BSTR>(text), minLatitude, minLongitude, maxLatitude,
                                    maxLongitude, &written)) ||
        written < 0)
        return 0;
    return static_cast<unsigned>(written);
}

tString tSubgridder::Describe(const tString& folder, const tString& fileName)
{
    tSubgridder subgridder;
    // Also the way out when the component is missing: OpenGrid returns 0 then, and GetDescription,
    // which would raise, is not reached.
    if (!subgridder.OpenGrid(folder, fileName))
        return tString();
    const tString description = subgridder.GetDescription();
    subgridder.CloseGrid();
    return description;
}

namespace {

// Projection grid files are described by the subgridder once the library is loaded.
struct tSubgridderDescriberInstaller {
    // Runs during static initialisation. Until then ProjectionGridDescription has no describer and
    // returns an empty string.
    tSubgridderDescriberInstaller() { tTolvarGeoParameters::SetProjectionGridDescriber(&tSubgridder::Describe); }
} subgridderDescriberInstaller;

}  // namespace
