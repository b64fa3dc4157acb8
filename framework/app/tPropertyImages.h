#pragma once
// The image list of the property panels: the small pictures beside the panels' names in the panel
// lists of the sheets. Index 15 is an attribute record (a card with its field rows).
#include "platform/mfc/ImageList.h"

class tPropertyImages {
public:
    static constexpr int kSize = 16;
    static constexpr int kCount = 16;
    static constexpr int kAttributeRecord = 15;
    // Made on first use; lives as long as the process.
    static CImageList* Images();
};
