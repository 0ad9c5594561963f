// The theory laws: model names, the digamma function, the characteristic fields and the value
// of each law at one field, in single precision (the polynomial in double).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kv {

constexpr float phi0 = 2.06785e-7f;  // the flux quantum h/2e in gauss cm^2
constexpr float theory_pi = 3.14159f;
constexpr int theory_points = 50;
constexpr float length_shown = 10000;    // cm to micrometres on the screen
constexpr float length_typed = 0.0001f;  // micrometres typed to cm

enum class Model { T, P, T2D, L2D, MIX, PSI, POLY, A, B, N1 };

// The model a set name stands for, compared exactly; none for any other name.
std::optional<Model> theory_model(std::string_view name);

bool is_algebraic(Model m);

// The parameters of one set slot.
struct TheoryParams {
    float W = 0, Ho = 0, D = 0, Taui = 0, Tauso = 0, Li = 0, Lso = 0, Beta = 0;
};

// The built-in defaults of slot 0.
TheoryParams theory_defaults();

// Derived per computation: c from W, and the characteristic fields.
struct TheoryFields {
    float c = 0, Hso = 0, Hi = 0, H1 = 0, H2 = 0;
};

// The fields of the model; for the laws that take D and the times (and every model not named
// otherwise) the lengths of q are replaced by sqrt(tau * D).
TheoryFields characteristic_fields(Model m, TheoryParams& q);

// The text of the first parameter the model divides by (or takes the logarithm of) that is 0,
// as the screen shows it ("W(u)", "Taui", ...); empty when none is.
std::string_view zero_divisor(Model m, const TheoryParams& q);

// Everything a law needs for its values.
struct TheoryLaw {
    Model model = Model::PSI;
    TheoryParams q;
    TheoryFields f;
    std::array<double, 11> C{};
    float a = 0, b = 0, n = 0;  // the algebraic laws' three values
};

// Y of the law at x (= H). Not finite where the law has no value (a pole of psi, a division by
// zero, the logarithm or root of a negative number, a value beyond single precision).
float law_value(const TheoryLaw& law, float x);

// psi(z) by the asymptotic series after shifting z up to 2 or more. NaN at 0 and at the
// negative integers (every float below -2^23 is one).
float digamma(float z);

}  // namespace kv
