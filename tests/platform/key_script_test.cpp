// Key scripts: tokens, typed-ahead keys, snapshot marks, and errors before the program starts.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/keys.h"

namespace kv {
namespace {

std::vector<std::string> keys_of(const std::string& script) {
    std::vector<std::string> out;
    for (const ScriptItem& it : parse_key_script(script))
        out.push_back(it.kind == ScriptItem::Kind::key      ? key::name(it.key)
                      : it.kind == ScriptItem::Kind::snap   ? "snap:" + it.name
                      : it.kind == ScriptItem::Kind::clip   ? "clip:" + it.name
                      : it.kind == ScriptItem::Kind::change ? "change:" + it.name
                                                            : "prtsc");
    return out;
}

TEST(KeyScript, CharactersAndTokens) {
    using V = std::vector<std::string>;
    EXPECT_EQ(keys_of("ab\r\nc"), (V{"a", "b", "c"}));
    EXPECT_EQ(keys_of("<cr><Esc><TAB><bs><SP><LT>"),
              (V{"<CR>", "<ESC>", "<TAB>", "<BS>", "<SP>", "<LT>"}));
    EXPECT_EQ(keys_of("<UP><down><LEFT><RIGHT><HOME><END><PGUP><PGDN><INS><DEL>"),
              (V{"<UP>", "<DOWN>", "<LEFT>", "<RIGHT>", "<HOME>", "<END>", "<PGUP>", "<PGDN>",
                 "<INS>", "<DEL>"}));
    EXPECT_EQ(keys_of("<F1><f10>"), (V{"<F1>", "<F10>"}));
    EXPECT_EQ(keys_of("<SNAP before>x<PRTSC>"), (V{"snap:before", "x", "prtsc"}));
    EXPECT_EQ(keys_of("<changed  Sweep.dat >"), (V{"change:Sweep.dat"}));  // case kept
    // Paste (Shift+Ins is the same key as Ctrl+V), and the clipboard's text, which is exactly
    // what follows the blank after CLIP.
    EXPECT_EQ(keys_of("<^V><S-INS>"), (V{"<^V>", "<^V>"}));
    EXPECT_EQ(keys_of("<S-UP><s-down><S-LEFT><S-RIGHT>"),
              (V{"<S-UP>", "<S-DOWN>", "<S-LEFT>", "<S-RIGHT>"}));  // Shift with the arrows
    EXPECT_EQ(keys_of("<CLIP 1,5 V><clip><CLIP  x>"), (V{"clip:1,5 V", "clip:", "clip: x"}));
    EXPECT_EQ(keys_of("<CLIP a\r\nb>"), (V{"clip:a\r\nb"}));
    // A blank is a key of its own.
    EXPECT_EQ(keys_of("a b"), (V{"a", "<SP>", "b"}));
}

TEST(KeyScript, ExtendedKeysCarryTheirScanCodes) {
    auto items = parse_key_script("<UP><F1><DEL><^V><S-UP>");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].key, key::extended(72));
    EXPECT_EQ(items[1].key, key::extended(59));
    EXPECT_EQ(items[2].key, key::extended(83));
    EXPECT_EQ(items[3].key, std::string(1, '\x16'));
    EXPECT_EQ(items[4].key, key::extended(72 + 128));
}

TEST(KeyScript, Errors) {
    for (const char* bad : {"<NOPE>", "abc<CR", "<AHEAD>", "<SNAP >", "x<f11>", "<CHANGED >"})
        EXPECT_THROW(parse_key_script(bad), std::invalid_argument) << bad;
}

TEST(ScriptQueue, AheadKeysAndMarks) {
    std::vector<std::string> marks;
    ScriptQueue q(parse_key_script("a<SNAP s><AHEAD>b c"),
                  [&](const ScriptItem& it) { marks.push_back(it.name); });
    std::string k;
    EXPECT_FALSE(q.next_ahead(k));  // "a" was not typed ahead: a poll does not see it
    ASSERT_TRUE(q.next(k));
    EXPECT_EQ(k, "a");
    EXPECT_TRUE(marks.empty());
    ASSERT_TRUE(q.next_ahead(k));  // "b" lies in the buffer once "a" was read
    EXPECT_EQ(k, "b");
    EXPECT_EQ(marks, std::vector<std::string>{"s"});
    EXPECT_FALSE(q.next_ahead(k));
    ASSERT_TRUE(q.next(k));
    EXPECT_EQ(k, " ");
    ASSERT_TRUE(q.next(k));
    EXPECT_EQ(k, "c");
    EXPECT_FALSE(q.next(k));
}

// A wait for a file's change ends the marks before a key: the keyboard looks at the files before
// it takes the key. A poll never waits for a file.
TEST(ScriptQueue, ChangeMarksStopBeforeTheKey) {
    std::vector<std::string> marks;
    ScriptQueue q(parse_key_script("<CHANGED F><SNAP s><AHEAD>x"),
                  [&](const ScriptItem& it) { marks.push_back(it.name); });
    std::string k = "?";
    EXPECT_FALSE(q.next_ahead(k));
    EXPECT_TRUE(marks.empty());
    ASSERT_TRUE(q.next(k));
    EXPECT_EQ(k, "");
    EXPECT_EQ(marks, std::vector<std::string>{"F"});
    ASSERT_TRUE(q.next(k));
    EXPECT_EQ(k, "x");
    EXPECT_EQ(marks, (std::vector<std::string>{"F", "s"}));
}

// A poll that found no key answers the next polls at once until a wait takes a key; after it,
// a key typed ahead is found again.
TEST(HeadlessKeys, PollsSeeATypedAheadKeyOnceTheKeyBeforeItIsTaken) {
    Screen screen;
    HeadlessKeyboard kb(parse_key_script("a<AHEAD>q b<AHEAD>Q"), screen, nullptr);
    EXPECT_EQ(kb.poll(), "");
    EXPECT_TRUE(kb.nothing_waiting());
    EXPECT_EQ(kb.wait_key(), "a");
    EXPECT_FALSE(kb.nothing_waiting());
    EXPECT_EQ(kb.poll(), "q");
    EXPECT_EQ(kb.poll(), "");
    EXPECT_TRUE(kb.nothing_waiting());
    EXPECT_EQ(kb.wait_key_for(1), " ");
    EXPECT_FALSE(kb.nothing_waiting());
    EXPECT_EQ(kb.poll(), "");  // "b" was not typed ahead
    EXPECT_TRUE(kb.nothing_waiting());
    EXPECT_EQ(kb.poll_idle(), "b");
    EXPECT_FALSE(kb.nothing_waiting());
    EXPECT_EQ(kb.poll(), "Q");
}

}  // namespace
}  // namespace kv
