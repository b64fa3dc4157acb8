#pragma once
// One-off parameterised statements on the connection of the current project.
#include "platform/ado/Ado.h"

#include <initializer_list>
#include <string>

// Runs the statement on the current context's connection with the values bound, in order, to its
// ? markers; affected (when given) receives the number of rows the statement changed. A current
// context must be installed.
ado::RecordsetPtr RunAccessStatement(const std::string& sql, std::initializer_list<_variant_t> values,
                                     long* affected = nullptr);
