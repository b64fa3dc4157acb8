#pragma once
// The images of the adjustment report: one error ellipse image per station and the histogram of
// the standardised residuals, each drawn on a memory device context that lives from the first
// image to the painter's end, and written as a JPEG file into the report folder (location 3).
#include "framework/app/tErrorEllipseArtist.h"
#include "engine/base/tString.h"
#include "platform/gdi/CDC.h"

class tAdjustNetwork;

// A memory device context with a bitmap of its own.
class tReportImageSurface {
public:
    tReportImageSurface() = default;
    ~tReportImageSurface();
    tReportImageSurface(const tReportImageSurface&) = delete;
    tReportImageSurface& operator=(const tReportImageSurface&) = delete;

    // Makes the surface once; false when it cannot be made.
    bool Create(int width, int height);
    bool Created() const { return created_; }
    void FillWhite();
    // The bitmap into the report folder under the name.
    void Write(const tString& name);
    CDC& DC() { return dc_; }

private:
    CDC dc_;
    CBitmap bitmap_;
    CBitmap* replaced_ = nullptr;
    bool created_ = false;
    int width_ = 0;
    int height_ = 0;
};

class tEllipseImagePainter {
public:
    explicit tEllipseImagePainter(tAdjustNetwork* network);
    ~tEllipseImagePainter();
    tEllipseImagePainter(const tEllipseImagePainter&) = delete;
    tEllipseImagePainter& operator=(const tEllipseImagePainter&) = delete;

    // The image of an engine station (by number) and its point: "Blank.gif" for point 0 or a
    // point with nothing to draw (nothing written), "EllipseX.jpg" for a point without a stored
    // ellipse (written white once), else "Ellipse<station>.jpg", drawn and written.
    tString ImageName(int station, long pointID);
    double TickSize() const;
    // Sizes change only before the first image.
    void SetHeight(int height);
    void SetWidth(int width);
    int Height() const { return height_; }
    int Width() const { return width_; }

private:
    tAdjustNetwork* network_;
    tReportImageSurface surface_;
    tErrorEllipseArtist artist_;
    bool missingWritten_ = false;
    int height_ = 100;
    int width_ = 150;
};

class tHistogramPainter {
public:
    explicit tHistogramPainter(tAdjustNetwork* network);

    // Counts, draws and writes "Histogram.jpg": three framed panels (all observations, the
    // horizontal and the vertical class) of 49 bins of the standardised residuals from -6 to 6.
    tString ImageName();
    void SetHeight(int height);
    void SetWidth(int width);
    int Height() const { return height_; }
    int Width() const { return width_; }
    // The bin of a standardised residual: trunc((w + 6) * 4 + 0.5) within 0 to 48.
    static int Bin(double standardised);
    const int* Counts(int panel) const { return counts_[panel]; }
    int Total(int panel) const { return totals_[panel]; }

private:
    tAdjustNetwork* network_;
    tReportImageSurface surface_;
    int height_ = 100;
    int width_ = 100;
    int counts_[3][49] = {};
    int totals_[3] = {};
    double critical_ = 1e308;
};
