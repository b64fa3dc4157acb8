#pragma once
// The template editor's rules for one element record: the controls that edit each field, the
// values a record takes when it is made, changes kind or changes method, and the writes of the
// fields whose stored form differs from what the user sees (the fill slope's sign, the decision's
// first 20 characters, the one real of a template intersection's two cross falls, the rotation in
// degrees). The record layout itself is the road data's (RoadRecords.h).
#include "road/roaddata/RoadRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TemplateKind {
inline constexpr int Template = 1, Start = 2, DesignLine = 3, ConstructionLine = 4, DesignPoint = 5,
                     Batter = 6, Decision = 7, GoTo = 8, Chain = 9, Text = 10;
}

// The text look and font of the current text style, as a text element keeps them.
struct TTemplateTextStyle {
    std::uint8_t look[10] = {};
    std::string font;
};
// The plan's current text style.
TTemplateTextStyle CurrentTemplateTextStyle();

// The editor's last values: the last design or construction line shown or inserted, and the last
// design point; both start again for every template loaded.
struct TTemplateLastValues {
    TemplateElementRecord line{};
    TemplateElementRecord point{};
    TTemplateLastValues() { Reset(); }
    void Reset();
};

// A new element (New): a design line by cross fall and offset, both 0.
TemplateElementRecord NewTemplateElement(const std::string& name);

// The element takes another kind with the values of that kind's creation; its head (name, numbers)
// stays.
void ChangeTemplateElementKind(TemplateElementRecord& r, int kind, const TTemplateLastValues& last,
                               const TTemplateTextStyle& style);
// A design or construction line takes another method with that method's values; the two
// superelevation flags come from the last line.
void ChangeTemplateLineMethod(TemplateElementRecord& r, int method, const TemplateElementRecord& lastLine);

// Field writes whose stored form is not the shown one.
void SetTemplateStartType(TemplateElementRecord& r, int type);  // 1 clears the 16 bytes from 52
void SetTemplateApplySuper(TemplateElementRecord& r, bool on);  // off clears the widening too
void SetTemplateApplyWidening(TemplateElementRecord& r, bool on);  // only while superelevation is applied
double TemplateBatterFillShown(const TemplateElementRecord& r);
void SetTemplateBatterFillShown(TemplateElementRecord& r, double shown);
void SetTemplateDecisionTest(TemplateElementRecord& r, const std::string& typed);  // the first 20 characters
// A template intersection line: the wild flag and the one real the visible edit writes (the
// maximum cross fall when wild, the fixed cross fall otherwise).
void SetTemplateIntersection(TemplateElementRecord& r, bool wild, double crossFall);
double TemplateTextRotationDegrees(const TemplateElementRecord& r);  // 0 to 360
void SetTemplateTextRotationDegrees(TemplateElementRecord& r, double degrees);
// A typed code (the lines' codes, a batter's code): a comma becomes a full stop (true when one
// did), cut to 16 characters.
bool CleanTemplateCode(std::string& code);
// The room of a text field of a kind (and method): 20, 34 for the natural surfaces of NatSurfInt,
// TraceNatSurf and TraceAlign, 64 for a text, 16 for the typed design feature and codes.
int TemplateTextRoom(const TemplateElementRecord& r, int offset);
// Apply's rule for a line of no width: a GradeOffset or DeltaOffset line whose offset is exactly
// 0 loses both superelevation flags.
void ApplyZeroWidthRule(TemplateElementRecord& r);
// Whether the element ends its chain: a batter, a goto, a chain, or a line by template
// intersection; and whether a design point may still follow it (a fixed template intersection).
bool TemplateElementIsTerminal(const TemplateElementRecord& r);
bool TemplateElementTakesPointAfter(const TemplateElementRecord& r);

// The controls of the fields: the page control, the kind (and method, -1 for every one) whose
// field it edits, the field's place and form, and the edit's type, range and field-information
// group (0: none).
enum class TTemplateFieldForm { Real, Text, Flag, Byte, Int16 };
enum class TTemplateEdit { None, Gradient, Offset, Height, Fixed, Angle, Text, Code, ElementName, List, Radio };
struct TTemplateFieldControl {
    const char* control;
    int kind;
    int method;
    int offset;
    TTemplateFieldForm form;
    int room;  // characters of a text, else 0
    TTemplateEdit edit;
    int group;
    double minimum, maximum;  // RoadNull-free: -1e308 .. 1e308 for unbounded
    bool pickable;
};
const std::vector<TTemplateFieldControl>& TemplateFieldControls();
const TTemplateFieldControl* FindTemplateFieldControl(const std::string& control);
// The size in bytes of a field of that form and room.
int TemplateFieldSize(const TTemplateFieldControl& c);

// A control's write into the element, as the page does it: false when the control is unknown or
// edits another kind or method. Numbers as shown (the fill slope with its shown sign, the rotation
// in degrees; a radio button or check box 0 or 1); texts cut to the field's room, codes cleaned.
bool SetTemplateFieldValue(TemplateElementRecord& r, const std::string& control, double value);
bool SetTemplateFieldText(TemplateElementRecord& r, const std::string& control, const std::string& text);
// What the control shows of the element.
double TemplateFieldValue(const TemplateElementRecord& r, const std::string& control);
std::string TemplateFieldText(const TemplateElementRecord& r, const std::string& control);

// The rotation given to a text element when it is made (pi/2 to nine decimals).
inline constexpr double TemplateTextRotation = 1.570796327;
// Language texts.
inline constexpr unsigned TemplateCommaReplacedText = 24168;
