#pragma once
// The survey library's extension of the field requester. It answers nothing of its own yet: the
// survey field values it supplies come with the requester work of the survey library.
#include "engine/base/tSubSystem.h"

class tSurveyRequester : public tRequesterExtension {
public:
    ~tSurveyRequester() override = default;
};
