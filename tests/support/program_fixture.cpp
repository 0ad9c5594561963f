// The in-process program.
#include "support/program_fixture.h"

#include "app/startup.h"
#include "platform/key_script.h"

namespace kvtest {

// Members are built in declared order, so the screen exists before the keyboard that takes it.
TestProgram::TestProgram(const std::string& keys, int card)
    : keyboard(kv::parse_key_script(keys), screen, nullptr),
      sound(nullptr),
      platform{screen, keyboard, clock, sound, nullptr, card, {}, true},
      program(std::make_unique<kv::Program>(platform)) {
    kv::install_hooks(*program);
}

void TestProgram::initialise() {
    kv::initialise_program(*program, false);
}

// Needs y at least as long as x, no more than 32767 points for the 16-bit count, and axis ends
// that differ, since the spans are divisors. The log flags are only stored; no logarithm is taken.
void TestProgram::place_set(const std::vector<float>& x, const std::vector<float>& y, float xlo,
                            float xhi, float ylo, float yhi, bool logx, bool logy) {
    kv::Store& st = program->store;
    kv::AxisState& ax = program->axes;
    st.nsets = 1;
    st.curset = 1;
    st.setstart[1] = 1;
    st.setcount[1] = std::int16_t(x.size());
    ax.logx = logx;
    ax.logy = logy;
    ax.xaxis_lo = ax.xdec_lo = xlo;
    ax.xaxis_hi = ax.xdec_hi = xhi;
    ax.yaxis_lo = ax.ydec_lo = ylo;
    ax.yaxis_hi = ax.ydec_hi = yhi;
    ax.xspan = xhi - xlo;
    ax.yspan = yhi - ylo;
    for (std::size_t i = 0; i < x.size(); ++i) {
        st.xstore[i + 1] = x[i];
        st.ystore[i + 1] = y[i];
        // With xlo 2 and xhi 6, a value of 3 becomes 0.25; a value off the axis falls outside 0 to
        // 1.
        st.xwork[i + 1] = (x[i] - xlo) / ax.xspan;
        st.ywork[i + 1] = (y[i] - ylo) / ax.yspan;
    }
}

}  // namespace kvtest
