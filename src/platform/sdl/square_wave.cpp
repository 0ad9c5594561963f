// Square-wave rendering of notes.
#include "platform/sdl/square_wave.h"

#include <cmath>

namespace kv {

std::vector<std::int16_t> render_square(const std::vector<mml::Note>& notes, int rate) {
    std::vector<std::int16_t> out;
    // Note ends are kept in exact time, so that rounding does not drift over a long tune.
    double end_time = 0;
    for (const mml::Note& n : notes) {
        std::size_t start = out.size();
        double tone_time = end_time + n.duration * n.sounding;
        std::size_t tone_end = std::size_t(std::llround(tone_time * rate));
        end_time += n.duration;
        std::size_t note_end = std::size_t(std::llround(end_time * rate));
        if (tone_end < start) tone_end = start;
        if (note_end < tone_end) note_end = tone_end;
        out.resize(note_end, 0);
        // A tone above half the sample rate cannot be rendered; it stays silent.
        if (n.frequency <= 0 || n.frequency * 2 >= rate) continue;
        double half_period = rate / (2 * n.frequency);
        for (std::size_t i = start; i < tone_end; ++i) {
            bool high = std::fmod(double(i - start), 2 * half_period) < half_period;
            out[i] = high ? square_amplitude : std::int16_t(-square_amplitude);
        }
    }
    return out;
}

}  // namespace kv
