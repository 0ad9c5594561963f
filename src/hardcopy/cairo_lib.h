// Cairo, loaded when the first PNG picture is drawn: the program starts without it and the dozen
// libraries it brings (a run that draws no picture would pay for them at every start).
#pragma once

#include <cairo.h>

namespace kv {

// The functions the pictures use, by the names cairo gives them.
struct CairoLib {
    decltype(&::cairo_image_surface_create) image_surface_create;
    decltype(&::cairo_image_surface_create_for_data) image_surface_create_for_data;
    decltype(&::cairo_format_stride_for_width) format_stride_for_width;
    decltype(&::cairo_rectangle) rectangle;
    decltype(&::cairo_clip) clip;
    decltype(&::cairo_surface_status) surface_status;
    decltype(&::cairo_surface_destroy) surface_destroy;
    decltype(&::cairo_create) create;
    decltype(&::cairo_status) status;
    decltype(&::cairo_status_to_string) status_to_string;
    decltype(&::cairo_destroy) destroy;
    decltype(&::cairo_translate) translate;
    decltype(&::cairo_scale) scale;
    decltype(&::cairo_set_source_rgb) set_source_rgb;
    decltype(&::cairo_paint) paint;
    decltype(&::cairo_set_line_width) set_line_width;
    decltype(&::cairo_set_line_cap) set_line_cap;
    decltype(&::cairo_set_line_join) set_line_join;
    decltype(&::cairo_set_dash) set_dash;
    decltype(&::cairo_move_to) move_to;
    decltype(&::cairo_line_to) line_to;
    decltype(&::cairo_stroke) stroke;
    decltype(&::cairo_set_miter_limit) set_miter_limit;
    decltype(&::cairo_close_path) close_path;
    decltype(&::cairo_set_fill_rule) set_fill_rule;
    decltype(&::cairo_fill) fill;
};

// Throws std::runtime_error, naming the Debian package, when the library cannot be loaded.
const CairoLib& cairo_lib();

}  // namespace kv
