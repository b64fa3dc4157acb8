#pragma once
// The framework's typed edit: an edit that knows the survey field type of the value it holds, so
// that field input hands it values of that type. Its text is exchanged by the caller's DDX.
#include "platform/mfc/Controls.h"

class tLumaricEdit : public CEdit {
public:
    void DataType(int type) { m_nType = type; }
    int DataType() const { return m_nType; }

private:
    int m_nType = -1;
};
