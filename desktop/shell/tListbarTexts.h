#pragma once
// Texts of the list bar and the zoom navigator by number. They live in the resource library's
// extension table "brannock/ListBarRes", which is added to the module chain on first use; the
// application's own table is searched first. A missing number gives an empty text.
#include "engine/base/tString.h"

tString ListbarText(unsigned id);
