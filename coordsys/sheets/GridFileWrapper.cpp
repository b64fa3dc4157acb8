#include "coordsys/sheets/GridFileWrapper.h"

#include "geodesy/gridfile/GridFile.h"
#include "platform/com/ClassFactory.h"

#include <memory>

// The constructor registers two dispatch members that share open_ and name_: Open sets them and
// GetName reads them, so GetName works only after an Open that succeeded.
GridFileWrapper::GridFileWrapper()
{
    Members().AddMethod("Open", 1, [this](const DispatchArgs& args, _variant_t& result) {
        // Reset before anything can throw, so a failed Open leaves no grid open rather than the
        // former one.
        open_ = false;
        name_.clear();
        const std::string path = static_cast<_bstr_t>(args.at(0)).str();
        std::int16_t status = gridfile::kGridOpenFailed;
        // The reader lives only for this call; its description is copied.
        auto grid = std::make_unique<gridfile::CGridFile>(path, status);
        if (status != gridfile::kGridOk)
            throw _com_error(E_FAIL);
        open_ = true;
        name_ = grid->header().description;
        result = _variant_t(static_cast<long>(0));
    }, 1);
    Members().AddMethod("GetName", 0, [this](const DispatchArgs&, _variant_t& result) {
        if (!open_)
            throw _com_error(E_FAIL);
        result = _variant_t(name_);
    }, 2);
}

namespace grid_file_wrapper_detail {

const ComClassRegistrar registrar(MakeGuid("{8C3B51E2-7A40-4D1F-9E36-2B5A0C7D4E91}"), kGridFileWrapperProgId,
                                  ComCreatorOf<GridFileWrapper>(), "Grid file wrapper");

}  // namespace grid_file_wrapper_detail
