// The one error type: a failing file, device or arithmetic operation and its numeric code.
#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// The codes the program treats specially; any other code is fatal.
namespace errcode {
constexpr int bad_name = 52;        // bad file name or number
constexpr int not_found = 53;       // file not found
constexpr int bad_mode = 54;        // bad file mode
constexpr int device_io = 57;       // device input/output error
constexpr int disk_full = 61;       // disk full
constexpr int input_past_end = 62;  // input past end of file
constexpr int unavailable = 68;     // device unavailable
constexpr int overflow = 69;        // communication buffer overflow
constexpr int access = 75;          // path/file access error
}  // namespace errcode

class Error : public std::runtime_error {
  public:
    Error(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

}  // namespace kv
