// Arbitrary bytes as HPGL (up to 200 KB, with a dictionary of the instructions): the interpreter
// hands on only points that are numbers within the plotter's reach and names what it skips by
// two upper-case letters; cairo draws the picture without a fault, or it is refused as beyond
// the bounds of a picture. SVG and PDF for most inputs, the PNG (two million pixels of paper alone, a
// tenth of a second under the sanitizers) for those that begin with byte 255.
#include "hardcopy/hpgl_render.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hardcopy/hershey.h"
#include "hardcopy/hpgl_interpreter.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "hpgl fuzz: %s\n", what);
    std::abort();
}

struct CheckingSink : kv::PenSink {
    long segments = 0;
    void select_pen(int) override {}
    void line_type(const std::vector<double>& dashes) override {
        for (double d : dashes)
            if (!std::isfinite(d) || d < 0) fail("a dash that is no length");
    }
    static void check(kv::PlotterPoint p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kv::plotter::reach ||
            std::fabs(p.y) > kv::plotter::reach)
            fail("a point beyond reach");
    }
    void segment(kv::PlotterPoint a, kv::PlotterPoint b) override {
        check(a);
        check(b);
        ++segments;
    }
    void pen_width(double mm) override {
        if (!std::isfinite(mm) || mm > 1000) fail("a pen width that is no width");
    }
    void fill(const std::vector<kv::Outline>& outlines, bool, double shade) override {
        if (!(shade > 0 && shade <= 1)) fail("a shade that is no share");
        for (const kv::Outline& o : outlines)
            for (kv::PlotterPoint p : o) check(p);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view hpgl(reinterpret_cast<const char*>(data), size);
    CheckingSink sink;
    for (const kv::SkippedInstruction& s : kv::run_hpgl(hpgl, kv::roman_simplex(), sink)) {
        if (s.mnemonic.size() != 2 || s.count < 1) fail("a skipped instruction badly named");
        for (char c : s.mnemonic)
            if (c < 'A' || c > 'Z') fail("a skipped instruction badly named");
    }
    const kv::PictureFormat format = size && data[0] == 0xff ? kv::PictureFormat::png
                                     : size % 2              ? kv::PictureFormat::svg
                                                             : kv::PictureFormat::pdf;
    std::string picture;
    try {
        picture = kv::render_hpgl(hpgl, format);
    } catch (const kv::PictureTooLarge&) {
        return 0;  // refused before any of it is drawn
    }
    const char* magic = format == kv::PictureFormat::png   ? "\x89PNG"
                        : format == kv::PictureFormat::svg ? "<?xml"
                                                           : "%PDF-";
    if (picture.rfind(magic, 0) != 0) fail("a picture that is not one");
    return 0;
}
