// The CSIB holder and the engine's floating-point setup.
#include "geodesy/engine/geo_csib_holder.h"

#include "geodesy/engine/geo_engine.h"

#include <cfenv>
#include <cstring>
#include <vector>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

tCSIBSystem::tCSIBSystem(const std::uint8_t* bytes, std::uint32_t count) { SetBytes(bytes, count); }

tCSIBSystem::tCSIBSystem(const tCSIBSystem& other)
{
    if (other.open_) {
        const std::uint8_t byRef = static_cast<std::uint8_t>(geo_get_grids_by_reference(other.slot_));
        const std::uint16_t size = geo_csib_size(other.slot_, byRef);
        if (size > 0) {
            std::vector<std::uint8_t> fresh(size);
            if (geo_write_csib(other.slot_, fresh.data(), byRef) == 0) {
                SetBytes(fresh.data(), size);
                if (Open())
                    return;
            }
        }
    }
    SetBytes(other.bytes_.get(), other.size_);
}

tCSIBSystem::~tCSIBSystem()
{
    if (open_)
        geo_close_system(slot_);
}

bool tCSIBSystem::Open()
{
    geo_init();
    if (!bytes_)
        return false;
    if (open_)
        return true;
    const std::int16_t slot = geo_read_csib(bytes_.get(), size_);
    if (slot < 0)
        return false;
    slot_ = slot;
    open_ = 1;
    return true;
}

bool tCSIBSystem::SetBytes(const std::uint8_t* bytes, std::uint32_t count)
{
    if (open_)
        return false;
    bytes_.reset();
    size_ = 0;
    if (bytes) {
        bytes_ = std::make_unique<std::uint8_t[]>(count > 0 ? count : 1);
        if (count > 0)
            std::memcpy(bytes_.get(), bytes, count);
        size_ = count;
    }
    return true;
}

void geo_fpu_setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    fenv_t env;
    std::feholdexcept(&env);  // clears the flags and masks every exception (non-stop mode)
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_DOUBLE | _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM |
                                    _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM);
    _FPU_SETCW(cw);
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
}
