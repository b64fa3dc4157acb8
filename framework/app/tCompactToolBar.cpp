#include "framework/app/tCompactToolBar.h"

IMPLEMENT_DYNAMIC(tCompactToolBar, CToolBar)
