#pragma once
// A coordinate system database document for tests: it answers the choice of a system (member 18)
// with a prepared answer and records what it was given; it takes the CSIB version (member 20).
#include "engine/db/KodrinClient.h"
#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace suite_testing {

class ChoosingDocument final : public DispatchObject<IDispatch> {
public:
    ChoosingDocument()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& v) { v = _variant_t("/data"); },
                              {}, 1);
        Members().AddMethod("SetCSIBVersion", 1, [this](const DispatchArgs& a, _variant_t& v) {
            version = static_cast<double>(a[0]);
            v = _variant_t(static_cast<int>(versionStatus), VT_ERROR);
        }, 20);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        if (id != 18)
            return DispatchObject<IDispatch>::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
        EXPECT_EQ(params->cArgs, 7u);
        busy = KodrinClient::IsWaitingForVorna();
        given.clear();
        for (UINT i = params->cArgs; i-- > 1;)
            given.emplace_back(&params->rgvarg[i]);
        VariantClear(params->rgvarg[0].pvarVal);
        VariantCopy(params->rgvarg[0].pvarVal, &chosen);
        *result = _variant_t(static_cast<int>(selectStatus), VT_ERROR).Detach();
        return S_OK;
    }

    double version = 0;
    HRESULT versionStatus = S_OK, selectStatus = S_OK;
    long busy = -1;
    std::vector<_variant_t> given;
    _variant_t chosen;
};

}  // namespace suite_testing
