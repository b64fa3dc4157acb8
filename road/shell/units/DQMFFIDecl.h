#pragma once
// The form field framework's declarations: the field types of the typed edits, the packets that
// offer a form's edits to a pick from the plan, the list of packets of one pick, the base of the
// field handler sets that fill packets from the plan's selection, and the program-wide list of
// those sets. The display model fills the handler sets in.
#include <memory>
#include <string>
#include <vector>

class TBasicEdit;

// The field types, in this order (the ordinal is the position from 0); ed_start_... and
// ed_end_... bracket the groups.
enum field_types : unsigned char {
    ed_start_real, ed_east_fld, ed_north_fld, ed_height_fld, ed_chain_fld, ed_date_time_fld, ed_angle_fld,
    ed_latitude_fld, ed_longitude_fld, ed_bearing_fld, ed_dist_fld, ed_arc_radius_fld, ed_deltaX_fld,
    ed_deltaY_fld, ed_scale_fld, ed_rot_fld, ed_offset_fld, ed_fixed_fld, ed_grid_fld, ed_area_fld,
    ed_volume_fld, ed_gradient_fld, ed_end_real,
    ed_start_int, ed_roadno_fld, ed_deriv_fld, ed_integ_fld, ed_proximity_fld, ed_symbol_fld,
    ed_1pt_symbol_fld, ed_linetype_fld, ed_end_int,
    ed_start_str, ed_code_fld, ed_note_fld, ed_range_fld, ed_linefile_fld, ed_alphanum_fld, ed_prompt_fld,
    ed_newpt_name_str_fld, ed_anypt_name_str_fld, ed_end_str,
    ed_start_long, ed_start_point, ed_existpt_name_fld, ed_existpt_id_fld, ed_ctrlpt_name_fld,
    ed_fldpt_name_fld, ed_geopt_name_fld, ed_nonsuspt_name_fld, ed_suspt_name_fld, ed_end_point,
    ed_longint_fld, ed_applinfo_fld, ed_end_long,
    ed_start_size, ed_symsize_fld, ed_patlen_fld, ed_linewidth_fld, ed_charsize_fld, ed_colwidth_fld,
    ed_end_size,
    ed_bool_fld, ed_toggle_fld, ed_tick_fld, ed_ok_fld, ed_space_fld, ed_reuse_fld,
    ed_start_menu, ed_menu_fld, ed_buttonmenu_fld, ed_end_menu,
    ed_custom_popup_fld, ed_custom_popup_only_fld, ed_custom_macro_fld, ed_button_fld, ed_fieldbtn_fld,
    ed_start_byte, ed_byte_fld, ed_pen_fld, ed_class_fld, ed_font_fld, ed_decpl_fld, ed_end_byte,
    ed_start_layer, ed_all_layers_fld, ed_sel_layers_fld, ed_cad_layers_fld, ed_end_layer,
    ed_entity,
    ed_start_external, ed_vip_fld, ed_hip_fld, ed_chn_ls_fld, ed_chn_plan_fld, ed_height_ls_fld,
    ed_grade_ls_fld, ed_length_ls_fld, ed_trans_length_fld, ed_rd_browse_element_name, ed_end_external,
};
// The list holds 101 names (ed_start_real = 0 ... ed_end_external = 100).
inline constexpr int FieldTypeCount = 101;
static_assert(ed_end_external == FieldTypeCount - 1);

// The name of a field type ("ed_east_fld"), for messages and tests.
const char* FieldTypeName(field_types type);

// How a chainage held by a station edit was obtained, so that it stays tied to the alignment:
// kind 0 to 3 the key point of an IP record, 4 a station on an element, 5 the start and 6 the
// end of the road; the IP record, its key point (0 start of entry spiral, 1 start of arc, 2 end
// of arc, 3 end of exit spiral) and the distance along the element from it (kind 4).
#pragma pack(push, 1)
struct ChainageReference {
    unsigned char kind = 0;
    double station = 0;
    short ipRecord = 0;
    unsigned char keyPoint = 0;
    double distance = 0;
};
#pragma pack(pop)
static_assert(sizeof(ChainageReference) == 20);

class TFFIFieldHandlers;

// One typed edit offered to a pick: the two values a field handler fills in, the edit and its
// field type.
class TFFIInfoPacket {
public:
    // WasFocused: the edit has the input focus now (true for a packet without an edit).
    TFFIInfoPacket(TBasicEdit* edit, field_types fieldType);
    virtual ~TFFIInfoPacket() = default;
    TBasicEdit* Edit;
    field_types FieldType;
    bool WasFocused = true;
    // The handler set that fills this packet, given when the form assigns the handlers; none when
    // the display model fills it by its field type.
    TFFIFieldHandlers* Handler = nullptr;
    // The chainage reference of a station edit that holds one; null for the others.
    ChainageReference* Reference = nullptr;
    virtual ChainageReference* GetChainageReference() { return Reference; }
    int Value1 = 0;
    int Value2 = 0;
    // The edit keeps its current text, and gets it back.
    void SaveValue();
    void RestoreValue();
    // Shows a text in the edit (the handlers that answer texts).
    virtual void SetText(const std::string& text);
    // The value a pick gives the field: a real or an integer through the edit's own setters (a
    // packet without an edit, such as a grid cell's, writes it where its class says), and the
    // picked entity for packets of the field type ed_entity.
    virtual void SetReal(long double value);
    virtual void SetInteger(long long value);
    virtual void SetEntity(void* model, int kind, int id);
};

// The packets of one pick; owns them.
class TFFIFieldSet {
public:
    void Clear()
    {
        packets_.clear();
        handlersAssigned_ = false;
    }
    // Each packet's handler: asked of the program's handler sets in their order, the first that
    // handles its field type giving it (TFFIFieldHandlers::HandlerFor); none when no set does.
    void AssignFieldHandlers();
    // Whether the handlers were assigned since the last packet came.
    bool HandlersAssigned() const { return handlersAssigned_; }
    TFFIInfoPacket& Add(TBasicEdit* edit, field_types fieldType);
    // Takes a packet of a class of the form's own (a grid cell's).
    TFFIInfoPacket& Add(std::unique_ptr<TFFIInfoPacket> packet);
    int Count() const { return static_cast<int>(packets_.size()); }
    TFFIInfoPacket& operator[](int i) { return *packets_.at(static_cast<size_t>(i)); }
    const TFFIInfoPacket& operator[](int i) const { return *packets_.at(static_cast<size_t>(i)); }

private:
    std::vector<std::unique_ptr<TFFIInfoPacket>> packets_;
    bool handlersAssigned_ = false;
};

// A set of field handlers: which field types it fills from the plan's selection, and how.
class TFFIFieldHandlers {
public:
    virtual ~TFFIFieldHandlers() = default;
    virtual bool HandlesFieldType(field_types fieldType) const = 0;
    // Writes the two values for the packet's field type into it; false when it cannot.
    virtual bool GetFieldValues(TFFIInfoPacket& packet) = 0;
    // The handler set that answers for the field type (itself by default).
    virtual TFFIFieldHandlers* HandlerFor(field_types fieldType);
    // Starts on a model and its selection (the display model's objects).
    virtual void Start(void* model, void* selection);
};

// The program-wide list of field handler sets, asked in the order they were added.
class TFFIFieldHandlersSet {
public:
    static TFFIFieldHandlersSet& Instance();
    void Add(TFFIFieldHandlers* handlers);
    void Clear() { sets_.clear(); }
    const std::vector<TFFIFieldHandlers*>& Sets() const { return sets_; }
    // The first set that handles the packet's field type fills it; false when none does.
    bool Fill(TFFIInfoPacket& packet);

private:
    std::vector<TFFIFieldHandlers*> sets_;
};
