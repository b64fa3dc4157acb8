#pragma once
// Calls of the road data import and export into the road alignment editor, whose work belongs to
// later parts of the program. Each entry is empty until its owner fills it at load; tests script
// them. A filter that needs an empty entry shows greyed.
#include <functional>
#include <string>

struct TExchangeSeams {
    // The editor's check that every station range of the road has a template assigned; the
    // confirming form may ask the user whether to go on. True: go on.
    std::function<bool(bool confirming)> CheckTemplateAssignment;
    // The editor's TDF file writer; an empty file name makes it ask for the target file. True when
    // the file was written (false also when the choice of file was cancelled).
    std::function<bool(const std::string& fileName)> WriteTDFFile;
    // The editor's check that the road can be exported: with prompting, a road without a vertical
    // alignment or without template assignments asks the user (OK goes on); without it, an error
    // box. True: go on. Empty: every road export shows greyed.
    std::function<bool(bool prompting)> CheckRoadReadyForExport;
    // The layer displayer's background image: the bitmap loaded from the file and placed by its
    // lower-left corner and its size in plan units, taken as the background image, its shown
    // state set to whether it loaded (and remembered in "Image.Ini"). Answers whether it is shown.
    // Empty: the image import shows greyed.
    std::function<bool(const std::string& fileName, double originX, double originY, double width, double height)>
        SetBackgroundImage;
    // The road editor's import of a road of a data collector file (".dc" or ".sdr") as a new road,
    // opened; the user picks the road when the file holds several. True when a road was made.
    // Empty: the road import filters show greyed.
    std::function<bool(const std::string& fileName)> ImportRoadFromDCFile;
    // The road editor's import of a centre-line file as a new road (opened), and its writing of
    // the open road as one. True when done. Empty: their filters show greyed.
    std::function<bool(const std::string& fileName)> ImportRoadFromCentreLineFile;
    std::function<bool(const std::string& fileName)> ExportCentreLineFile;
};

TExchangeSeams& ExchangeSeams();
