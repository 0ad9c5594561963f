// Whether the tests were built with AddressSanitizer, which reserves far more address space than
// a memory limit of a test would allow.
#pragma once

namespace kvtest {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

}  // namespace kvtest
