#pragma once
// The cairo drivers: a raster driver that draws into a screen bitmap (the window surfaces and
// memory DCs) and a PDF driver that prints pages into a PDF file. Raster operations other than
// copying are applied bit by bit on the raster; on paper they draw as copies (R2_NOP draws nothing).
#include <memory>
#include <string>
#include <vector>

struct Bitmap;

namespace gdi {

class DrawingDriver;

// Draws into the bitmap's pixels, which must stay allocated and keep their size while the driver
// lives. Lines and shapes are drawn without anti-aliasing, as on the platform; text is smoothed.
std::unique_ptr<DrawingDriver> MakeRasterDriver(std::shared_ptr<Bitmap> bitmap, int dpi = 96);

// A printer of pages of the given size (millimetres) with the given resolution in dots per inch.
// StartDoc names the output file; the document is written to a temporary file beside it and
// renamed into place by EndDoc.
std::unique_ptr<DrawingDriver> MakePdfDriver(double widthMm, double heightMm, int dpi = 300);

// Writes the bitmap as a PNG file (temporary file, then renamed). False with a reason on failure.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);

} // namespace gdi
