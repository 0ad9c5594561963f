// The music macro language interpreter.
#include "platform/mml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace kv::mml {

namespace {

// Reads a tune one command letter at a time and turns it into notes and rests with pitch and
// length in seconds. Setting commands change the caller's State, which later notes read, so order
// within the text matters and the settings outlive the call. Numbers that are missing or out of
// range fall back to the current setting, or for N add nothing.
constexpr int max_octave = 6;
constexpr int max_note_number = 84;  // N1 is C of octave 0, N84 B of octave 6

// Blanks are dropped and letters raised to upper case up front, so "c 8 ." reads like "C8.".
class Reader {
  public:
    explicit Reader(std::string_view text) {
        for (char c : text)
            if (c != ' ' && c != '\t') text_ += char(std::toupper((unsigned char)c));
    }
    bool done() const { return pos_ >= text_.size(); }
    // Has no bounds check: call it only while done() is false.
    char take() { return text_[pos_++]; }
    bool take_if(char c) {
        if (done() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // The number that follows, or -1 when none does.
    int number() {
        if (done() || !std::isdigit((unsigned char)text_[pos_])) return -1;
        long n = 0;
        while (!done() && std::isdigit((unsigned char)text_[pos_])) {
            // The cap keeps a long run of digits from overflowing, yet lies above every command's
            // range, so the number is still rejected. All its digits are consumed either way.
            n = std::min(n * 10 + (text_[pos_] - '0'), 100000L);
            ++pos_;
        }
        return int(n);
    }
    int dots() {
        int n = 0;
        while (take_if('.')) ++n;
        return n;
    }

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

double frequency(int index) {  // index: octave * 12 + semitone from C
    // Index 57, A of octave 4, gives 440 Hz; each 12 steps double or halve it.
    return 440.0 * std::pow(2.0, (index - (4 * 12 + 9)) / 12.0);
}

// Each dot makes the note half as long again (a dotted quarter lasts 3/8 of a whole note).
double seconds(const State& s, int length, int dots) {
    // A quarter at tempo 120 lasts 4 / 4 * 60 / 120 = 0.5 seconds, and 0.75 with one dot. Length
    // and tempo must not be zero.
    double d = 4.0 / length * 60.0 / s.tempo;
    for (int i = 0; i < dots; ++i) d *= 1.5;
    return d;
}

// A missing number arrives as -1, below every lower bound used here, so it counts as out of range.
bool in_range(int n, int lo, int hi) {
    return n >= lo && n <= hi;
}

}  // namespace

std::vector<Note> parse(std::string_view text, State& s) {
    static constexpr int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A ... G
    std::vector<Note> notes;
    Reader r(text);
    while (!r.done()) {
        char c = r.take();
        if (c >= 'A' && c <= 'G') {
            int index = s.octave * 12 + semitone[c - 'A'];
            if (r.take_if('#') || r.take_if('+'))
                ++index;
            else if (r.take_if('-'))
                --index;
            int n = r.number();
            int length = in_range(n, 1, 64) ? n : s.length;
            // Braces evaluate left to right, so the dots are read after the number. A note's own
            // length leaves s.length alone.
            notes.push_back({frequency(index), seconds(s, length, r.dots()), s.sounding});
        } else if (c == 'N') {
            int n = r.number();
            int dots = r.dots();
            // N0 is a rest, and N1 has index 0. The dots are consumed even when the number is
            // rejected.
            if (n == 0)
                notes.push_back({0, seconds(s, s.length, dots), 1});
            else if (in_range(n, 1, max_note_number))
                notes.push_back({frequency(n - 1), seconds(s, s.length, dots), s.sounding});
        } else if (c == 'P') {
            int n = r.number();
            notes.push_back({0, seconds(s, in_range(n, 1, 64) ? n : s.length, r.dots()), 1});
        } else if (c == 'O') {
            int n = r.number();
            if (in_range(n, 0, max_octave)) s.octave = n;
        } else if (c == 'L') {
            int n = r.number();
            if (in_range(n, 1, 64)) s.length = n;
        } else if (c == 'T') {
            int n = r.number();
            if (in_range(n, 32, 255)) s.tempo = n;
        } else if (c == '<') {
            // At either end of the octave range the shift does nothing.
            if (s.octave > 0) --s.octave;
        } else if (c == '>') {
            if (s.octave < max_octave) ++s.octave;
        } else if (c == 'M') {
            // A letter that names no style is not consumed and is read as the next command.
            if (r.take_if('N'))
                s.sounding = 7.0 / 8.0;
            else if (r.take_if('L'))
                s.sounding = 1;
            else if (r.take_if('S'))
                s.sounding = 3.0 / 4.0;
            else if (r.take_if('B'))
                s.background = true;
            else if (r.take_if('F'))
                s.background = false;
        }
        // Anything else is skipped.
    }
    return notes;
}

}  // namespace kv::mml
