#pragma once
// The display units page of the project properties sheet (template 2089): 27 rows, one per display
// setting of the project, most picked from the list of an enumerated converter, two free text (the
// null text and the next automatic point name). OK stores every row and saves the settings into
// section "Units" of the project settings file.
#include "desktop/project/tOptionsListPropertyPage.h"

#include <vector>

struct tOptionsLocalNodeData {
    int kind = 0;
};

class tOptionsProjectUnitsPage : public tOptionsListPropertyPage {
public:
    enum { IDD = 2089 };
    explicit tOptionsProjectUnitsPage(tProjectPropertiesSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnKillActive() override;
    void OnOK() override;

    void OnRowChanged() { EditCurrentRow(); }
    void OnDropDown(NMHDR* header, LRESULT* result);
    void OnValueChanged(NMHDR*, LRESULT*) { MarkModified(1); }

    // The texts a row of that kind may take, in the converters' order (empty for text rows).
    static tArrayOfStrings Choices(int kind);
    // The stored form of an automatic point name: empty becomes text 59400; a name that does not end
    // in a digit gets "0001".
    static tString AutoPointNameToStore(const tString& text);
    const std::vector<tOptionsLocalNodeData>& Kinds() const { return kinds_; }

private:
    std::vector<tOptionsLocalNodeData> kinds_;

    DECLARE_MESSAGE_MAP()
};
