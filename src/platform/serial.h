// The serial device "COM" n: a terminal device opened with the option text of a DOS COM port
// (":9600,S,7,1,RS,CS65535,DS,CD") and set up with termios.
#pragma once

#include <string>
#include <string_view>

struct termios;

namespace kv {

// What an option text asks for. Time-outs are in milliseconds; 0 means the line is ignored.
struct SerialOptions {
    int baud = 300;
    char parity = 'E';  // N, E, O, S (space) or M (mark)
    int databits = 7;
    int stopbits = 1;
    bool rts = true;    // RS: RTS is not raised
    int cts_ms = 1000;  // CS: how long a transmission may wait for CTS
    int dsr_ms = 1000;  // DS
    int cd_ms = 0;      // CD: carrier detect
};

// Reads an option text: speed, parity, data bits, stop bits, then RS, CSn, DSn, CDn, OPn in any
// order (a missing number is 0). Throws Error 52 for anything else.
SerialOptions parse_serial_options(std::string_view text);

// The termios settings for the options, from a device's current ones: raw, no echo, no
// translation of line ends.
void apply_serial_options(const SerialOptions& o, termios& t);

class SerialPort {
  public:
    // Opens the device the path names. Throws Error 68 when it cannot be opened, 54 when it is
    // no character device, 57 when a terminal refuses the settings.
    SerialPort(const std::string& path, std::string_view options);
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // Sends every byte. Throws Error 57 when the device fails, or when it takes nothing for the
    // CTS time-out (the other end not reading, or CTS held low).
    void write(std::string_view bytes);

    // Reads one answer line up to a CR or LF (blank lines skipped), waiting at most the given
    // seconds for all of it. Throws Error 57 on a time-out, an end of input or a line of more
    // than max_answer characters.
    std::string read_line(double seconds);

    // Throws away input not read yet (so an old answer is not taken for the next).
    void discard_input();

    // Throws away output the device has not sent yet, so that closing does not wait for it.
    void discard_output();

    static constexpr std::size_t max_answer = 128;

  private:
    int fd_ = -1;
    bool tty_ = false;
    std::string name_;
    SerialOptions options_;
};

}  // namespace kv
