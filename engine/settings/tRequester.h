#pragma once
// tRequester: the values a report or export template, or a command, may ask for about one context
// (a record, a survey packet, or a point in a window). It holds at most one value per survey field
// type, as a real, a long or a text by the type's storage kind; values come from callers, from
// the context's record or packet, from geodetic quantities derived from a known grid position,
// and on demand from the requester extensions of the subsystems (in store order).
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"
#include "engine/records/tRecordHandle.h"
#include "platform/gdi/Geometry.h"

#include <memory>

class CWnd;
class t2DCoord;
class t3DCoord;
class tSurveyPacket;
enum tSurveyFieldTypes : int;

struct tRequesterContext {
    CWnd* window = nullptr;
    CPoint point;
    int flags = 0;
    tRecordHandle record;
    const tSurveyPacket* packet = nullptr;
};

class tRequester : public KodrinContextUser {
public:
    // Survey field types are numbers below this; others are neither stored nor given.
    static constexpr int kTypeCount = 192;

    tRequester();
    ~tRequester() override;
    tRequester(const tRequester&) = delete;
    tRequester& operator=(const tRequester&) = delete;

    // Forgets every value and the context; the next use starts afresh (type 12 known as 0).
    void Clear();

    // Each marks the type known.
    void SetInfo(tSurveyFieldTypes type, double value);
    void SetInfo(tSurveyFieldTypes type, long value);
    void SetInfo(tSurveyFieldTypes type, tString value);
    // x as the easting (69), y as the northing (70), z as the elevation (71).
    void SetInfo(t3DCoord position);
    // Every field of the packet under its survey field type.
    void SetInfo(const tSurveyPacket& packet);
    // The fields of a record; the first record given becomes the context.
    void SetInfo(tRecordHandle handle);

    // A real of the type: nonzero and the value, or 0 with the output unchanged. With ask set,
    // an unknown type is derived from the grid position where it can be, else the extensions are
    // asked for it.
    int GetInfo(tSurveyFieldTypes type, double& value, int ask);
    int GetInfo(tSurveyFieldTypes type, long& value);
    int GetInfo(tSurveyFieldTypes type, tString& value);
    // The easting and northing; the null real for one that is unknown.
    void GetInfo(t2DCoord& position);
    // Writes every field of the packet for which a value can be given; the others stay.
    void GetInfo(tSurveyPacket& packet);

    // Each context change ends by telling every extension.
    void SetContext(CWnd* window, CPoint point, int flags);
    // A null packet changes nothing. The packet stays the caller's.
    void SetContext(const tSurveyPacket* packet);
    void SetContext(tRecordHandle handle);
    tRequesterContext Context();

    // With a secondary coordinate system in use, converts the known grid and local geographic
    // values into the project's system.
    void ConvertToPrimaryCoordinateSystem();

private:
    struct Tables;
    Tables& T();
    bool Known(int type);
    void DeriveGeodeticValues(int type);
    void AskExtensions(tSurveyFieldTypes type);
    void TellExtensions();
    void StoreRecord(tRecordHandle handle);

    std::unique_ptr<Tables> tables_;
};
