#pragma once
// Decision conditions of the templates: a text of at most 90 characters that compares measured
// values with numbers, joined by the words for and, or and not and grouped with brackets. The
// words are language texts, so a condition is written in the user's language; the text is read
// upper-cased. Connectors apply left to right, without precedence.
#include <functional>
#include <string>

inline constexpr int ConditionMaxLength = 90;

// Language texts of the words.
inline constexpr unsigned ConditionAndText = 11;
inline constexpr unsigned ConditionOrText = 390;
inline constexpr unsigned ConditionNotText = 8472;
inline constexpr unsigned ConditionMinusOneText = 1223;  // the value -1 (left)
inline constexpr unsigned ConditionOneText = 1400;       // the value 1 (right)

// The measure words: codes 0 to 6 (elevation, offset, station, side, grade, radius,
// superelevation).
bool MeasureWordCode(const std::string& word, int& code);
// The surface functions 0 to 2 with their default parameters.
bool SurfaceFunctionCode(const std::string& word, int& code, double& defaultParameter);

using TMeasureCallback = std::function<bool(int code, double& value)>;
using TSurfaceCallback = std::function<bool(int function, const std::string& surface, double parameter, double& value)>;
// A surface name's test: whether the road has a natural surface of that name. Empty: any name.
using TSurfaceNameCheck = std::function<bool(const std::string& name)>;

struct TConditionResult {
    bool ok = false;
    bool value = false;
    std::string echo;   // the condition as understood, at most 90 characters
    int errorColumn = -1;  // the column of a syntax error, else -1
};

// Evaluates a condition. With checkOnly every measured value counts as 0 and no callback is
// called. A syntax error reports road error 65 with its column in two characters; a callback that
// fails ends the evaluation; both answer ok false.
TConditionResult EvaluateCondition(const std::string& text, bool checkOnly, const TMeasureCallback& measure,
                                   const TSurfaceCallback& surface, const TSurfaceNameCheck& surfaceExists = {});
