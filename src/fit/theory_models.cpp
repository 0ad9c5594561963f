// The theory laws in single precision, and the digamma function they use.
#include "fit/theory_models.h"

#include <cmath>
#include <limits>

namespace kv {

namespace {

// Turns a theory set's name and parameters into Y values. theory_model maps the name to a Model,
// characteristic_fields derives the fields and for some models rewrites the lengths in the
// parameters, and law_value combines the helpers into one Y for one x. law_value only reads the
// derived fields, so they must be in the TheoryLaw before it runs. A value that does not exist
// comes back as a non-finite number, not as an error.
struct Name {
    std::string_view text;
    Model model;
};

constexpr Name names[] = {
    {"THEORYT", Model::T},       {"THEORYP", Model::P},     {"THEORYT2D", Model::T2D},
    {"THEORYL2D", Model::L2D},   {"THEORYMIX", Model::MIX}, {"THEORYPSI", Model::PSI},
    {"THEORYPOLY", Model::POLY}, {"THEORYA", Model::A},     {"THEORYB", Model::B},
    {"THEORYN1", Model::N1},
};

// A quiet NaN passes through the sums in law_value, so one pole in a digamma term makes the whole
// value NaN.
constexpr float no_value = std::numeric_limits<float>::quiet_NaN();

// The one-dimensional law F(a).
float F(const TheoryLaw& l, float a, float H) {
    const float W = l.q.W;
    // At H = 0 the inner root is 1 and the bracket vanishes, so F is 0 there. H enters only
    // squared, so its sign has no effect.
    return (2 * theory_pi / W) * std::sqrt(phi0 / (4 * theory_pi * a)) *
           (1 - 1 / std::sqrt(1 + H * H / (48 * a * l.f.c)));
}

// The singlet and triplet lengths of the field-dependent law.
float Ls(const TheoryLaw& l, float h) {
    const float u = theory_pi * l.q.W * h / phi0;
    return 1 / std::sqrt(1 / (l.q.Li * l.q.Li) + u * u / 3);
}
float Lt(const TheoryLaw& l, float h) {
    // Starts from the singlet length, so the field shortens both. With the default lengths and h =
    // 0, s is 1.2e-4 and the result about 3.6e-5.
    const float s = Ls(l, h);
    return 1 / std::sqrt(1 / (s * s) + 2 / (l.q.Lso * l.q.Lso));
}
float K(const TheoryLaw& l, float u, float v) {
    return -(2 * theory_pi / l.q.W) * (u - v);
}

// The two-dimensional law f(a) and the triplet term g(a).
float f2(const TheoryLaw& l, float a, float H) {
    const float Ho = l.q.Ho;
    // At H = 0 both digamma arguments are infinite and their difference is NaN. The result is 0
    // when a equals Ho.
    return digamma(0.5f + a / H) - digamma(0.5f + Ho / H) + std::log(Ho / a);
}
float g(float a, float H) {
    return digamma(0.5f + a / H) - std::log(a / H);
}

float algebraic(float a, float b, float n) {
    const float s = 9 * a + 10 * b;
    return a * a * n * s / (a * a * n * n + 2 * s);
}

}  // namespace

std::optional<Model> theory_model(std::string_view name) {
    for (const Name& n : names)
        if (n.text == name) return n.model;
    return std::nullopt;
}

bool is_algebraic(Model m) {
    return m == Model::A || m == Model::B || m == Model::N1;
}

// Lengths are in cm: W is 0.53 micrometres. Li and Lso are close to sqrt(Taui * D) = 1.18e-4 and
// sqrt(Tauso * D) = 5.37e-5, so both ways of giving the parameters nearly agree.
TheoryParams theory_defaults() {
    TheoryParams d;
    d.W = 5.3e-5f;
    d.Ho = 134000;
    d.D = 28;
    d.Taui = 5e-10f;
    d.Tauso = 1.03e-10f;
    d.Li = 1.2e-4f;
    d.Lso = 5.4e-5f;
    d.Beta = 0;
    return d;
}

TheoryFields characteristic_fields(Model m, TheoryParams& q) {
    TheoryFields f;
    const float four_pi = 4 * theory_pi;
    f.c = phi0 / (four_pi * q.W * q.W);
    if (m == Model::P) {
        // The field-dependent law needs no characteristic field.
    } else if (m == Model::L2D || m == Model::MIX) {
        f.Hso = phi0 / (four_pi * q.Lso * q.Lso);
        f.Hi = phi0 / (four_pi * q.Li * q.Li);
    } else {
        f.Hso = phi0 / (four_pi * q.D * q.Tauso);
        f.Hi = phi0 / (four_pi * q.D * q.Taui);
        // Writes into the caller's parameters, so lengths entered earlier are lost for these
        // models. L * L = tau * D makes this branch's fields equal to those the length branch
        // would give.
        q.Li = std::sqrt(q.Taui * q.D);
        q.Lso = std::sqrt(q.Tauso * q.D);
    }
    f.H1 = 2 * f.Hso + f.Hi;
    f.H2 = (4.0f / 3) * f.Hso + f.Hi;
    return f;
}

// The list order decides which name is reported: with W and D both 0, T gives "W(u)". T2D and L2D
// leave W out because their law never reads c, the one field made from W.
std::string_view zero_divisor(Model m, const TheoryParams& q) {
    struct Use {
        float value;
        std::string_view shown;
    };
    auto first_zero = [](std::initializer_list<Use> uses) -> std::string_view {
        for (const Use& u : uses)
            if (u.value == 0) return u.shown;
        return {};
    };
    switch (m) {
        case Model::T:
            return first_zero({{q.W, "W(u)"}, {q.D, "D"}, {q.Taui, "Taui"}, {q.Tauso, "Tauso"}});
        case Model::P:
            return first_zero({{q.W, "W(u)"}, {q.Li, "Li(u)"}, {q.Lso, "Lso(u)"}});
        case Model::T2D:
            return first_zero({{q.Ho, "Ho"}, {q.D, "D"}, {q.Taui, "Taui"}, {q.Tauso, "Tauso"}});
        case Model::L2D:
            return first_zero({{q.Ho, "Ho"}, {q.Li, "Li(u)"}, {q.Lso, "Lso(u)"}});
        case Model::MIX:
            return first_zero({{q.W, "W(u)"}, {q.Li, "Li(u)"}, {q.Lso, "Lso(u)"}});
        default:
            return {};
    }
}

float law_value(const TheoryLaw& l, float x) {
    const float H = x, half = 0.5f + l.q.Beta;
    const TheoryFields& f = l.f;
    switch (l.model) {
        case Model::T:
            return 1.5f * F(l, f.H1, H) - half * F(l, f.Hi, H);
        // K takes the length at H against the length at zero field, so the curve starts from 0 at
        // H = 0.
        case Model::P:
            return 1.5f * K(l, Lt(l, H), Lt(l, 0)) - half * K(l, Ls(l, H), Ls(l, 0));
        case Model::T2D:
        case Model::L2D:
            return 1.5f * f2(l, f.H1, H) - half * f2(l, f.Hi, H);
        case Model::MIX:
            return 1.5f * g(f.H2, H) - half * F(l, f.Hi, H);
        case Model::PSI:
            return digamma(x);
        case Model::POLY: {
            double y = 0, power = 1;
            // Only C[0] to C[6] enter; the later coefficients are ignored.
            for (int k = 0; k <= 6; ++k) {
                y += l.C[std::size_t(k)] * power;
                power *= double(x);
            }
            return float(y);
        }
        // These three share one formula: x replaces the argument being varied and the other two
        // stay fixed from l.
        case Model::A:
            return algebraic(x, l.b, l.n);
        case Model::B:
            return algebraic(l.a, x, l.n);
        case Model::N1:
            return algebraic(l.a, l.b, x);
    }
    return no_value;
}

float digamma(float z) {
    // At and below -2^23 every float is a whole number, and z + 1 would no longer move z.
    if (z <= 0 && (z <= -8388608.0f || z == std::floor(z))) return no_value;
    if (std::isnan(z)) return no_value;
    const float z0 = z;
    int k = 0;
    // Uses psi(z) = psi(z + 1) - 1/z. For z = 0.5 two steps reach 2.5, where the series gives
    // 0.703; the shift 1/0.5 + 1/1.5 = 2.667 is then taken off, leaving -1.963.
    while (z < 2) {
        z += 1;
        ++k;
    }
    const float z2 = z * z, z4 = z2 * z2, z6 = z4 * z2;
    float psi = std::log(z) - 1 / (2 * z) - 1 / (12 * z2) + 1 / (120 * z4) - 1 / (252 * z6);
    float shift = 0;
    for (int j = 0; j < k; ++j) shift += 1 / (z0 + float(j));
    return psi - shift;
}

}  // namespace kv
