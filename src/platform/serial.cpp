// The serial device: the option text, termios, and writes and reads with time-outs.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void bad_options(std::string_view text) {
    throw Error(errcode::bad_name, "bad serial options \"" + std::string(text) + "\"");
}

// A whole number of digits only; -1 when the text is not one.
long digits(std::string_view s) {
    if (s.empty() || s.size() > 9) return -1;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

speed_t speed_code(int baud) {
    static constexpr std::pair<int, speed_t> speeds[] = {
        {75, B75},     {110, B110},   {150, B150},     {300, B300},
        {600, B600},   {1200, B1200}, {1800, B1800},   {2400, B2400},
        {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}};
    for (const auto& [b, code] : speeds)
        if (b == baud) return code;
    return B0;
}

// Milliseconds left until the deadline, for poll().
int left_ms(Clock::time_point deadline) {
    auto d = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return d.count() < 0 ? 0 : int(d.count());
}

// The slave side of a Unix98 pseudo-terminal (device majors 136 to 143).
bool pseudo_terminal(const struct stat& st) {
    return S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

}  // namespace

SerialOptions parse_serial_options(std::string_view text) {
    SerialOptions o;
    std::string_view rest = text;
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    std::size_t i = 0;
    // Speed, parity, data bits and stop bits stand in that order; an empty one keeps its value.
    for (; i < fields.size() && i < 4; ++i) {
        std::string_view f = fields[i];
        if (f.empty()) continue;
        if (i == 1) {
            if (f.size() != 1 || !std::strchr("NEOSMneosm", f[0])) bad_options(text);
            o.parity = char(f[0] & ~0x20);
            continue;
        }
        long v = digits(f);
        if (i == 0 && speed_code(int(v)) != B0)
            o.baud = int(v);
        else if (i == 2 && v >= 5 && v <= 8)
            o.databits = int(v);
        else if (i == 3 && (v == 1 || v == 2))
            o.stopbits = int(v);
        else
            bad_options(text);
    }
    for (; i < fields.size(); ++i) {
        std::string_view f = fields[i];
        if (f == "RS") {
            o.rts = false;
            continue;
        }
        if (f.size() < 2) bad_options(text);
        std::string_view word = f.substr(0, 2), num = f.substr(2);
        long v = num.empty() ? 0 : digits(num);
        if (v < 0 || v > 65535) bad_options(text);
        if (word == "CS")
            o.cts_ms = int(v);
        else if (word == "DS")
            o.dsr_ms = int(v);
        else if (word == "CD")
            o.cd_ms = int(v);
        else if (word != "OP")
            bad_options(text);  // the open time-out: opening never waits here
    }
    return o;
}

void apply_serial_options(const SerialOptions& o, termios& t) {
    cfmakeraw(&t);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL | CLOCAL | CRTSCTS);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[o.databits - 5] | CREAD;
    switch (o.parity) {
        case 'E':
            t.c_cflag |= PARENB;
            break;
        case 'O':
            t.c_cflag |= PARENB | PARODD;
            break;
        case 'S':
            t.c_cflag |= PARENB | CMSPAR;
            break;  // the parity bit always 0
        case 'M':
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        default:
            break;
    }
    if (o.stopbits == 2) t.c_cflag |= CSTOPB;
    // CS: output waits for CTS (the time-out itself is kept by write()). CD0: carrier ignored.
    if (o.cts_ms > 0) t.c_cflag |= CRTSCTS;
    if (o.cd_ms == 0) t.c_cflag |= CLOCAL;
    // With the device non-blocking, a read then says "nothing yet" (EAGAIN) rather than "end" (0).
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed_code(o.baud));
    cfsetospeed(&t, speed_code(o.baud));
}

SerialPort::SerialPort(const std::string& path, std::string_view options)
    : name_(path), options_(parse_serial_options(options)) {
    // Non-blocking: opening must not wait for a carrier, and every wait has its own time-out.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw Error(errcode::unavailable, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd_);
        throw Error(errcode::bad_mode, path + " is no device");
    }
    tty_ = isatty(fd_);
    if (!tty_) return;  // a printer port takes the bytes as they are
    termios t;
    if (tcgetattr(fd_, &t) != 0) {
        ::close(fd_);
        throw Error(errcode::device_io, "cannot read the settings of " + path);
    }
    apply_serial_options(options_, t);
    // A pseudo-terminal (a plotter reached through a network bridge, say) has no line to set:
    // it keeps 8 bits without parity, and the C library reports that as a refusal.
    if (tcsetattr(fd_, TCSANOW, &t) != 0 && !(errno == EINVAL && pseudo_terminal(st))) {
        ::close(fd_);
        throw Error(errcode::device_io, "cannot set up " + path);
    }
    // RS: RTS is lowered. A pseudo-terminal has no modem lines, so a refusal is no failure.
    if (!options_.rts) {
        int bits = TIOCM_RTS;
        ioctl(fd_, TIOCMBIC, &bits);
    }
}

SerialPort::~SerialPort() {
    if (fd_ >= 0) ::close(fd_);
}

void SerialPort::write(std::string_view bytes) {
    // Without a CTS time-out a DOS port waits for ever; here it waits as long as CS65535 would.
    const int wait_ms = options_.cts_ms > 0 ? options_.cts_ms : 65535;
    auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
            deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw Error(errcode::device_io,
                        "cannot write to " + name_ + ": " + std::strerror(errno));
        pollfd pfd{fd_, POLLOUT, 0};
        int r = ::poll(&pfd, 1, left_ms(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) throw Error(errcode::device_io, name_ + " takes nothing (CTS time-out)");
        if (r < 0) throw Error(errcode::device_io, "cannot wait for " + name_);
        // Ready, or hung up: the next write tells which.
    }
}

std::string SerialPort::read_line(double seconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    std::string line;
    for (;;) {
        char c;
        ssize_t n = ::read(fd_, &c, 1);
        if (n == 1) {
            if (c == '\r' || c == '\n') {
                if (!line.empty()) return line;
                continue;
            }
            line += c;
            if (line.size() > max_answer)
                throw Error(errcode::device_io, name_ + " answers too long a line");
            continue;
        }
        if (n == 0) {
            // The other end has gone (or the device gives no input): nothing more will come.
            throw Error(errcode::device_io, name_ + " gave no answer");
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw Error(errcode::device_io,
                        "cannot read from " + name_ + ": " + std::strerror(errno));
        int ms = left_ms(deadline);
        if (ms == 0) throw Error(errcode::device_io, name_ + " gave no answer in time");
        pollfd pfd{fd_, POLLIN, 0};
        int r = ::poll(&pfd, 1, ms);
        if (r < 0 && errno != EINTR) throw Error(errcode::device_io, "cannot wait for " + name_);
        if (r > 0 && !(pfd.revents & POLLIN))
            throw Error(errcode::device_io, name_ + " has hung up");
    }
}

void SerialPort::discard_input() {
    if (tty_) tcflush(fd_, TCIFLUSH);
}

void SerialPort::discard_output() {
    if (tty_) tcflush(fd_, TCOFLUSH);
}

}  // namespace kv
