// The music macro language of the tunes: a tune text turned into notes with pitch and length.
#pragma once

#include <string_view>
#include <vector>

namespace kv::mml {

// One note or rest. The tone sounds for `sounding` of `duration`, silence fills the rest.
struct Note {
    double frequency = 0;  // Hz; 0 for a rest
    double duration = 0;   // seconds
    double sounding = 1;   // the articulation fraction: MN 7/8, ML 1, MS 3/4
};

// What a tune leaves set for the next one: octave, length, tempo and style carry over.
struct State {
    int octave = 4;   // O0 ... O6; O4 holds middle C and A 440 Hz
    int length = 4;   // L1 ... L64: the note value, 4 a quarter
    int tempo = 120;  // T32 ... T255: quarters per minute
    double sounding = 7.0 / 8.0;
    bool background = false;  // MB on, MF off
};

// Interprets a tune, case-insensitive, blanks ignored, unknown characters skipped. A number out
// of its command's range leaves that setting as it was (a note then takes the current length).
std::vector<Note> parse(std::string_view text, State& state);

inline std::vector<Note> parse(std::string_view text) {
    State s;
    return parse(text, s);
}

}  // namespace kv::mml
