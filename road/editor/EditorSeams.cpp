#include "road/editor/EditorSeams.h"

std::function<double(int, double, double)> EditorDistanceAlongAlignment;
std::function<bool(int, double, TLineReference&)> EditorLineReferenceAt;
