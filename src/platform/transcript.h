// The transcript: one line per screen, key and sound event, written while the program runs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kv {

class Transcript {
  public:
    // Throws std::runtime_error when the file cannot be created. With flush_each_line every line
    // reaches the file at once, so a window run's transcript can be followed while it runs.
    explicit Transcript(const std::string& path, bool flush_each_line = false);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    void line(std::string_view text);

  private:
    std::FILE* file_;
    bool flush_;
};

}  // namespace kv
