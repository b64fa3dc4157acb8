// Exit code messages.
#include "baseline-engine/interface/ferrixerr.h"

#include "baseline-engine/util/vsstring.h"

namespace ferrixerr_impl {

struct CodeText {
    std::int32_t code;
    std::uint16_t text;
};

// The last entry answers every code that the others do not name.
constexpr CodeText kMessages[] = {
    {0, 20351},   {1, 20352},   {101, 20353}, {102, 20354}, {103, 20355}, {104, 20356}, {105, 20375},
    {121, 20357}, {122, 20358}, {123, 20359}, {124, 20360}, {129, 20361}, {142, 20362},
    {143, 20363}, {145, 20364}, {146, 20365}, {147, 20366}, {148, 20367}, {149, 20368},
    {195, 20369}, {196, 20370}, {197, 20371}, {198, 20372}, {199, 20373}, {255, 20374},
};
constexpr int kCount = static_cast<int>(sizeof kMessages / sizeof kMessages[0]);
static_assert(kCount == 25);

}  // namespace ferrixerr_impl

const char* ferrix_ErrorMessage(std::int32_t code)
{
    using namespace ferrixerr_impl;
    for (int i = 0; i < kCount - 1; ++i)
        if (kMessages[i].code == code) return res_string(kMessages[i].text);
    return res_string(kMessages[kCount - 1].text);
}
