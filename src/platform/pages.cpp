#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace kv {

void prepare_pages(void* p, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Only the whole pages inside: the partial ones at the ends may hold other data.
    const std::uintptr_t from = (std::uintptr_t(p) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(p) + n) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}

}  // namespace kv
