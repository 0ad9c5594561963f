// Cairo's functions looked up in the shared library at the first picture.
#include "hardcopy/cairo_lib.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kv {

namespace {

// The versioned name is the one the runtime package installs; a plain libcairo.so normally comes
// only with the development files.
constexpr const char* library = "libcairo.so.2";

// F is deduced from the field, whose type comes from cairo's own header, so the cast needs no
// signature written out. The compiler cannot check the name against the field: the two must be
// kept matching by hand.
template <class F>
void bind(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f)
        throw std::runtime_error(std::string(library) + " has no " + name +
                                 ": the Debian package libcairo2 is older than 1.16");
}

CairoLib load() {
    // RTLD_NOW resolves the library's undefined functions here, so a broken installation fails at
    // this check and not in the middle of a picture.
    void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        throw std::runtime_error(std::string("cannot load ") + library + " (" + dlerror() +
                                 "): it comes with the Debian package libcairo2");
    // The fields have no initial values: one added to CairoLib needs its own bind line here, or
    // its pointer is indeterminate.
    CairoLib c;
    bind(lib, c.image_surface_create, "cairo_image_surface_create");
    bind(lib, c.image_surface_create_for_data, "cairo_image_surface_create_for_data");
    bind(lib, c.format_stride_for_width, "cairo_format_stride_for_width");
    bind(lib, c.rectangle, "cairo_rectangle");
    bind(lib, c.clip, "cairo_clip");
    bind(lib, c.surface_status, "cairo_surface_status");
    bind(lib, c.surface_destroy, "cairo_surface_destroy");
    bind(lib, c.create, "cairo_create");
    bind(lib, c.status, "cairo_status");
    bind(lib, c.status_to_string, "cairo_status_to_string");
    bind(lib, c.destroy, "cairo_destroy");
    bind(lib, c.translate, "cairo_translate");
    bind(lib, c.scale, "cairo_scale");
    bind(lib, c.set_source_rgb, "cairo_set_source_rgb");
    bind(lib, c.paint, "cairo_paint");
    bind(lib, c.set_line_width, "cairo_set_line_width");
    bind(lib, c.set_line_cap, "cairo_set_line_cap");
    bind(lib, c.set_line_join, "cairo_set_line_join");
    bind(lib, c.set_dash, "cairo_set_dash");
    bind(lib, c.move_to, "cairo_move_to");
    bind(lib, c.line_to, "cairo_line_to");
    bind(lib, c.stroke, "cairo_stroke");
    bind(lib, c.set_miter_limit, "cairo_set_miter_limit");
    bind(lib, c.close_path, "cairo_close_path");
    bind(lib, c.set_fill_rule, "cairo_set_fill_rule");
    bind(lib, c.fill, "cairo_fill");
    return c;
}

}  // namespace

const CairoLib& cairo_lib() {
    // Loaded once, even with several threads calling. If load() throws, c stays uninitialised and
    // the next call tries again. The library is never closed, so the pointers stay valid.
    static const CairoLib c = load();
    return c;
}

}  // namespace kv
