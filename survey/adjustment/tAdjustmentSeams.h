#pragma once
// Fills the survey subsystem's entries that the coordinate adjustment tools own: commands 150 and
// 151, and the point pair lists forgotten when the survey subsystem closes. Done when the library
// loads; tests that reset the entries call it again.
void InstallAdjustmentSurveySeams();
