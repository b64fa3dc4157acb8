#pragma once
// One satellite's residuals over a solution's time span on the solution's common value scale,
// with a line of statistics (mean, standard deviation, extremes) above the plot.
#include "baseline/readers/tResultReaders.h"

#include <memory>

class CBitmap;
class CDC;
class tLengthText;

// What a result graph shows, filled by the report data from the solution's summary.
struct tResultPlotSettings {
    tTimeSpan span;
    double epochInterval = 0.0;
    double valueMaximum = 0.0;
    double valueMinimum = 0.0;
    double valueStep = 0.0;
    int solutionType = 0;
    int frequency = 0;
};

class tResidualPlot {
public:
    struct Geometry {
        int dpiX = 96, dpiY = 96;
        int plotWidth = 0, plotHeight = 0;
        int imageWidth = 0, imageHeight = 0;
    };
    static Geometry Layout(int dpiX, int dpiY);

    tResidualPlot(const tResultPlotSettings& settings, const tResidualSeries& series);
    virtual ~tResidualPlot();
    tResidualPlot(const tResidualPlot&) = delete;
    tResidualPlot& operator=(const tResidualPlot&) = delete;

    void SetReferenceTime(const tGPSWeekTime& time) { reference_ = time; }
    bool Draw(CBitmap& bitmap);
    void Render(CDC& dc, const Geometry& geometry);

    // The statistics of the last drawing: null reals for the extremes when there was no residual.
    int Count() const { return count_; }
    double Mean() const { return mean_; }
    double StandardDeviation() const { return deviation_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // The value axis of the last drawing.
    double AxisMinimum() const { return axisMinimum_; }
    double AxisMaximum() const { return axisMaximum_; }
    double AxisStep() const { return axisStep_; }
    const tLengthText& Lengths() const { return *lengths_; }
    double EpochInterval() const { return epochInterval_; }

private:
    bool TwoObservables() const;
    void DrawFrame(CDC& dc, const Geometry& g);
    void DrawPoints(CDC& dc, const Geometry& g);
    void DrawStatistics(CDC& dc, const Geometry& g);

    tTimeSpan window_;
    double epochInterval_;
    double axisMaximum_;
    double axisMinimum_;
    double axisStep_ = 0.0;
    int solutionType_;
    int frequency_;
    tResidualSeries series_;
    int observableA_;
    int observableB_;
    int count_ = 0;
    double mean_ = 0.0, deviation_ = 0.0;
    double minimum_ = 1e308, maximum_ = 1e308;
    tGPSWeekTime reference_;
    std::unique_ptr<tLengthText> lengths_;
};
