#pragma once
// The rename points dialog (template 264): new names for the selected points or for every point,
// by renumbering from a start name, a prefix, a suffix or a signed amount added to the number at
// the end of each name; one undoable action, with the report "Rename_Pts.html" on request.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

// A name split at its trailing digit run: the text before it, its value and its width (the digit
// count when the run begins with '0', 1 for another run, 0 when there is none). Trailing white
// space is skipped and left out of the prefix. 0 when the run's value does not fit 32 bits.
int SplitTrailingNumber(const tString& text, tString& prefix, long& number, int& width);
// The prefix, the number with leading zeros to at least the width (nothing when it is negative),
// then the suffix.
tString FormatNumberedName(const tString& prefix, long number, int width, const tString& suffix);

// One point of a run.
struct tRenameRec {
    long RecordID = 0;
    tString OldName;
    tString WantedName;
    tString StoredName;
    tString FinalName;
};

class tRenameDialog : public tDialog {
public:
    enum { IDD = 264 };
    enum { ModeRenumber = 0, ModePrefix = 1, ModeSuffix = 2, ModeAdd = 3 };

    explicit tRenameDialog(CWnd* parent = nullptr);
    ~tRenameDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Mode buttons and the focus of their edits.
    void OnMode0() { ChooseMode(0); }
    void OnMode1() { ChooseMode(1); }
    void OnMode2() { ChooseMode(2); }
    void OnMode3() { ChooseMode(3); }

    // The run. 1 when it ended normally, 0 when it stopped and every rename was unwound.
    int RenamePoints(const tString& text, int mode, int reportWanted, int selectedOnly);

    int Mode() const { return mode_; }
    unsigned NameLength() const { return nameLength_; }
    // The report file of the last run; empty when none was written.
    const tString& ReportFile() const { return reportFile_; }

private:
    void ChooseMode(int mode);
    tString WantedName(int mode, const tString& text, tString& running, const tString& oldName, long amount, int typedWidth);

    int mode_ = 0;
    unsigned nameLength_ = 0;
    std::vector<std::unique_ptr<char[]>> buffers_;
    bool initialising_ = true;
    tString reportFile_;

    DECLARE_MESSAGE_MAP()
};
