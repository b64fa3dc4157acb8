#pragma once
// The point label settings (template 134): which label codes are written beside the points, for
// the whole project or for the selected points.
#include "framework/app/tDialog.h"
#include "framework/app/tImageListBox.h"
#include "engine/base/tString.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ImageList.h"

#include <string>
#include <vector>

// The tokens of a text whose first character separates them; runs of it give no empty token.
std::vector<std::string> LabelTokens(const std::string& text);

class tLabelDialog : public tDialog {
public:
    enum { IDD = 134 };
    explicit tLabelDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnToggle();
    void OnClearAll();

    tImageListBox& Choices() { return list_; }

private:
    tImageListBox list_;
    CImageList images_;
    CBitmap strip_;
    std::vector<std::string> tokens_;

    DECLARE_MESSAGE_MAP()
};
