#pragma once

// The version of the data engine library.
const char* KodrinVersion();
