#pragma once
// Registration of the converter component's classes in the class table of the component layer.
// Loading the library registers them; the function does it again (harmless) and lets a program
// that links the library make sure that it is loaded.

#include "platform/com/ComBase.h"

extern "C" HRESULT CorvaneConverterRegisterClasses();
