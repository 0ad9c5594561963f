// The memory channel.
#include "plot/hpgl_channel.h"

namespace kv {

std::string MemoryHpglChannel::text() const {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace kv
