#pragma once
// The design data's field handlers: a pick in the plan fills an element name edit with the name
// of the template element that a picked entity refers to.
#include "road/shell/units/DQMFFIDecl.h"

#include <cstdint>

class TRDDEFieldHandlers : public TFFIFieldHandlers {
public:
    bool HandlesFieldType(field_types fieldType) const override;
    // Fills the packet from the next selection entries whose entity refers to a template element
    // (record key kind 6); false when the selection is exhausted.
    bool GetFieldValues(TFFIInfoPacket& packet) override;
    TFFIFieldHandlers* HandlerFor(field_types fieldType) override;
    void Start(void* model, void* selection) override;

private:
    void* model_ = nullptr;
    void* selection_ = nullptr;
    std::uint8_t started_ = 0;
    std::int32_t next_ = 1;
};

// The program's one instance (made on first use).
TRDDEFieldHandlers& DesignDataFieldHandlers();
