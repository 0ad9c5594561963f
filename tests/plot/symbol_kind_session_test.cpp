// The plotter's kind of a set's symbol through the real program: the Options menu's "Symbol",
// the hard copy, and a saved configuration read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

constexpr const char* hardcopy = "HHh.plt<CR>G<CR><CR><CR><CR>";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

// Set 1 starts with "T" drawn as a triangle. "*" makes it a character; "T" typed then keeps that
// kind, so the paper shows the letter T in symbol mode; "t" makes it the triangle again.
TEST(SymbolKind, CapitalTKeepsTheKindLowerCaseTMakesTheShape) {
    struct Case {
        const char* name;
        const char* typed;  // the answers at "Symbol=", one after the other
        bool shape;
    };
    const Case cases[] = {
        {"letter", "OS*<CR>OST<CR>", false},
        {"shape", "OS*<CR>OSt<CR>", true},
        {"kept-shape", "OST<CR>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.name = std::string("symbol-kind-") + c.name;
        s.files["A.DAT"] = "START\n0 0\n1 2\n2 3\n";
        s.args = {"A.DAT"};
        s.keys = std::string(c.typed) + hardcopy + "OPc.cfg<CR>QE";
        SessionResult r = s.run();
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::vector<std::string> hpgl = lines_of(r.file("h.plt"));
        EXPECT_EQ(has_line(hpgl, "SMT;"), !c.shape);
        EXPECT_EQ(has_line(hpgl, "UC-99,-2,"), c.shape) << "the triangle's UC line";
        const std::vector<std::string> cfg = lines_of(r.file("c.cfg"));
        ASSERT_GT(cfg.size(), 144u);
        EXPECT_EQ(cfg[124 - 1], c.shape ? "-1" : "0") << "shapesym of set 1";
        EXPECT_EQ(cfg[144 - 1], "\"T\"") << "symbol of set 1";
    }
}

// A configuration with symbol "T" and shapesym 0 (as the original writes it for a T typed after
// another symbol) plots the letter, not the triangle.
TEST(SymbolKind, ARestoredLetterTStaysALetter) {
    Session first;
    first.name = "symbol-kind-saved";
    first.files["A.DAT"] = "START\n0 0\n1 2\n2 3\n";
    first.args = {"A.DAT"};
    first.keys = "OPc.cfg<CR>QE";
    SessionResult saved = first.run();
    ASSERT_EQ(saved.exit_status, 0) << saved.err;
    std::vector<std::string> cfg = lines_of(saved.file("c.cfg"));
    ASSERT_GT(cfg.size(), 144u);
    ASSERT_EQ(cfg[124 - 1], "-1");
    ASSERT_EQ(cfg[144 - 1], "\"T\"");
    cfg[124 - 1] = "0";
    std::string text;
    for (const std::string& l : cfg) text += l + "\r\n";

    Session s;
    s.name = "symbol-kind-restored";
    s.files["A.DAT"] = "START\n0 0\n1 2\n2 3\n";
    s.files["c.cfg"] = text;
    s.keys = std::string("ORc.cfg<CR>") + hardcopy + "QE";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<std::string> hpgl = lines_of(r.file("h.plt"));
    EXPECT_TRUE(has_line(hpgl, "SMT;"));
    EXPECT_FALSE(has_line(hpgl, "UC-99,-2,"));
}

}  // namespace
