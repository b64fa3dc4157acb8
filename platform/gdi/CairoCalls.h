#pragma once
// cairo's calls of the cairo drivers, through a table filled when the first driver is made: a
// process that never draws (the baseline engine's runs, the command-line tools) never loads cairo
// and the font and X libraries behind it. The drivers' file alone includes it, and then
// CairoCallNames.h, which makes each call's name stand for its entry in the table.
#include <cairo-pdf.h>
#include <cairo.h>

namespace gdi::cairo_calls {

#define SUITE_CAIRO_CALLS(X) \
    X(cairo_append_path) \
    X(cairo_arc) \
    X(cairo_arc_negative) \
    X(cairo_clip) \
    X(cairo_close_path) \
    X(cairo_copy_path) \
    X(cairo_create) \
    X(cairo_destroy) \
    X(cairo_fill) \
    X(cairo_fill_extents) \
    X(cairo_font_extents) \
    X(cairo_get_fill_rule) \
    X(cairo_get_source) \
    X(cairo_image_surface_create) \
    X(cairo_image_surface_create_for_data) \
    X(cairo_image_surface_get_data) \
    X(cairo_image_surface_get_stride) \
    X(cairo_line_to) \
    X(cairo_move_to) \
    X(cairo_new_path) \
    X(cairo_paint) \
    X(cairo_path_destroy) \
    X(cairo_pattern_create_for_surface) \
    X(cairo_pattern_destroy) \
    X(cairo_pattern_set_extend) \
    X(cairo_pattern_set_filter) \
    X(cairo_pdf_surface_create_for_stream) \
    X(cairo_rectangle) \
    X(cairo_restore) \
    X(cairo_rotate) \
    X(cairo_save) \
    X(cairo_scale) \
    X(cairo_select_font_face) \
    X(cairo_set_antialias) \
    X(cairo_set_dash) \
    X(cairo_set_fill_rule) \
    X(cairo_set_font_size) \
    X(cairo_set_line_cap) \
    X(cairo_set_line_join) \
    X(cairo_set_line_width) \
    X(cairo_set_operator) \
    X(cairo_set_source) \
    X(cairo_set_source_rgb) \
    X(cairo_set_source_rgba) \
    X(cairo_set_source_surface) \
    X(cairo_show_page) \
    X(cairo_show_text) \
    X(cairo_status) \
    X(cairo_status_to_string) \
    X(cairo_stroke) \
    X(cairo_stroke_extents) \
    X(cairo_surface_destroy) \
    X(cairo_surface_finish) \
    X(cairo_surface_flush) \
    X(cairo_surface_mark_dirty) \
    X(cairo_surface_mark_dirty_rectangle) \
    X(cairo_surface_status) \
    X(cairo_surface_write_to_png_stream) \
    X(cairo_text_extents) \
    X(cairo_translate)

struct Table {
#define SUITE_CAIRO_ENTRY(name) decltype(&::name) name = nullptr;
    SUITE_CAIRO_CALLS(SUITE_CAIRO_ENTRY)
#undef SUITE_CAIRO_ENTRY
};

// The table, loaded on the first call; a process without cairo ends here with the loader's reason.
const Table& table();

} // namespace gdi::cairo_calls
