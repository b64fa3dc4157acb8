#pragma once
// The inset of one event marker of a point (an Event Properties row of one of its observations):
// the event's values beside the GPS baseline that ends at the point, with the solution and RMS of
// the baseline's vector and the baseline's state, which may be changed.
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_EVENT_MARKER_SOLUTION_INSET = 2142;

class tEventMarkerSolutionInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tEventMarkerSolutionInset)
public:
    tEventMarkerSolutionInset(const tRecordHandle& eventProperties, long pointID);
    ~tEventMarkerSolutionInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;

    // Whether the point has a baseline (the stored query found one).
    bool HasPair() const { return m_hasPair; }
    const tPointObsPairTbl& Pair() const { return m_pair; }
    long SolutionID() const { return m_solutionID; }
    double RMS() const { return m_rms; }

    // Selection change of the state combo box.
    void OnStatusChange();

private:
    long m_pointID;
    tEventPropertiesTbl m_event{};
    tPointObsPairTbl m_pair{};
    bool m_hasPair = false;
    CComboBox m_state;
    long m_solutionID = 0;
    double m_rms;
    long m_status = 0;
    long m_class = 0;

    DECLARE_MESSAGE_MAP()
};

void RegisterEventMarkerSolutionInset();
