#pragma once
// The template editor's element operations on the open library, apart from its window: the next
// automatic name, the kinds the type list offers, whether New may add after an element, the
// checks before an element is left, a change of kind with the followers' rules, New, the wild
// or fixed cross fall of a template intersection, a line's code in skin mode, and the close.
#include "road/editor/TemplateElements.h"

#include <string>
#include <vector>

// The name after the current one, free in the current template: an empty name gives the surface
// name and "01".
std::string NextTemplateElementName(const std::string& current, const std::string& surface);

// The kinds the type list offers after the element (for a design point or text, after the
// nearest design line before it).
std::vector<int> TemplateTypeChoices(const TemplateElementRecord& element, bool onlyText, bool skin);
// Whether New may add after the element.
bool TemplateNewEnabled(const TemplateElementRecord& element, bool skin);

// The checks before an element is applied, added after or left; false after its road error.
bool ValidateTemplateElement(const TemplateElementRecord& element);

// A change of the element's kind in the library.
enum class TTemplateTypeChange {
    Changed,       // the element has the new kind (and its number, when it was made again)
    Refused,       // a batter, goto or chain cannot have followers: the kind stays
    DecisionFull,  // a decision with both branches filled keeps its kind (text 20083 shown)
};
// For a new decision, followersOnTrue tells which branch the elements that follow go on.
TTemplateTypeChange ChangeTemplateElementType(TemplateElementRecord& element, int kind,
                                              const TTemplateLastValues& last, const TTemplateTextStyle& style,
                                              bool followersOnTrue = true);

// The followers of a decision moved onto its true or its false branch (nothing to do when they
// hang there already, or when both branches hold elements): the decision is taken out and put in
// again after the element before it, so it has a new record number. False when the library
// refuses.
bool MoveDecisionFollowers(TemplateElementRecord& decision, bool followersOnTrue);

// New after the element (at the head of a branch of a decision: intoTrue); false after road error
// 62 on a goto or chain, or 52 when the library refuses. onlyText tells that only a text may
// follow now.
bool AddTemplateElementAfter(const TemplateElementRecord& current, bool intoTrue, const TTemplateLastValues& last,
                             const std::string& surface, TemplateElementRecord& made, bool& onlyText);

// A template intersection line made wild (the minimum and maximum cross falls; the design points
// that follow along its chain are deleted) or fixed (the fixed cross fall).
bool SetTemplateCrossFallWild(TemplateElementRecord& line, bool wild, double minimum, double maximum);

// The code of a line in skin mode: the design feature of the design point right after it, made
// when there is none, deleted when the code is empty.
bool ApplyTemplateLineCode(const TemplateElementRecord& line, const std::string& code);
// The code a line shows in skin mode.
std::string TemplateLineCode(const TemplateElementRecord& line);


inline constexpr unsigned TemplateDecisionFullText = 20083;
