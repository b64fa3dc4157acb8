#pragma once
// The find pages the survey subsystem adds to the find window: points by name, feature code,
// description and layer (texts with the wildcards * and ?), by the precision of their GPS position
// solutions, and by a north, east and elevation window; GPS baselines by the names of their end
// points and their state, and by the quality of their solution. Each page's Find runs one query
// with the typed values bound as parameters and makes the records it finds the current selection.
#include "framework/app/tPropertySheet.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableType.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A value bound to a query parameter.
using tFindValue = std::variant<std::int64_t, double, std::string>;

class tFindPage : public tPropertyPage {
    DECLARE_DYNAMIC(tFindPage)
public:
    // The Find button of every page.
    enum { kFindButton = 30300 };

    explicit tFindPage(UINT idTemplate) : tPropertyPage(idTemplate) {}

    // The query of the page's entries: its text (the record identifiers of the result table in its
    // first column) and the values of its parameters in order. False when an entry is not valid.
    virtual bool Query(std::string& sql, std::vector<tFindValue>& values) const = 0;
    virtual tTableType ResultTable() const = 0;

    // Reads the controls, runs the query and makes the result the current selection; answers the
    // number of records found, -1 when an entry is not valid or the project cannot be read.
    int Find();
    const tSelectionSet& Result() const { return m_result; }
    void OnFind() { Find(); }

    // A typed pattern with * and ? as a LIKE pattern (escape character '\'): the SQL wildcards %
    // and _ typed by the user are matched as themselves.
    static std::string LikePattern(const CString& typed);

protected:
    // Appends "AND <column> LIKE ? ESCAPE '\'" with the pattern when the typed text is not empty.
    static void AddPattern(std::string& sql, std::vector<tFindValue>& values, const char* column, const CString& typed);
    // A typed number; empty is no limit (false with ok left set); text that is no number clears ok.
    static bool Number(const CString& typed, double& value, bool& ok);

private:
    tSelectionSet m_result;

    DECLARE_MESSAGE_MAP()
};

// Points by name, feature code, description and layer name.
class tGeneralPointFindPage : public tFindPage {
    DECLARE_DYNAMIC(tGeneralPointFindPage)
public:
    enum { IDD = 1559, kName = 30301, kCode = 30302, kDescription = 30303, kLayer = 30304 };
    tGeneralPointFindPage() : tFindPage(IDD) {}
    void DoDataExchange(CDataExchange* pDX) override;
    bool Query(std::string& sql, std::vector<tFindValue>& values) const override;
    tTableType ResultTable() const override { return ttPoint; }

    CString m_name, m_code, m_description, m_layer;
};

// Points with a GPS position solution whose horizontal or vertical precision is worse (larger)
// than the limit typed (metres).
class tGPSQualityPointFindPage : public tFindPage {
    DECLARE_DYNAMIC(tGPSQualityPointFindPage)
public:
    enum { IDD = 1564, kHorizontal = 30311, kVertical = 30312 };
    tGPSQualityPointFindPage() : tFindPage(IDD) {}
    void DoDataExchange(CDataExchange* pDX) override;
    bool Query(std::string& sql, std::vector<tFindValue>& values) const override;
    tTableType ResultTable() const override { return ttPoint; }

    CString m_horizontal, m_vertical;
};

// Points whose grid position lies in a north, east and elevation window (metres; an empty bound
// is open).
class tAdvancedPointFindPage : public tFindPage {
    DECLARE_DYNAMIC(tAdvancedPointFindPage)
public:
    enum { IDD = 1560, kNorthFrom = 30321, kNorthTo = 30322, kEastFrom = 30323, kEastTo = 30324,
           kElevationFrom = 30325, kElevationTo = 30326 };
    tAdvancedPointFindPage() : tFindPage(IDD) {}
    void DoDataExchange(CDataExchange* pDX) override;
    bool Query(std::string& sql, std::vector<tFindValue>& values) const override;
    tTableType ResultTable() const override { return ttPoint; }

    CString m_bounds[6];
};

// GPS baselines (vectors) by the names of their first and second points and by state: 0 any, 1
// enabled, 2 disabled.
class tGeneralBaselineFindPage : public tFindPage {
    DECLARE_DYNAMIC(tGeneralBaselineFindPage)
public:
    enum { IDD = 1565, kFrom = 30331, kTo = 30332, kStatus = 30333 };
    tGeneralBaselineFindPage() : tFindPage(IDD) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    bool Query(std::string& sql, std::vector<tFindValue>& values) const override;
    tTableType ResultTable() const override { return ttVector; }

    CString m_from, m_to;
    int m_status = 0;
};

// GPS baselines by their solution: 0 any, 1 fixed, 2 float; a ratio below and an RMS above the
// values typed (empty: not asked).
class tGPSQualityBLFindPage : public tFindPage {
    DECLARE_DYNAMIC(tGPSQualityBLFindPage)
public:
    enum { IDD = 1567, kSolution = 30341, kRatio = 30342, kRMS = 30343 };
    tGPSQualityBLFindPage() : tFindPage(IDD) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    bool Query(std::string& sql, std::vector<tFindValue>& values) const override;
    tTableType ResultTable() const override { return ttVector; }

    int m_solution = 0;
    CString m_ratio, m_rms;
};
