#pragma once
// Names in the fixed-size text fields of the project's layer and style rows.
#include <cstddef>
#include <string>

namespace plan_names {

// The field's text up to its first zero byte (or the whole field).
template <size_t N>
std::string FromField(const char (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string(field, n);
}

// The text into the field, cut to fit with its zero byte.
template <size_t N>
void ToField(const std::string& text, char (&field)[N])
{
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, n);
    field[n] = '\0';
}

// Whether two names are the same regardless of the case of ASCII letters.
bool SameName(const std::string& a, const std::string& b);

} // namespace plan_names
