#pragma once
// The two graphs of a code kinematic solution over its time span: the RMS of every epoch
// (markers, in red for epochs solved on another frequency than the solution's) and the RDOP of
// every epoch (a line over a grey band of the satellites beyond four).
#include "baseline/plots/tResidualPlot.h"
#include "baseline/readers/tResultReaders.h"

#include <memory>

class CBitmap;
class CDC;
class CPen;
class tLengthText;

class tCKQualityPlot {
public:
    struct Geometry {
        int dpiX = 96, dpiY = 96;
        int plotWidth = 0, plotHeight = 0;
        int imageWidth = 0, imageHeight = 0;
    };
    // 6 by 2.5 inches of plot in a 3/4-inch margin.
    static Geometry Layout(int dpiX, int dpiY);

    tCKQualityPlot(const tResultPlotSettings& settings, const tCKQualityReader& reader, int decimals);
    virtual ~tCKQualityPlot();
    tCKQualityPlot(const tCKQualityPlot&) = delete;
    tCKQualityPlot& operator=(const tCKQualityPlot&) = delete;

    // Draws into a new bitmap compatible with the main window's screen; false when no memory
    // device context or bitmap can be made.
    bool Render(CBitmap& bitmap);
    void RenderOn(CDC& dc, const Geometry& geometry);

    double ValueMaximum() const { return valueMaximum_; }
    double ValueMinimum() const { return valueMinimum_; }
    double ValueStep() const { return valueStep_; }
    const tLengthText& Labels() const { return *labels_; }

protected:
    virtual void DrawFrame(CDC& dc, const Geometry& g, CPen& first, CPen& second) = 0;
    virtual void DrawData(CDC& dc, const Geometry& g, CPen& first, CPen& second) = 0;
    // Caption, rectangle, time band, value scale and grid; the caller adds legend and title.
    void DrawCommonFrame(CDC& dc, const Geometry& g, unsigned caption, const char* axisTitle);
    void GridLines(CDC& dc, const Geometry& g, double upTo);

    tTimeSpan span_;
    double interval_;
    double valueMaximum_;
    double valueMinimum_;
    double valueStep_ = 0.0;
    int solutionType_;
    int frequency_;
    tCKQualityReader reader_;
    std::unique_ptr<tLengthText> labels_;
};

class tRMSPlot : public tCKQualityPlot {
public:
    // The value maximum is kept within 0.1 to 100 metres.
    tRMSPlot(const tResultPlotSettings& settings, const tCKQualityReader& reader);

protected:
    void DrawFrame(CDC& dc, const Geometry& g, CPen& first, CPen& second) override;
    void DrawData(CDC& dc, const Geometry& g, CPen& first, CPen& second) override;
};

class tRDOPPlot : public tCKQualityPlot {
public:
    // The value maximum is kept within 10 to 100.
    tRDOPPlot(const tResultPlotSettings& settings, const tCKQualityReader& reader);

protected:
    void DrawFrame(CDC& dc, const Geometry& g, CPen& first, CPen& second) override;
    void DrawData(CDC& dc, const Geometry& g, CPen& first, CPen& second) override;
};
