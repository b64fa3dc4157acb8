#pragma once
// tFileDlg: the framework's file dialog. Here its filter rule; choosing files and running an
// import filter on them belongs with the import and export filters.
#include "engine/base/tString.h"

class tFileDlg {
public:
    // The first extension of a dialog filter ("Text (*.txt;*.csv)|*.txt;*.csv||" gives "txt"),
    // without the dot; empty when the filter names none or only "*.*".
    static tString DefaultExtensionFromFilter(const tString& filter);
};
