// The two HPGL channels of a hard copy: the HPGL file and the serial plotter.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "plot/hpgl_channel.h"

namespace kv {

// The option text the plotter's port is opened with: 9600 baud, space parity, 7 data bits,
// 1 stop bit, RTS not raised, 65535 ms for CTS, DSR and carrier detect ignored.
inline constexpr std::string_view plotter_options = ":9600,S,7,1,RS,CS65535,DS,CD";

// A channel that must be told when the hard copy is complete.
class OutputChannel : public HpglChannel {
  public:
    virtual void finish() = 0;
};

// The HPGL file refuses the name (Error 75: a folder or another node, a file the user may not
// write, a pipe nothing reads) or the disk is full (Error 61): the user names another file.
class HpglFileRefused : public Error {
  public:
    using Error::Error;
};

// The HPGL file, written as a CarefulFile: the lines go to an unnamed file in the target's
// folder that finish() puts in place, so an abandoned or killed hard copy leaves an older file of
// that name as it was and nothing else; a device or a pipe takes the lines as they come. With a
// render function the lines are kept whole and the file gets what it makes of them (a picture).
class HpglFileChannel : public OutputChannel {
  public:
    using Render = std::function<std::string(const std::string& hpgl)>;
    // Throws HpglFileRefused, or Error 52 when the file cannot be created for another reason
    // (no such folder, wildcards in the name).
    explicit HpglFileChannel(std::string_view name, Render render = {});
    ~HpglFileChannel() override;

    void line(std::string_view command) override;  // Error 57 when the file refuses the text
    void finish() override;

  private:
    void flush();
    [[noreturn]] void failed(const Error& e);

    std::string path_;
    std::unique_ptr<CarefulFile> file_;
    std::string buf_;
    Render render_;
};

// The plotter on a serial port: each line is sent as it comes.
class SerialHpglChannel : public OutputChannel {
  public:
    SerialHpglChannel(const std::string& device, std::string_view options)
        : port_(device, options) {}
    ~SerialHpglChannel() override;

    void line(std::string_view command) override;
    void finish() override { finished_ = true; }
    SerialPort& port() { return port_; }

  private:
    SerialPort port_;
    bool finished_ = false;
};

}  // namespace kv
