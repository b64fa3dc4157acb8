#pragma once
// The station-and-offset sheet of a point: one inset per StationAndOffset row of the point (its
// alignment, station, offset and elevation delta), display only.
#include "engine/schema/tTableRows.h"
#include "survey/panels/tSurveyInset.h"

inline constexpr UINT IDD_STATION_AND_OFFSET_INSET = 7538;

class tStationAndOffsetInset : public tSurveyInset {
    DECLARE_DYNAMIC(tStationAndOffsetInset)
public:
    explicit tStationAndOffsetInset(const tRecordHandle& row);
    ~tStationAndOffsetInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;

private:
    tStationAndOffsetTbl m_row{};
};

class tStationAndOffsetInsetSheet : public tSurveyInsetSheet {
    DECLARE_DYNAMIC(tStationAndOffsetInsetSheet)
public:
    explicit tStationAndOffsetInsetSheet(const tRecordHandle& point);
    ~tStationAndOffsetInsetSheet() override;

    void AddInsets() override;
    void AddGotoButtons() override;

    // Whether the point has StationAndOffset rows.
    static bool Serves(long pointID);
};
