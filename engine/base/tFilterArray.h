#pragma once
// The import or export filters collected for one dialog or one run: owned, in the order the
// subsystems appended them; list rows and callers refer to a filter by its position. The filter
// classes belong to the desktop framework; the subsystems only append to the array.
#include <memory>
#include <vector>

class tFileFilter;

using tFilterArray = std::vector<std::unique_ptr<tFileFilter>>;
