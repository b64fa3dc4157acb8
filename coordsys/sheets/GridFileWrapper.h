#pragma once
// "Corvane.GridFileWrapper": a grid file opened by its full path through the suite's grid file
// reader, and the text that names the grid (the header's description). Dispatch members:
//   1 Open (path): fails with the reader's status when the file is no readable grid file
//   2 GetName: the description of the open grid (fails when none is open)
#include "platform/com/Dispatch.h"

#include <string>

inline constexpr const char* kGridFileWrapperProgId = "Corvane.GridFileWrapper";

class GridFileWrapper final : public DispatchObject<IDispatch> {
public:
    GridFileWrapper();

private:
    bool open_ = false;
    std::string name_;
};
