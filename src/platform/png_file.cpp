// PNG writing and reading with libpng's simplified API.
#include "platform/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/files.h"
#include "platform/pages.h"

namespace kv {

namespace {

// The write callback given to png_set_write_fn: the io pointer is the caller's std::string, so the
// file's bytes gather there in the order libpng emits them.
void append_bytes(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

// There is nothing to flush in memory, but a function must be given: for a null one libpng may use
// its own flush, which takes the io pointer for a FILE.
void no_flush(png_structp) {}

// zlib's window and tables are written through at once: their pages come in one call.
png_voidp take_memory(png_structp, png_alloc_size_t n) {
    void* p = std::malloc(n);
    // Smaller blocks are left to fault in as usual. A null from malloc goes back as it is, for
    // libpng to report.
    if (p && n >= 16384) prepare_pages(p, n);
    return p;
}

void give_back_memory(png_structp, png_voidp p) {
    std::free(p);
}

}  // namespace

std::string encode_png_indexed(int width, int height, const std::vector<std::uint8_t>& index,
                               const std::vector<std::uint32_t>& palette) {
    std::string out;
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                nullptr, take_memory, give_back_memory);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order of the tests matters: the jump buffer lies inside png, so it is touched only once
    // both structs exist. The destroy call accepts null ones.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot make a PNG picture");
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    // Sixteen colours or fewer: four bits a pixel, two pixels a byte.
    int depth = palette.size() <= 16 ? 4 : 8;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    // Each 0xRRGGBB entry is split by shifts, the cast keeping the low eight bits: 0xFF55FF gives
    // 255, 85, 255.
    for (std::uint32_t c : palette)
        colours.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    // Screens are long runs of one colour: run-length coding is quick and compresses them well.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Rounded up for an odd width: 5 pixels need 3 bytes, 4 need 2.
    std::vector<png_byte> packed(std::size_t(width + 1) / 2);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &index[std::size_t(y) * std::size_t(width)];
        if (depth == 8) {
            png_write_row(png, const_cast<png_bytep>(row));
            continue;
        }
        const std::size_t pairs = std::size_t(width / 2);
        // The left pixel goes into the high half of the byte, so indices 3 and 10 become 0x3A.
        for (std::size_t i = 0; i < pairs; ++i)
            packed[i] = png_byte((row[2 * i] << 4) | (row[2 * i + 1] & 15));
        // The last pixel of an odd row has no partner: it takes the high half and the low half
        // stays 0.
        if (width % 2) packed[pairs] = png_byte(row[width - 1] << 4);
        png_write_row(png, packed.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encode_png_xrgb(int width, int height, const std::uint8_t* pixels, int stride,
                            double dpi) {
    std::string out;
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                nullptr, take_memory, give_back_memory);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot make a PNG picture");
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PNG holds the resolution per metre, in whole numbers: 96 dpi is 3779.5, stored as 3780.
    const auto per_metre = png_uint_32(std::lround(dpi / 0.0254));
    png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    // The unused byte is dropped; in memory the pixel is B G R x on a little-endian machine,
    // x R G B on a big-endian one.
    const std::uint32_t probe = 1;
    std::uint8_t first;
    std::memcpy(&first, &probe, 1);
    // The filler calls must follow png_write_info: they check the colour type set by then, and the
    // header keeps three channels while the rows come in with four bytes a pixel.
    if (first == 1) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    // The row offset is computed as ptrdiff_t, so that a tall picture does not overflow int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + std::ptrdiff_t(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void write_png_indexed(const std::string& path, int width, int height,
                       const std::vector<std::uint8_t>& index,
                       const std::vector<std::uint32_t>& palette) {
    CarefulFile out(path);
    // The picture is encoded whole before anything is written, so a failure there leaves before
    // commit().
    out.write(encode_png_indexed(width, height, index, palette));
    out.commit();
}

RgbImage read_png_rgb(const std::string& path) {
    png_image img;
    // libpng wants the struct zeroed, with its version set, before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + img.message);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: three bytes a pixel here.
    img.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = int(img.width);
    out.height = int(img.height);
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    // Stride 0 means rows without padding, as RgbImage::at() expects. With no background given,
    // transparent pixels blend onto the buffer, which resize() has zeroed, and so onto black.
    if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot read " + path + ": " + img.message);
    return out;
}

}  // namespace kv
