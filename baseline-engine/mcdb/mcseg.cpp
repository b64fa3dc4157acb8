// Segment records and their sub-records: stored images and memory forms.
#include "baseline-engine/mcdb/mcdbseg.h"

#include <cstring>

namespace mcseg_impl {

void putTime(std::uint8_t* week, std::uint8_t* ms, const GpsTime& t)
{
    mcdb_put16(week, static_cast<std::uint16_t>(t.week));
    mcdb_put32(ms, mcdb_milliseconds(t.seconds));
}

GpsTime getTime(const std::uint8_t* week, const std::uint8_t* ms)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = static_cast<std::int16_t>(mcdb_get16(week));
    t.seconds = mcdb_get32(ms) / 1000.0;
    return t;
}

}  // namespace mcseg_impl

void mcseg_to_image(const McdbSegment* s, std::uint8_t image[MCDB_SEGMENT_IMAGE])
{
    using namespace mcseg_impl;
    std::memset(image, 0, MCDB_SEGMENT_IMAGE);
    mcdb_put32(image + 0, static_cast<std::uint32_t>(s->id));
    mcdb_put32(image + 4, static_cast<std::uint32_t>(s->reservedValue));
    mcdb_copy_text(reinterpret_cast<char*>(image + 8), s->pointName, 16);
    mcdb_put32(image + 28, static_cast<std::uint32_t>(s->fileId));
    mcdb_put32(image + 32, static_cast<std::uint32_t>(s->occupationId));
    mcdb_put32(image + 36, static_cast<std::uint32_t>(s->flags));
    image[40] = s->kind;
    putTime(image + 42, image + 44, s->start);
    putTime(image + 48, image + 50, s->end);
    mcdb_put32(image + 54, static_cast<std::uint32_t>(s->chain));
    mcdb_copy_text(reinterpret_cast<char*>(image + 58), s->name, 20);
    mcdb_put32(image + 80, static_cast<std::uint32_t>(s->spare9));
    mcdb_put16(image + 84, s->antenna.type);
    image[86] = s->antenna.heightKind;
    mcdb_put_float(image + 88, s->antenna.measuredHeight);
    image[92] = s->antenna.method;
    image[94] = s->antenna.computed;
    for (int k = 0; k < 3; ++k) mcdb_put_float(image + 96 + 4 * k, s->antenna.offset[k]);
    for (int k = 0; k < 3; ++k) {
        mcdb_put_float(image + 108 + 4 * k, static_cast<float>(s->minimum[k]));
        mcdb_put_float(image + 120 + 4 * k, static_cast<float>(s->maximum[k]));
    }
    mcdb_put32(image + 132, static_cast<std::uint32_t>(s->loaderValue));
    mcdb_put32(image + 136, static_cast<std::uint32_t>(s->spare28));
    mcdb_put32(image + 144, static_cast<std::uint32_t>(s->taggedCount));
    mcdb_put32(image + 148, static_cast<std::uint32_t>(s->positionCount));
    mcdb_put32(image + 152, static_cast<std::uint32_t>(s->solutionRefCount));
    mcdb_put32(image + 156, static_cast<std::uint32_t>(s->reserved));
}

void mcseg_from_image(const std::uint8_t image[MCDB_SEGMENT_IMAGE], McdbSegment* s)
{
    using namespace mcseg_impl;
    std::memset(s, 0, sizeof *s);
    s->id = static_cast<std::int32_t>(mcdb_get32(image + 0));
    s->reservedValue = static_cast<std::int32_t>(mcdb_get32(image + 4));
    mcdb_copy_text(s->pointName, reinterpret_cast<const char*>(image + 8), 16);
    s->fileId = static_cast<std::int32_t>(mcdb_get32(image + 28));
    s->occupationId = static_cast<std::int32_t>(mcdb_get32(image + 32));
    s->flags = static_cast<std::int32_t>(mcdb_get32(image + 36));
    s->kind = image[40];
    s->start = getTime(image + 42, image + 44);
    s->end = getTime(image + 48, image + 50);
    s->chain = static_cast<std::int32_t>(mcdb_get32(image + 54));
    mcdb_copy_text(s->name, reinterpret_cast<const char*>(image + 58), 20);
    s->spare9 = static_cast<std::int32_t>(mcdb_get32(image + 80));
    s->antenna.type = mcdb_get16(image + 84);
    s->antenna.heightKind = image[86];
    s->antenna.measuredHeight = mcdb_get_float(image + 88);
    s->antenna.method = image[92];
    s->antenna.computed = image[94];
    for (int k = 0; k < 3; ++k) s->antenna.offset[k] = mcdb_get_float(image + 96 + 4 * k);
    for (int k = 0; k < 3; ++k) {
        s->minimum[k] = mcdb_get_float(image + 108 + 4 * k);
        s->maximum[k] = mcdb_get_float(image + 120 + 4 * k);
    }
    s->loaderValue = static_cast<std::int32_t>(mcdb_get32(image + 132));
    s->spare28 = static_cast<std::int32_t>(mcdb_get32(image + 136));
    s->taggedCount = static_cast<std::int32_t>(mcdb_get32(image + 144));
    s->positionCount = static_cast<std::int32_t>(mcdb_get32(image + 148));
    s->solutionRefCount = static_cast<std::int32_t>(mcdb_get32(image + 152));
    s->reserved = static_cast<std::int32_t>(mcdb_get32(image + 156));
}

void mcseg_tagged_to_image(const McdbTagged* t, std::uint8_t image[MCDB_TAGGED_IMAGE])
{
    for (int k = 0; k < 3; ++k) mcdb_put16(image + 2 * k, static_cast<std::uint16_t>(t->values[k]));
    mcdb_put16(image + 6, static_cast<std::uint16_t>(t->time.week));
    mcdb_put_double(image + 8, t->time.seconds);
}

void mcseg_tagged_from_image(const std::uint8_t image[MCDB_TAGGED_IMAGE], McdbTagged* t)
{
    std::memset(t, 0, sizeof *t);
    for (int k = 0; k < 3; ++k) t->values[k] = static_cast<std::int16_t>(mcdb_get16(image + 2 * k));
    t->time.week = static_cast<std::int16_t>(mcdb_get16(image + 6));
    t->time.seconds = mcdb_get_double(image + 8);
}

void mcseg_position_to_image(const PositionRecord* p, std::uint8_t image[MCDB_POSITION_IMAGE])
{
    mcdb_put16(image + 0, static_cast<std::uint16_t>(p->time.week));
    mcdb_put32(image + 2, mcdb_milliseconds(p->time.seconds));
    mcdb_put_double(image + 6, p->latitude);
    mcdb_put_double(image + 14, p->longitude);
    mcdb_put_double(image + 22, p->height);
    mcdb_put_double(image + 30, p->x);
    mcdb_put_double(image + 38, p->y);
    mcdb_put_double(image + 46, p->z);
    mcdb_put_double(image + 54, p->sigma);
    image[62] = static_cast<std::uint8_t>(p->qualityClass);
    image[63] = p->flag;
}

void mcseg_position_from_image(const std::uint8_t image[MCDB_POSITION_IMAGE], PositionRecord* p)
{
    std::memset(p, 0, sizeof *p);
    p->time.week = static_cast<std::int16_t>(mcdb_get16(image + 0));
    p->time.seconds = mcdb_get32(image + 2) / 1000.0;
    p->latitude = mcdb_get_double(image + 6);
    p->longitude = mcdb_get_double(image + 14);
    p->height = mcdb_get_double(image + 22);
    p->x = mcdb_get_double(image + 30);
    p->y = mcdb_get_double(image + 38);
    p->z = mcdb_get_double(image + 46);
    p->sigma = mcdb_get_double(image + 54);
    p->qualityClass = image[62];
    p->flag = image[63];
}

void mcseg_solref_to_image(const McdbSolutionRef* r, std::uint8_t image[MCDB_SOLREF_IMAGE])
{
    mcdb_put32(image + 0, static_cast<std::uint32_t>(r->solutionId));
    mcdb_put32(image + 4, static_cast<std::uint32_t>(r->precisionMm));
    mcdb_put16(image + 8, static_cast<std::uint16_t>(r->kind));
}

void mcseg_solref_from_image(const std::uint8_t image[MCDB_SOLREF_IMAGE], McdbSolutionRef* r)
{
    std::memset(r, 0, sizeof *r);
    r->solutionId = static_cast<std::int32_t>(mcdb_get32(image + 0));
    r->precisionMm = static_cast<std::int32_t>(mcdb_get32(image + 4));
    r->kind = static_cast<std::int16_t>(mcdb_get16(image + 8));
}
