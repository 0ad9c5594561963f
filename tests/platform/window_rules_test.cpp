// The window backend's rules that need no window: keypad and typed text, the square wave, the
// 4:3 view and the picture scaled into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/cp437.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/picture_rows.h"
#include "platform/sdl/square_wave.h"
#include "platform/sdl/view_rect.h"

namespace kv {
namespace {

TEST(WindowKeys, Keypad) {
    struct Case {
        char label;
        bool numlock, shift;
        std::string key;
    };
    const Case cases[] = {
        // Shifted arrows give the digits the program takes for moves ten times as large.
        {'8', false, true, "8"},
        {'2', false, true, "2"},
        {'4', false, true, "4"},
        {'6', false, true, "6"},
        // Unshifted, the cursor keys printed on them.
        {'8', false, false, key::extended(key::up)},
        {'2', false, false, key::extended(key::down)},
        {'4', false, false, key::extended(key::left)},
        {'6', false, false, key::extended(key::right)},
        {'7', false, false, key::extended(key::home)},
        {'1', false, false, key::extended(key::end)},
        {'9', false, false, key::extended(key::pgup)},
        {'3', false, false, key::extended(key::pgdn)},
        {'0', false, false, key::extended(key::ins)},
        {'.', false, false, key::extended(key::del)},
        {'5', false, false, ""},
        // Num Lock gives digits, and Shift turns it back to the cursor keys.
        {'8', true, false, "8"},
        {'5', true, false, "5"},
        {'.', true, false, "."},
        {'8', true, true, key::extended(key::up)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keymap::keypad_key(c.label, c.numlock, c.shift), c.key)
            << c.label << " numlock " << c.numlock << " shift " << c.shift;
}

TEST(WindowKeys, TypedTextAsTheCodePage) {
    struct Case {
        std::string utf8;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"a", {"a"}},
        {"Q ", {"Q", " "}},
        {"\xC3\xA4\xC3\xA9", {"\x84", "\x82"}},             // ä é
        {"\xC2\xB5\xC2\xB0\xC2\xB1", {"\xE6", "\xF8", "\xF1"}},  // µ ° ±
        {"\xCE\xA9\xCE\xB1\xC3\x85", {"\xEA", "\xE0", "\x8F"}},  // Ω α Å
        {"\xCE\xBC\xE2\x84\xA6", {"\xE6", "\xEA"}},          // Greek mu, the ohm sign
        {"\xE2\x82\xAC"
         "x",
         {"x"}},                   // the euro sign is not in the code page
        {"\xF0\x9F\x98\x80", {}},  // nor an emoji
        {"\xC2\x85\x7F\x1B", {}},  // control characters
        {"\xC3", {}},              // cut short
        {"\xC3(", {"("}},          // a broken sequence
        {"\xC1\x81", {}},          // an overlong A
    };
    for (const Case& c : cases) EXPECT_EQ(keymap::cp437_keys(c.utf8), c.keys) << c.utf8;
    // Every byte of the upper half comes back as itself through its Unicode character.
    for (int c = 0x80; c <= 0xFF; ++c)
        EXPECT_EQ(kv::cp437_byte(kv::cp437_unicode(static_cast<unsigned char>(c))), c) << c;
}

// The ordinary cursor keys: Shift gives the arrows codes of their own, and only the arrows.
TEST(WindowKeys, ShiftedArrows) {
    for (int scan : {key::up, key::down, key::left, key::right}) {
        EXPECT_EQ(keymap::cursor_key(scan, false), key::extended(scan));
        EXPECT_EQ(keymap::cursor_key(scan, true), key::extended(scan + key::shifted));
    }
    for (int scan : {key::home, key::end, key::pgup, key::pgdn, key::ins, key::del, key::f1})
        EXPECT_EQ(keymap::cursor_key(scan, true), key::extended(scan));
    // What the program makes of them: ten steps where the shifted keypad arrows' digits go ten,
    // the plain arrow elsewhere.
    const char* digits[] = {"8", "2", "4", "6"};
    const int arrows[] = {key::up, key::down, key::left, key::right};
    for (int i = 0; i < 4; ++i) {
        std::string k = keymap::cursor_key(arrows[i], true);
        EXPECT_EQ(key::keypad_digit(k), digits[i]);
        EXPECT_EQ(key::unshifted(k), key::extended(arrows[i]));
        EXPECT_EQ(key::keypad_digit(key::extended(arrows[i])), key::extended(arrows[i]));
    }
    EXPECT_EQ(key::unshifted(key::extended(key::home + key::shifted)),
              key::extended(key::home + key::shifted));
    EXPECT_EQ(key::keypad_digit("8"), "8");
}

// The clipboard's text in the program's characters: line ends and TABs kept for the line editor
// to deal with, what the code page cannot hold dropped; and back to UTF-8 for a script's
// clipboard.
TEST(WindowKeys, ClipboardText) {
    EXPECT_EQ(kv::cp437_from_utf8("1,5\tV\r\nnext"), "1,5\tV\r\nnext");
    EXPECT_EQ(kv::cp437_from_utf8("\xC2\xB5m \xE2\x82\xAC"), "\xE6m ");
    EXPECT_EQ(kv::cp437_from_utf8("\xC3("), "(");
    EXPECT_EQ(kv::utf8_from_cp437("\xE6m \x84\xEA"), "\xC2\xB5m \xC3\xA4\xCE\xA9");
    EXPECT_EQ(kv::cp437_from_utf8(kv::utf8_from_cp437("\xFF\x01x\xC4")), "\xFF\x01x\xC4");
}

TEST(WindowSound, SquareWave) {
    const int rate = 8000;
    // 0.5 s of 1000 Hz sounding 3/4, a rest of 0.25 s.
    std::vector<std::int16_t> s = render_square({{1000, 0.5, 0.75}, {0, 0.25, 1}}, rate);
    ASSERT_EQ(s.size(), 6000u);
    // Four samples high, four low: 1000 Hz at 8000 samples a second.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(s[i], (i % 8) < 4 ? square_amplitude : -square_amplitude) << "sample " << i;
    for (std::size_t i = 3000; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << "sample " << i;
}

TEST(WindowSound, LongTunesKeepTime) {
    // 3000 notes of 14.7 samples each would come to 45000 if every note were rounded alone.
    std::vector<mml::Note> notes(3000, {440, 1.0 / 3000, 1});
    EXPECT_EQ(render_square(notes, 44100).size(), 44100u);
    // A tone above half the sample rate is silence, not noise.
    std::vector<std::int16_t> s = render_square({{30000, 0.01, 1}}, 44100);
    EXPECT_EQ(s.size(), 441u);
    for (std::int16_t v : s) ASSERT_EQ(v, 0);
}

TEST(WindowView, FourByThreeWithBars) {
    struct Case {
        int w, h;
        ViewRect view;
    };
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},
        {1100, 500, {217, 0, 666, 500}},  // bars left and right
        {800, 900, {0, 150, 800, 600}},   // bars above and below
    };
    for (const Case& c : cases) {
        ViewRect v = fit_4_3(c.w, c.h);
        EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.view.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.view.h) << c.w << "x" << c.h;
    }
}

// A picture of every index in a pattern no two neighbours share, its colours all different.
struct TestPicture {
    int w, h;
    std::vector<std::uint8_t> pixels;
    std::uint32_t colour[16];
    TestPicture(int w_, int h_) : w(w_), h(h_), pixels(std::size_t(w_ * h_)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[std::size_t(y * w + x)] = std::uint8_t((x * 3 + y * 5) % 16);
        for (int i = 0; i < 16; ++i) colour[i] = 0x010101u * std::uint32_t(i + 1) + 0x40000000u;
    }
    IndexPicture picture() const { return {pixels.data(), w, h}; }
};

constexpr std::uint32_t black = 0x00000000u, untouched = 0xDEADBEEFu;

// The picture pixel under the centre of output pixel i of n, of m, stepped along in 1/65536 as
// SDL's scaler steps (the window showed its pixels before).
int under_centre(int i, int n, int m) {
    const std::int64_t step = (std::int64_t(m) << 16) / n;
    std::int64_t at = step / 2;
    for (int k = 0; k < i; ++k) at += step;
    return int(at >> 16);
}

// What window pixel (x, y) must show: the picture pixel under its centre, black outside the view.
std::uint32_t expected(const TestPicture& p, const ViewRect& v, int x, int y) {
    if (x < v.x || x >= v.x + v.w || y < v.y || y >= v.y + v.h) return black;
    const int sx = under_centre(x - v.x, v.w, p.w), sy = under_centre(y - v.y, v.h, p.h);
    return p.colour[p.pixels[std::size_t(sy * p.w + sx)]];
}

TEST(WindowPicture, NearestPixelsInTheViewBlackBeside) {
    struct Case {
        int pw, ph, ww, wh;
    };
    const Case cases[] = {
        {320, 200, 960, 720},   // the title: three across, 3.6 down
        {640, 350, 960, 720},   // EGA
        {640, 350, 1100, 500},  // bars left and right
        {720, 348, 800, 900},   // bars above and below
        {640, 480, 331, 241},   // smaller than the picture
        {640, 200, 1280, 960},  // two across, 4.8 down
    };
    for (const Case& c : cases) {
        TestPicture p(c.pw, c.ph);
        const int pitch = c.ww * 4 + 12;  // rows with a gap after them, as a framebuffer may have
        std::vector<std::uint8_t> mem(std::size_t(pitch * c.wh) + 4);
        auto at = [&](int x, int y) {
            std::uint32_t v;
            std::memcpy(&v, mem.data() + y * pitch + x * 4, 4);
            return v;
        };
        for (std::size_t i = 0; i + 4 <= mem.size(); i += 4) std::memcpy(&mem[i], &untouched, 4);
        const ViewRect v = fit_4_3(c.ww, c.wh);
        PictureRows rows(p.picture(), p.colour, black);
        rows.draw({mem.data(), pitch, c.ww, c.wh}, v, 0, c.wh);
        int wrong = 0;
        for (int y = 0; y < c.wh; ++y)
            for (int x = 0; x < c.ww; ++x)
                if (at(x, y) != expected(p, v, x, y) && wrong++ < 3)
                    ADD_FAILURE() << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh
                                  << ": pixel " << x << "," << y;
        EXPECT_EQ(wrong, 0);
        // The gap after each row is left alone.
        for (int y = 0; y < c.wh; ++y) ASSERT_EQ(at(c.ww, y), untouched) << "row " << y;
    }
}

// What SDL's renderer showed, read off its window: 640 columns in 960 go 0 0 1 2 2 3 (a centre on
// an edge takes the first pixel), and row 629 of 720 showed row 305 of 350, not the 306 that
// exact arithmetic puts under its centre.
TEST(WindowPicture, TheSamePixelsAsSdlsScaler) {
    TestPicture p(640, 350);
    const int pitch = 960 * 4;
    std::vector<std::uint8_t> mem(std::size_t(pitch * 720));
    PictureRows rows(p.picture(), p.colour, black);
    rows.draw({mem.data(), pitch, 960, 720}, fit_4_3(960, 720), 0, 720);
    auto shows = [&](int x, int y, int sx, int sy) {
        std::uint32_t v;
        std::memcpy(&v, mem.data() + y * pitch + x * 4, 4);
        return v == p.colour[p.pixels[std::size_t(sy * p.w + sx)]];
    };
    const int columns[] = {0, 0, 1, 2, 2, 3};
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(shows(x, 0, columns[x], 0)) << "column " << x;
    EXPECT_TRUE(shows(0, 629, 0, 305));
    EXPECT_FALSE(shows(0, 629, 0, 306));
}

TEST(WindowPicture, OnlyTheRowsAskedForAreDrawn) {
    TestPicture p(640, 350);
    const int ww = 960, wh = 720, pitch = ww * 4;
    std::vector<std::uint8_t> mem(std::size_t(pitch * wh));
    for (std::size_t i = 0; i < mem.size(); i += 4) std::memcpy(&mem[i], &untouched, 4);
    const ViewRect v = fit_4_3(ww, wh);
    PictureRows rows(p.picture(), p.colour, black);
    rows.draw({mem.data(), pitch, ww, wh}, v, 100, 103);
    rows.draw({mem.data(), pitch, ww, wh}, v, 700, 900);  // rows past the end are none
    for (int y = 0; y < wh; ++y) {
        std::uint32_t first;
        std::memcpy(&first, mem.data() + y * pitch, 4);
        const bool drawn = (y >= 100 && y < 103) || y >= 700;
        EXPECT_EQ(first == untouched, !drawn) << "row " << y;
    }
}

TEST(WindowPicture, LitBandsAreTheRowsThatShowSomething) {
    // A black picture with a few lit rows: one alone, a run, and the last row.
    TestPicture p(320, 200);
    std::fill(p.pixels.begin(), p.pixels.end(), std::uint8_t(0));
    const int lit_rows[] = {0, 72, 73, 74, 75, 76, 77, 78, 120, 199};
    for (int sy : lit_rows) p.pixels[std::size_t(sy * p.w + (sy % p.w))] = 15;
    bool lit[16] = {};
    lit[15] = true;
    p.pixels[std::size_t(150 * p.w)] = 7;  // an index that counts as black
    for (auto [ww, wh] : {std::pair{960, 720}, std::pair{1100, 500}, std::pair{800, 900}}) {
        const ViewRect v = fit_4_3(ww, wh);
        PictureRows rows(p.picture(), p.colour, black);
        std::vector<bool> want(std::size_t(wh), false), got(std::size_t(wh), false);
        for (int y = v.y; y < v.y + v.h; ++y) {
            const int sy = under_centre(y - v.y, v.h, p.h);
            want[std::size_t(y)] =
                std::find(std::begin(lit_rows), std::end(lit_rows), sy) != std::end(lit_rows);
        }
        int last_end = -1;
        for (auto [first, end] : rows.lit_bands(v, lit)) {
            EXPECT_GT(first, last_end) << "bands overlap, touch or are out of order";
            ASSERT_LT(first, end);
            for (int y = first; y < end; ++y) got[std::size_t(y)] = true;
            last_end = end;
        }
        EXPECT_EQ(got, want) << ww << "x" << wh;
    }
    TestPicture none(0, 0);
    PictureRows empty(none.picture(), none.colour, black);
    EXPECT_TRUE(empty.lit_bands(fit_4_3(960, 720), lit).empty());
}

}  // namespace
}  // namespace kv
