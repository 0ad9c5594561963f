// The serial device: the option text, the line settings, and writes and reads on a
// pseudo-terminal whose other end the test holds.
#include "platform/serial.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "hardcopy/channels.h"
#include "hardcopy/hardcopy.h"
#include "platform/error.h"

namespace kv {
namespace {

// Gives back the code of the Error that f throws, or 0 when f returns normally. Any other
// exception passes through and fails the test by itself.
int code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

// Pins the meaning of the option text that a real plotter is opened with, so a change to
// plotter_options or to the parser shows here.
TEST(SerialOptions, ThePlotterText) {
    SerialOptions o = parse_serial_options(plotter_options);
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.parity, 'S');
    EXPECT_EQ(o.databits, 7);
    EXPECT_EQ(o.stopbits, 1);
    EXPECT_FALSE(o.rts);
    EXPECT_EQ(o.cts_ms, 65535);
    EXPECT_EQ(o.dsr_ms, 0);
    EXPECT_EQ(o.cd_ms, 0);
}

TEST(SerialOptions, OtherTexts) {
    // An empty text leaves the defaults, which the fields missing from a longer text also fall
    // back to.
    SerialOptions d = parse_serial_options("");
    EXPECT_EQ(d.baud, 300);
    EXPECT_EQ(d.parity, 'E');
    EXPECT_EQ(d.cts_ms, 1000);
    EXPECT_TRUE(d.rts);
    // The parity letter may be lower case; it is stored as a capital.
    SerialOptions o = parse_serial_options(":1200,n,8,2,CS200,DS10,OP0");
    EXPECT_EQ(o.baud, 1200);
    EXPECT_EQ(o.parity, 'N');
    EXPECT_EQ(o.databits, 8);
    EXPECT_EQ(o.stopbits, 2);
    EXPECT_EQ(o.cts_ms, 200);
    EXPECT_EQ(o.dsr_ms, 10);
    // An empty field still holds its place: in ":,,8" the speed stays 300 and the 8 lands in the
    // third field, the data bits.
    SerialOptions keep = parse_serial_options(":,,8");
    EXPECT_EQ(keep.baud, 300);
    EXPECT_EQ(keep.databits, 8);
    // Each text spoils one field: speed, parity letter, data bits, stop bits, an unknown keyword,
    // a time above 65535, a time that is not a number.
    for (const char* bad : {":9601", ":9600,Q", ":9600,S,9", ":9600,S,7,3", ":9600,S,7,1,XX",
                            ":9600,S,7,1,CS70000", ":9600,S,7,1,CSx"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(code_of([&] { parse_serial_options(bad); }), errcode::bad_name);
    }
}

TEST(SerialOptions, LineSettings) {
    // Starts from the settings of an interactive terminal, so the flags expected off below must
    // really be cleared; an all-zero start would not show that.
    termios t{};
    t.c_lflag = ICANON | ECHO;
    t.c_oflag = OPOST | ONLCR;
    t.c_iflag = ICRNL;
    t.c_cflag = CS8 | HUPCL;
    apply_serial_options(parse_serial_options(plotter_options), t);
    // CSIZE is a field of two bits, not a flag. Setting CS7 over the old CS8 without clearing the
    // field first would leave CS8.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS7));
    EXPECT_TRUE(t.c_cflag & PARENB);
    EXPECT_TRUE(t.c_cflag & CMSPAR) << "space parity: the parity bit fixed";
    EXPECT_FALSE(t.c_cflag & PARODD) << "fixed at 0, not 1";
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CLOCAL) << "carrier detect ignored";
    EXPECT_TRUE(t.c_cflag & CRTSCTS) << "output waits for CTS";
    EXPECT_FALSE(t.c_cflag & HUPCL);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    EXPECT_FALSE(t.c_oflag & OPOST) << "CR LF go out as they are";
    EXPECT_FALSE(t.c_iflag & ICRNL) << "the plotter's CR comes in as it is";

    // Mark parity is the counterpart of space: PARODD fixes the parity bit at 1. A CTS time of 0
    // turns the output handshake off.
    termios m{};
    apply_serial_options(parse_serial_options(":9600,M,8,2,CS0"), m);
    EXPECT_TRUE(m.c_cflag & PARODD);
    EXPECT_TRUE(m.c_cflag & CSTOPB);
    EXPECT_FALSE(m.c_cflag & CRTSCTS);
}

// The test holds the master side; the port opens the slave by its path.
struct Pty {
    Pty() {
        char name[128];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        path = name;
    }
    // A test may close the master itself to play a lost device; it then sets master to -1 so that
    // it is not closed twice.
    ~Pty() {
        if (master >= 0) close(master);
        close(slave);
    }
    // Collects what the port has sent until 100 ms pass with nothing new, or the read ends or
    // fails.
    std::string drain() {
        std::string got;
        char buf[4096];
        for (;;) {
            pollfd pfd{master, POLLIN, 0};
            if (poll(&pfd, 1, 100) <= 0) return got;
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return got;
            got.append(buf, std::size_t(n));
        }
    }
    int master = -1, slave = -1;
    std::string path;
};

TEST(SerialPort, WritesAndReadsOnAPseudoTerminal) {
    Pty pty;
    SerialPort port(pty.path, plotter_options);
    // The settings belong to the terminal, not to a descriptor, so the test's own slave descriptor
    // shows what the port has set.
    termios t;
    ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600)) << "what a pseudo-terminal keeps of the settings";
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_oflag & OPOST);

    // With output processing left on, each LF could gain a CR and "\r\n" arrive as "\r\r\n".
    port.write("IN;\r\nOP;\r\n");
    EXPECT_EQ(pty.drain(), "IN;\r\nOP;\r\n");

    const std::string answer = "\r\n1000,1000,9000,6500\r";
    ASSERT_EQ(write(pty.master, answer.data(), answer.size()), ssize_t(answer.size()));
    EXPECT_EQ(port.read_line(2), "1000,1000,9000,6500") << "blank lines before it are skipped";

    // Nothing comes: the wait ends.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(code_of([&] { port.read_line(0.2); }), errcode::device_io);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // An old answer is dropped before the next question.
    ASSERT_EQ(write(pty.master, "9,9,9,9\r", 8), 8);
    // Gives the old answer time to reach the port's input; arriving after the discard, it would be
    // taken for the new one.
    usleep(50000);
    port.discard_input();
    ASSERT_EQ(write(pty.master, "1,2,3,4\r", 8), 8);
    EXPECT_EQ(port.read_line(2), "1,2,3,4");

    // Ten characters past the limit and no CR: the read has to end in an error, not return a
    // cut-off answer.
    std::string endless(SerialPort::max_answer + 10, '7');
    ASSERT_EQ(write(pty.master, endless.data(), endless.size()), ssize_t(endless.size()));
    EXPECT_EQ(code_of([&] { port.read_line(2); }), errcode::device_io);
}

// The other end takes nothing: after the CTS time-out of the option text the write fails.
TEST(SerialPort, WriteThatCannotGoOn) {
    Pty pty;
    // CS300 sets the time-out to 300 ms, short enough for a test.
    SerialPort port(pty.path, ":9600,S,7,1,RS,CS300,DS,CD");
    const std::string block(4096, 'x');
    auto start = std::chrono::steady_clock::now();
    int code = code_of([&] {
        // About 4 MB in all, far more than a pseudo-terminal buffers, so one of the writes must
        // get stuck.
        for (int i = 0; i < 1000; ++i) port.write(block);
    });
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(code, errcode::device_io);
    // Slightly under 300 ms, to allow for rounding in the timers.
    EXPECT_GE(took, std::chrono::milliseconds(290));
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST(SerialPort, OtherEndGone) {
    Pty pty;
    SerialPort port(pty.path, plotter_options);
    close(pty.master);
    pty.master = -1;
    EXPECT_EQ(code_of([&] { port.write("IN;\r\n"); }), errcode::device_io);
    EXPECT_EQ(code_of([&] { port.read_line(1); }), errcode::device_io);
}

TEST(SerialPort, DevicesThatCannotBeOpened) {
    const std::string fifo = std::string(KV_BINARY_DIR) + "/serial-test-fifo";
    // A FIFO left by an interrupted run would make mkfifo fail.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(code_of([] { SerialPort("/nonexistent/ttyS9", plotter_options); }),
              errcode::unavailable);
    EXPECT_EQ(code_of([] { SerialPort("/", plotter_options); }), errcode::unavailable)
        << "a folder cannot be opened for writing";
    // The FIFO and the plain file exist but are not terminals, which is reported as bad_mode,
    // apart from the unavailable of a path that cannot be opened.
    EXPECT_EQ(code_of([&] { SerialPort(fifo, plotter_options); }), errcode::bad_mode);
    std::remove(fifo.c_str());
    const std::string plain = std::string(KV_BINARY_DIR) + "/serial-test-file";
    std::fclose(std::fopen(plain.c_str(), "w"));
    EXPECT_EQ(code_of([&] { SerialPort(plain, plotter_options); }), errcode::bad_mode);
    std::remove(plain.c_str());
}

// The answer to "OP;": four numbers, nothing else.
TEST(OpAnswer, FourNumbers) {
    struct Case {
        const char* text;
        bool ok;
        float v[4];
    };
    // Blanks around a number and a minus sign are accepted; a missing, extra or empty field, or
    // letters after the digits, reject the whole answer.
    const Case cases[] = {
        {"1000,1000,9000,6500", true, {1000, 1000, 9000, 6500}},
        {" 250, -40 ,10300,7400 ", true, {250, -40, 10300, 7400}},
        {"1000,1000,9000", false, {}},
        {"1000,1000,9000,6500,1", false, {}},
        {"1000,,9000,6500", false, {}},
        {"1000,1000,9000,65x0", false, {}},
        {"ERROR", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at -1, a value no accepted case expects, so a number left unset is noticed.
        float v[4] = {-1, -1, -1, -1};
        ASSERT_EQ(parse_op_answer(c.text, v), c.ok);
        if (c.ok) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.v[i]);
        }
    }
}

}  // namespace
}  // namespace kv
