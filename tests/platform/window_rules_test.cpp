// The window backend's rules that need no window: keypad and typed text, the square wave, the
// 4:3 view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/cp437.h"
#include "platform/sdl/key_map.h"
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

}  // namespace
}  // namespace kv
