// Memory a fresh process is about to write whole.
#pragma once

#include <cstddef>

namespace kv {

// Makes the pages of [p, p + n) in one call rather than one fault at a time as they are first
// written (each fault costs more than the page itself). Nothing happens where the system cannot.
void prepare_pages(void* p, std::size_t n);

}  // namespace kv
