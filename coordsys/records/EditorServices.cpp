// What the coordinate system editor application provides to the record model.
#include "coordsys/records/EditorServices.h"

#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/records/values/tConverter.h"
#include "platform/mfc/ResourceStrings.h"

#include <clocale>

// One pass settles the choice. An accepted record marked default ends the search at once; the
// first accepted one is only remembered as a fallback. With A accepted, B default but rejected and
// C accepted and default, C is returned; without C it is A. A null accept lets every record
// through.
tDatumConversionRecord* DefaultDatumTransformation(const std::vector<tDatumConversionRecord*>& offered,
                                                   tDatumAcceptance accept, const void* first, const void* second)
{
    tDatumConversionRecord* firstAcceptable = nullptr;
    for (tDatumConversionRecord* d : offered) {
        if (accept && !accept(*d, first, second))
            continue;
        if (d->IsDefault())
            return d;
        if (!firstAcceptable)
            firstAcceptable = d;
    }
    if (firstAcceptable)
        return firstAcceptable;
    // Reached when no record was accepted, so for a list that is not empty the caller gets one
    // that accept turned down.
    return offered.empty() ? nullptr : offered.front();
}

void SetDefaultDatumTransformation(const std::vector<tDatumConversionRecord*>& offered,
                                   const tDatumConversionRecord* chosen)
{
    // The match is by address: a null chosen, or one outside the list, clears the mark on all of
    // them.
    for (tDatumConversionRecord* d : offered)
        d->IsDefault(d == chosen);
}

namespace {

tWideString esText(unsigned id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return vorna::ToWide(std::string(text.GetString()));
}

// A locale text of at most 16 characters; empty when there is none.
tWideString esLocale(const char* text)
{
    const tWideString w = text ? vorna::ToWide(text) : tWideString();
    return w.size() <= 16 ? w : tWideString();
}

}  // namespace

void FillDefaultSymbols(vorna::tFormatSymbols& s)
{
    const tWideString degree = esText(231);
    s.DegreeMark(degree.empty() ? tWideString(1, char16_t(0x00B0)) : degree);
    s.MinuteMark(esText(274));
    s.SecondMark(esText(275));
    s.North(esText(276));
    s.South(esText(277));
    s.East(esText(278));
    s.West(esText(279));
    const std::lconv* lc = std::localeconv();
    const tWideString point = lc ? esLocale(lc->decimal_point) : tWideString();
    const tWideString separator = lc ? esLocale(lc->thousands_sep) : tWideString();
    // The two locale texts are used together or not at all. In the C library's "C" locale the
    // thousands separator is empty, so its decimal point is passed over too and both symbols come
    // from texts 280 and 281.
    if (!point.empty() && !separator.empty()) {
        s.DecimalPoint(point);
        s.ThousandsSeparator(separator);
    } else {
        s.DecimalPoint(esText(280));
        s.ThousandsSeparator(esText(281));
    }
    s.MinusSign(esText(282));
    s.PlusSign(esText(283));
}

