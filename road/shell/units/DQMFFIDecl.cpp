/*
 * Carries values from a pick in the plan to the typed edits of a form. A form adds a packet for
 * each edit to a TFFIFieldSet, and AssignFieldHandlers then gives each packet the handler set that
 * answers for its field type. Handler sets come from one program-wide list, where the order of
 * adding decides who is asked first. Packets belong to their field set, but edits and handler sets
 * are plain pointers that must outlive their use here.
 */
#include "road/shell/units/DQMFFIDecl.h"

#include "road/shell/units/NumComps.h"

#include <algorithm>

const char* FieldTypeName(field_types type)
{
    // Indexed by the enum's ordinal, so a new field type needs its name at the same position. The
    // compiler rejects too many names but not a wrong order, and a name too few would leave a null
    // pointer at the end.
    static const char* const names[FieldTypeCount] = {
        "ed_start_real", "ed_east_fld", "ed_north_fld", "ed_height_fld", "ed_chain_fld", "ed_date_time_fld",
        "ed_angle_fld", "ed_latitude_fld", "ed_longitude_fld", "ed_bearing_fld", "ed_dist_fld", "ed_arc_radius_fld",
        "ed_deltaX_fld", "ed_deltaY_fld", "ed_scale_fld", "ed_rot_fld", "ed_offset_fld", "ed_fixed_fld",
        "ed_grid_fld", "ed_area_fld", "ed_volume_fld", "ed_gradient_fld", "ed_end_real", "ed_start_int",
        "ed_roadno_fld", "ed_deriv_fld", "ed_integ_fld", "ed_proximity_fld", "ed_symbol_fld", "ed_1pt_symbol_fld",
        "ed_linetype_fld", "ed_end_int", "ed_start_str", "ed_code_fld", "ed_note_fld", "ed_range_fld",
        "ed_linefile_fld", "ed_alphanum_fld", "ed_prompt_fld", "ed_newpt_name_str_fld", "ed_anypt_name_str_fld",
        "ed_end_str", "ed_start_long", "ed_start_point", "ed_existpt_name_fld", "ed_existpt_id_fld",
        "ed_ctrlpt_name_fld", "ed_fldpt_name_fld", "ed_geopt_name_fld", "ed_nonsuspt_name_fld", "ed_suspt_name_fld",
        "ed_end_point", "ed_longint_fld", "ed_applinfo_fld", "ed_end_long", "ed_start_size", "ed_symsize_fld",
        "ed_patlen_fld", "ed_linewidth_fld", "ed_charsize_fld", "ed_colwidth_fld", "ed_end_size", "ed_bool_fld",
        "ed_toggle_fld", "ed_tick_fld", "ed_ok_fld", "ed_space_fld", "ed_reuse_fld", "ed_start_menu", "ed_menu_fld",
        "ed_buttonmenu_fld", "ed_end_menu", "ed_custom_popup_fld", "ed_custom_popup_only_fld", "ed_custom_macro_fld",
        "ed_button_fld", "ed_fieldbtn_fld", "ed_start_byte", "ed_byte_fld", "ed_pen_fld", "ed_class_fld",
        "ed_font_fld", "ed_decpl_fld", "ed_end_byte", "ed_start_layer", "ed_all_layers_fld", "ed_sel_layers_fld",
        "ed_cad_layers_fld", "ed_end_layer", "ed_entity", "ed_start_external", "ed_vip_fld", "ed_hip_fld",
        "ed_chn_ls_fld", "ed_chn_plan_fld", "ed_height_ls_fld", "ed_grade_ls_fld", "ed_length_ls_fld",
        "ed_trans_length_fld", "ed_rd_browse_element_name", "ed_end_external"};
    return type < FieldTypeCount ? names[type] : "";
}

TFFIInfoPacket::TFFIInfoPacket(TBasicEdit* edit, field_types fieldType)
    : Edit(edit), FieldType(fieldType), WasFocused(!edit || edit->Focused())
{
}

void TFFIInfoPacket::SaveValue()
{
    // The text is kept in the edit itself, so packets for the same edit share it.
    if (Edit)
        Edit->KeepText();
}

void TFFIInfoPacket::RestoreValue()
{
    if (Edit)
        Edit->RestoreKeptText();
}

void TFFIInfoPacket::SetText(const std::string& text)
{
    if (Edit)
        Edit->SetText(text);
}

void TFFIInfoPacket::SetReal(long double value)
{
    if (Edit)
        Edit->SetAsFloat(value);
}

void TFFIInfoPacket::SetInteger(long long value)
{
    if (Edit)
        Edit->SetAsInteger(value);
}

// Does nothing here; a packet class that takes entities overrides it.
void TFFIInfoPacket::SetEntity(void*, int, int) {}

TFFIInfoPacket& TFFIFieldSet::Add(std::unique_ptr<TFFIInfoPacket> packet)
{
    // A new packet has no handler from this list yet, so the assignment counts as undone until
    // AssignFieldHandlers runs again.
    handlersAssigned_ = false;
    packets_.push_back(std::move(packet));
    // The packet must not be null. The reference survives later additions, because the vector
    // holds pointers and the packets themselves do not move; Clear ends it.
    return *packets_.back();
}

TFFIInfoPacket& TFFIFieldSet::Add(TBasicEdit* edit, field_types fieldType)
{
    handlersAssigned_ = false;
    packets_.push_back(std::make_unique<TFFIInfoPacket>(edit, fieldType));
    return *packets_.back();
}

void TFFIFieldSet::AssignFieldHandlers()
{
    const std::vector<TFFIFieldHandlers*>& sets = TFFIFieldHandlersSet::Instance().Sets();
    for (const std::unique_ptr<TFFIInfoPacket>& packet : packets_) {
        // Cleared first, so that a repeated assignment leaves no handler from a set since removed.
        packet->Handler = nullptr;
        for (TFFIFieldHandlers* h : sets)
            if (h->HandlesFieldType(packet->FieldType)) {
                packet->Handler = h->HandlerFor(packet->FieldType);
                // The first set that handles the type settles it, even if its HandlerFor answers
                // null. With two sets for ed_east_fld, the one added earlier wins.
                break;
            }
    }
    handlersAssigned_ = true;
}

TFFIFieldHandlers* TFFIFieldHandlers::HandlerFor(field_types fieldType)
{
    return HandlesFieldType(fieldType) ? this : nullptr;
}

void TFFIFieldHandlers::Start(void*, void*) {}

TFFIFieldHandlersSet& TFFIFieldHandlersSet::Instance()
{
    static TFFIFieldHandlersSet set;
    return set;
}

void TFFIFieldHandlersSet::Add(TFFIFieldHandlers* handlers)
{
    // Null is ignored, and a set added twice keeps its first place in the order.
    if (handlers && std::find(sets_.begin(), sets_.end(), handlers) == sets_.end())
        sets_.push_back(handlers);
}

bool TFFIFieldHandlersSet::Fill(TFFIInfoPacket& packet)
{
    for (TFFIFieldHandlers* h : sets_)
        if (h->HandlesFieldType(packet.FieldType))
            return h->GetFieldValues(packet);
    return false;
}
