// The HPGL channel of a hard copy: the drawing code hands it one command line at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Where HPGL goes while toplotter is on. One call is one command line; a channel that reaches a
// file or a port ends each line with CR LF.
class HpglChannel {
  public:
    HpglChannel() = default;
    HpglChannel(const HpglChannel&) = delete;
    HpglChannel& operator=(const HpglChannel&) = delete;
    virtual ~HpglChannel() = default;

    virtual void line(std::string_view command) = 0;
};

// Keeps the lines in memory, without their line ends.
class MemoryHpglChannel : public HpglChannel {
  public:
    void line(std::string_view command) override { lines.emplace_back(command); }
    // Every line followed by CR LF, as a file would hold them.
    std::string text() const;

    std::vector<std::string> lines;
};

}  // namespace kv
