#pragma once
// The record name edit of every record page: on a new record the export name follows what the user
// types into the display name, character by character, until the user moves inside the text
// (left or right arrow), types a character the 7-bit export name cannot hold, or leaves the field.
#include "platform/mfc/Controls.h"

class CUnicodeEdit : public CEdit {
public:
    // The export-name edit of the same page, or none.
    void SetCompanion(CEdit* companion) { m_pCompanion = companion; }
    CEdit* Companion() const { return m_pCompanion; }
    bool IsMirroring() const { return m_bMirror; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CEdit* m_pCompanion = nullptr;
    bool m_bMirror = false;
};

// A typed character as the edit itself takes it: put in place of the selection (nothing on a
// read-only edit); the modify flag is set and the parent hears EN_CHANGE.
void TypeCharacterInto(CEdit& edit, WPARAM character);
