// Loading of PSF1 and PSF2 console fonts through zlib, which reads plain and gzip'd files alike.
#include "platform/font.h"

#include "platform/cp437.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace kv {

namespace {

// The whole file, and a gzip'd one unpacked in one call into the size its trailer gives: no
// window and no buffers to allocate for a font of a few kilobytes. Anything else (several
// members, a trailer that does not fit) goes through gzread, as before.
std::vector<std::uint8_t> read_gz(const std::string& path) {
    std::vector<std::uint8_t> raw;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        std::uint8_t chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            raw.insert(raw.end(), chunk, chunk + n);
        const bool failed = std::ferror(in);
        std::fclose(in);
        if (!failed && (raw.size() < 2 || raw[0] != 0x1f || raw[1] != 0x8b)) return raw;
        if (!failed && raw.size() >= 18) {
            const std::size_t t = raw.size() - 4;
            const std::size_t size =
                raw[t] | raw[t + 1] << 8 | raw[t + 2] << 16 | std::size_t(raw[t + 3]) << 24;
            std::vector<std::uint8_t> out(size);
            z_stream z{};
            if (size > 0 && size < (1u << 24) && inflateInit2(&z, 16 + MAX_WBITS) == Z_OK) {
                z.next_in = raw.data();
                z.avail_in = uInt(raw.size());
                z.next_out = out.data();
                z.avail_out = uInt(size);
                const int r = inflate(&z, Z_FINISH);
                const bool whole = r == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
                inflateEnd(&z);
                if (whole) return out;
            }
        }
    }
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open console font " + path);
    std::vector<std::uint8_t> data;
    std::uint8_t buf[16384];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    gzclose(f);
    return data;
}

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table; returns 0 on a malformed byte.
std::uint32_t utf8(const std::uint8_t*& p, const std::uint8_t* end) {
    std::uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    while (more-- && p < end) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

}  // namespace

int Font::glyph_for(unsigned char c) const {
    return glyph_of[c];
}

void Font::borrow_missing() const {
    borrowed_ = true;
    more_of_.fill(-1);
    // Only a font of the same cells; the Latin-1 fonts lack some of the code page's signs.
    const std::string name = "Uni2-VGA" + std::to_string(height) + ".psf.gz";
    for (const std::string& dir : console_font_dirs()) {
        const std::string path = dir + "/" + name;
        if (::access(path.c_str(), R_OK) != 0) continue;
        try {
            const Font other = load_psf(path);
            if (other.width != width || other.height != height) return;
            const std::size_t size = std::size_t(height * bytes_per_row);
            for (int c = 0; c < 256; ++c) {
                if (!missing[std::size_t(c)] || other.missing[std::size_t(c)]) continue;
                more_of_[std::size_t(c)] = int(more_.size() / size);
                const auto* g = &other.glyphs[std::size_t(other.glyph_of[std::size_t(c)]) * size];
                more_.insert(more_.end(), g, g + size);
            }
        } catch (const std::exception&) {
            // A damaged font: the '?' stays.
        }
        return;
    }
}

const std::uint8_t* Font::row(unsigned char c, int r) const {
    if (missing[c]) {
        if (!borrowed_) borrow_missing();
        if (const int g = more_of_[c]; g >= 0)
            return &more_[(std::size_t(g) * height + r) * bytes_per_row];
    }
    return &glyphs[(std::size_t(glyph_for(c)) * height + r) * bytes_per_row];
}

Font load_psf(const std::string& path) {
    std::vector<std::uint8_t> d = read_gz(path);
    Font f;
    std::size_t count, charsize, offset;
    bool has_table;
    bool psf2 = d.size() >= 32 && le32(d.data()) == 0x864ab572;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        count = (d[2] & 1) ? 512 : 256;
        has_table = d[2] & 6;
        charsize = d[3];
        f.height = d[3];
        f.width = 8;
        offset = 4;
    } else if (psf2) {
        offset = le32(&d[8]);
        has_table = le32(&d[12]) & 1;
        count = le32(&d[16]);
        charsize = le32(&d[20]);
        f.height = int(le32(&d[24]));
        f.width = int(le32(&d[28]));
    } else {
        throw std::runtime_error("not a PSF font: " + path);
    }
    f.bytes_per_row = (f.width + 7) / 8;
    if (f.height <= 0 || charsize != std::size_t(f.height * f.bytes_per_row) ||
        offset + count * charsize > d.size())
        throw std::runtime_error("damaged PSF font: " + path);
    f.glyphs.assign(d.begin() + offset, d.begin() + offset + count * charsize);
    // The program's texts are bytes of code page 437: each byte's glyph is that of its Unicode
    // character.
    std::array<int, 256> found;
    found.fill(-1);
    auto add = [&](std::uint32_t u, std::size_t g) {
        const int c = cp437_byte(char32_t(u));
        if (c >= 0 && cp437_unicode(static_cast<unsigned char>(c)) == u && found[std::size_t(c)] < 0)
            found[std::size_t(c)] = int(g);
    };

    if (has_table) {
        const std::uint8_t* p = d.data() + offset + count * charsize;
        const std::uint8_t* end = d.data() + d.size();
        for (std::size_t g = 0; g < count && p < end; ++g) {
            if (!psf2) {
                // PSF1: 16-bit entries, 0xFFFE starts a sequence, 0xFFFF ends the glyph.
                bool in_seq = false;
                while (p + 1 < end) {
                    std::uint32_t u = p[0] | (p[1] << 8);
                    p += 2;
                    if (u == 0xFFFF) break;
                    if (u == 0xFFFE)
                        in_seq = true;
                    else if (!in_seq)
                        add(u, g);
                }
            } else {
                bool in_seq = false;
                while (p < end && *p != 0xFF) {
                    if (*p == 0xFE) {
                        in_seq = true;
                        ++p;
                        continue;
                    }
                    std::uint32_t u = utf8(p, end);
                    if (!in_seq) add(u, g);
                }
                ++p;
            }
        }
    } else {
        for (std::size_t g = 0; g < count && g < 256; ++g) found[g] = int(g);  // the code page's order
    }
    int question = found['?'] >= 0 ? found['?'] : 0;
    for (std::size_t c = 0; c < 256; ++c) {
        f.glyph_of[c] = found[c] >= 0 ? found[c] : question;
        f.missing[c] = found[c] < 0 && c >= 0x20;
    }
    return f;
}

const std::vector<std::string>& console_font_dirs() {
    // Debian's and Ubuntu's console-setup-linux first, then kbd's folders elsewhere (Fedora,
    // then Arch, openSUSE and Void).
    static const std::vector<std::string> dirs = {
        "/usr/share/consolefonts", "/usr/lib/kbd/consolefonts", "/usr/share/kbd/consolefonts"};
    return dirs;
}

std::string find_console_font(int height, const std::vector<std::string>& dirs) {
    const std::string h = std::to_string(height);
    const std::string hh = height < 10 ? "0" + h : h;
    // The Latin-1 VGA fonts under the names each font package gives them, gzip'd or not (they
    // hold most of code page 437's letters and signs too).
    const std::string names[] = {"Lat15-VGA" + h + ".psf.gz", "Lat15-VGA" + h + ".psf",
                                 "lat1-" + hh + ".psfu.gz",   "lat1-" + hh + ".psfu",
                                 "lat1-" + hh + ".psf.gz",    "lat9w-" + hh + ".psfu.gz"};
    std::string looked;
    for (const std::string& dir : dirs) {
        for (const std::string& name : names) {
            std::string path = dir + "/" + name;
            if (::access(path.c_str(), R_OK) == 0) return path;
        }
        looked += (looked.empty() ? "" : ", ") + dir;
    }
    throw std::runtime_error("no console font with 8x" + h + " cells in " + looked +
                             ": install the Debian package console-setup-linux (kbd elsewhere)");
}

const Font& console_font(int height) {
    static std::map<int, std::unique_ptr<Font>> cache;
    auto it = cache.find(height);
    if (it != cache.end()) return *it->second;
    auto f = std::make_unique<Font>(load_psf(find_console_font(height, console_font_dirs())));
    return *cache.emplace(height, std::move(f)).first->second;
}

}  // namespace kv
