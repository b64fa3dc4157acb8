#pragma once
// The string tables live in the platform layer (platform/mfc/ResourceStrings.h), so that programs
// without the data engine load texts the same way.
#include "platform/mfc/ResourceStrings.h"
