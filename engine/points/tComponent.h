#pragma once
// Merged coordinate components and the list of merge reports.
#include "engine/base/tString.h"

#include <vector>

class tComponent {
public:
    virtual ~tComponent() = default;
    virtual bool HasNullData() const = 0;
    // No data, or a null value.
    virtual bool HasEmptyData() const = 0;
    // Forgets the data and its source.
    virtual void Clear() = 0;
    long source = 0;
};

class tNEHorizComponent : public tComponent {
public:
    bool HasNullData() const override { return north >= 1e308 || east >= 1e308; }
    bool HasEmptyData() const override { return !hasData || (north >= 1e308 && east >= 1e308); }
    void Clear() override { *this = tNEHorizComponent(); }
    bool hasData = false;
    double north = 1e308, east = 1e308;
};

class tLLHorizComponent : public tComponent {
public:
    bool HasNullData() const override { return latitude >= 1e308 || longitude >= 1e308; }
    bool HasEmptyData() const override { return !hasData || (latitude >= 1e308 && longitude >= 1e308); }
    void Clear() override { *this = tLLHorizComponent(); }
    bool hasData = false;
    double latitude = 1e308, longitude = 1e308;
};

class tHeightComponent : public tComponent {
public:
    bool HasNullData() const override { return height >= 1e308; }
    bool HasEmptyData() const override { return !hasData || height >= 1e308; }
    void Clear() override { *this = tHeightComponent(); }
    bool hasData = false;
    double height = 1e308;
};

// One merge report: the point and its six merged components.
struct tMergedReport {
    long pointID = 0;
    tString pointName;
    tNEHorizComponent grid;
    tLLHorizComponent local;
    tLLHorizComponent wgs;
    tHeightComponent wgsHeight;
    tHeightComponent localHeight;
    tHeightComponent elevation;
};

class tMergedReportList {
public:
    tMergedReportList() = default;
    ~tMergedReportList() { RemoveAll(); }
    tMergedReportList(const tMergedReportList&) = delete;
    tMergedReportList& operator=(const tMergedReportList&) = delete;

    void Append(tMergedReport* report) { entries_.push_back(report); }
    int GetSize() const { return static_cast<int>(entries_.size()); }
    tMergedReport* GetAt(int i) const { return entries_[static_cast<size_t>(i)]; }
    void RemoveAll()
    {
        for (tMergedReport* r : entries_)
            delete r;
        entries_.clear();
    }

private:
    std::vector<tMergedReport*> entries_;
};
