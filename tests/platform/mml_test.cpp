// The music macro language: tunes with known note lists.
#include "platform/mml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::mml {
namespace {

struct Expected {
    double frequency;
    double duration;
    double sounding = 7.0 / 8.0;
};

struct TuneCase {
    const char* tune;
    std::vector<Expected> notes;
};

void expect_notes(const std::string& tune, const std::vector<Note>& got,
                  const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size()) << tune;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].frequency, want[i].frequency, 0.01) << tune << " note " << i;
        EXPECT_NEAR(got[i].duration, want[i].duration, 1e-9) << tune << " note " << i;
        EXPECT_NEAR(got[i].sounding, want[i].sounding, 1e-9) << tune << " note " << i;
    }
}

TEST(Mml, KnownTunes) {
    const double rest = 1;  // a rest has no articulation
    const TuneCase cases[] = {
        {"T120L4O4CDE", {{261.63, 0.5}, {293.66, 0.5}, {329.63, 0.5}}},
        {"O4A", {{440, 0.5}}},
        // Defaults: octave 4, quarters, 120 quarters a minute.
        {"A", {{440, 0.5}}},
        // Sharps by # or +, flats by -; a flat C is the B below.
        {"O4C#D+E-C-", {{277.18, 0.5}, {311.13, 0.5}, {311.13, 0.5}, {246.94, 0.5}}},
        // A length after the note, dots each half as long again.
        {"T60C8C.C..C2.", {{261.63, 0.5}, {261.63, 1.5}, {261.63, 2.25}, {261.63, 3.0}}},
        // Octave steps, and no further than O0 and O6.
        {"O4A>A<<A", {{440, 0.5}, {880, 0.5}, {220, 0.5}}},
        {"O6>A O0<A", {{1760, 0.5}, {27.5, 0.5}}},
        // Pauses: with their own length, dotted, or the current one.
        {"L8P4P8.P", {{0, 0.5, rest}, {0, 0.375, rest}, {0, 0.25, rest}}},
        // Note numbers: N49 is middle C, N0 a rest of the current length.
        {"L2N49N0N58", {{261.63, 1.0}, {0, 1.0, rest}, {440, 1.0}}},
        // Articulation.
        {"MLA MSA MNA", {{440, 0.5, 1.0}, {440, 0.5, 0.75}, {440, 0.5, 0.875}}},
        // Lower case, blanks, unknown characters.
        {"t240 l 8 o5 c x; d=", {{523.25, 0.125}, {587.33, 0.125}}},
        // Out of range: the setting stays, a note takes the current length.
        {"T20 L0 O9 A65 A", {{440, 0.5}, {440, 0.5}}},
        {"N85N-", {}},
        {"", {}},
    };
    for (const TuneCase& c : cases) expect_notes(c.tune, parse(c.tune), c.notes);
}

TEST(Mml, BackgroundAndForeground) {
    State s;
    parse("MBT180L8O4CEG", s);
    EXPECT_TRUE(s.background);
    parse("MF", s);
    EXPECT_FALSE(s.background);
}

// Settings carry over to the next tune, as one music statement after another.
TEST(Mml, SettingsCarryOver) {
    State s;
    parse("T60L2O5MS", s);
    expect_notes("A", parse("A", s), {{880, 2.0, 0.75}});
    EXPECT_EQ(s.octave, 5);
    EXPECT_EQ(s.tempo, 60);
}

// The title's tunes all start in the background and hold only notes and rests.
TEST(Mml, TitleTune) {
    State s;
    std::vector<Note> notes = parse("MBT180L8O4CEGEC4P8CEG>C4", s);
    EXPECT_TRUE(s.background);
    ASSERT_EQ(notes.size(), 10u);
    EXPECT_NEAR(notes[4].duration, 60.0 / 180, 1e-9);  // C4 at T180
    EXPECT_EQ(notes[5].frequency, 0);                  // P8
    EXPECT_NEAR(notes[9].frequency, 523.25, 0.01);     // >C
}

}  // namespace
}  // namespace kv::mml
