#pragma once
// Cut, copy and paste of library items through the clipboard as library source text: one fixed
// format number per kind of item, each holding Windows-1252 text with LF line ends and a NUL.
#include "feature-editor/model/FeatureCodeMgr.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr unsigned cfFeatureCodes = 9825;
inline constexpr unsigned cfPointStyles = 9826;
inline constexpr unsigned cfLineStyles = 9827;
inline constexpr unsigned cfAnnotationStyles = 9828;
inline constexpr unsigned cfControlCodes = 9829;

// The lines with the separator between them and none after the last.
std::string JoinLines(const TStringList& lines, char separator);
// The pieces before each separator; what follows the last separator is not taken.
std::unique_ptr<TStringList> SplitLines(const std::string& text, char separator);

// Both raise Exception when the clipboard cannot be opened or takes no data. The text is UTF-8
// here and Windows-1252 on the clipboard.
void PutClipboardText(const std::string& text, unsigned format);
// The text up to the first NUL of the format's block; empty when there is none.
std::string GetClipboardText(unsigned format);

void CopyFeatureCodesToClipboard(const std::vector<TFeatureCode*>& items);
void CopyPointStylesToClipboard(const std::vector<TPointStyle*>& items);
void CopyLineStylesToClipboard(const std::vector<TLineStyle*>& items);
void CopyAnnotationStylesToClipboard(const std::vector<TAnnotationStyle*>& items);
void CopyControlCodesToClipboard(const std::vector<TControlCode*>& items);

bool ClipboardHasFeatureCodes();
bool ClipboardHasPointStyles();
bool ClipboardHasLineStyles();
bool ClipboardHasAnnotationStyles();
bool ClipboardHasControlCodes();
bool ClipboardHasItems();

// New items of the kind for library (not yet added to it), parsed from the clipboard; a text the
// parser rejects raises its error.
std::vector<std::unique_ptr<TFeatureCode>> PasteFeatureCodes(TFeatureCodeLibrary* library);
std::vector<std::unique_ptr<TPointStyle>> PastePointStyles(TFeatureCodeLibrary* library);
std::vector<std::unique_ptr<TLineStyle>> PasteLineStyles(TFeatureCodeLibrary* library);
std::vector<std::unique_ptr<TAnnotationStyle>> PasteAnnotationStyles(TFeatureCodeLibrary* library);
std::vector<std::unique_ptr<TControlCode>> PasteControlCodes(TFeatureCodeLibrary* library);
