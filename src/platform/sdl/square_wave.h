// The sound of the window: notes rendered as a square wave, the way a PC speaker sounds them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mml.h"

namespace kv {

constexpr std::int16_t square_amplitude = 3000;  // quiet enough next to other programs

// Mono 16-bit samples at `rate` per second: each note's tone for its sounding part, then silence.
std::vector<std::int16_t> render_square(const std::vector<mml::Note>& notes, int rate);

}  // namespace kv
