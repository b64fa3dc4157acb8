#include "components/desktopfw/app/tCompactToolBar.h"

IMPLEMENT_DYNAMIC(tCompactToolBar, CToolBar)
