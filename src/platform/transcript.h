// The transcript: one line per screen, key and sound event, written while the program runs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kv {

class Transcript {
public:
    explicit Transcript(const std::string& path);  // throws std::runtime_error when it cannot be created
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    void line(std::string_view text);

private:
    std::FILE* file_;
};

}  // namespace kv
