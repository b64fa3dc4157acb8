#pragma once
// A label text made ready for writing: split into paragraphs (the two characters backslash and
// "f" separate them, a line feed breaks a line inside one), each paragraph with its text style and
// layer from the format directives written inside it, and the height of every paragraph and of
// the block in ground units.
//
// Directives (the brackets, dollar, point and colon are the macro interpreter's special
// characters; "Format", "Style" and "Layer" are texts 490 to 492):
//   [$Format.Style:=name]  the paragraph's text style (made from the base style when missing)
//   [$Format.Layer:=name]  the paragraph's layer (made when missing)
// Only the first of each kind in a paragraph is read; one preceded by "[" or a backslash, or
// without a closing "]", stays in the text.
//
// Sizes of a style whose dimension space is not 2 are paper millimetres, multiplied by the
// project's plot scale (section "Plotting", key "Scale" of the project file, 1000 when absent)
// to give ground metres.
#include "engine/base/tString.h"

#include <memory>
#include <vector>

class tTextStyle;

class tAnnotTextBlock {
public:
    std::vector<tString> Paragraphs;
    std::vector<long> StyleIDs;
    std::vector<long> LayerIDs;
    // Top of each paragraph below the top of the block (0, then minus the heights above it).
    std::vector<double> Offsets;
    std::vector<double> Heights;
    long TotalLines = 0;
    double TotalHeight = 0.0;

    // Rebuilds the block from the text; `base` is the template's text style (may be null).
    void Fill(const tTextStyle* base, const tString& text);
    // Removes the paragraph's directives; answers its text style id (0 for none) and sets the
    // layer of a layer directive (0 for none).
    static long ParseDirectives(const tTextStyle* base, tString& paragraph, long& layerID);
    // The style a paragraph is measured with: its own, else its layer's, else the first text
    // style of the project; null only when the project has no text style.
    static std::unique_ptr<tTextStyle> ParagraphStyle(long styleID, long layerID);
    // One line of the style in ground units; 0 without a style.
    static double LineHeight(const tTextStyle* style);
    // Reads the plot scale into the value LineHeight and the generator use.
    static void RefreshPlotScale();
    static double PlotScale();
    static void SetPlotScale(double scale);
};
