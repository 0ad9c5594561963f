// The transcript file: every event one line.
#include "platform/transcript.h"

#include <stdexcept>

namespace kv {

// Opens the file once, replacing any old one, and appends each text with a newline; without
// flush_, lines may wait in the buffer until the destructor closes it.
Transcript::Transcript(const std::string& path, bool flush_each_line)
    : file_(std::fopen(path.c_str(), "wb")), flush_(flush_each_line) {
    if (!file_) throw std::runtime_error("cannot create transcript " + path);
}

Transcript::~Transcript() {
    std::fclose(file_);
}

void Transcript::line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    if (flush_) std::fflush(file_);
}

}  // namespace kv
