// The theory laws against an independent computation in double precision written here from the
// formulas, on a table of parameter sets; the digamma function, its poles, the model names, the
// characteristic fields and the parameters that must not be 0.
#include "fit/theory_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using kv::Model;

// The formulas again, in double, with the program's constants.
namespace ref {

const double Phi0 = 2.06785e-7, pi = 3.14159;

// Uses psi(z) = psi(z + 1) - 1/z to lift z to at least 2, where the asymptotic series is good
// enough. For z = 1 the shift is 1 and the series at 2 gives 0.42277, so the result is -0.57723. A
// large negative z takes one step per unit.
double psi(double z) {
    double shift = 0;
    while (z < 2) {
        shift += 1 / z;
        z += 1;
    }
    return std::log(z) - 1 / (2 * z) - 1 / (12 * std::pow(z, 2)) + 1 / (120 * std::pow(z, 4)) -
           1 / (252 * std::pow(z, 6)) - shift;
}

// The order of the fields matters: the table rows and the conversion to the program's parameters
// fill them by position.
struct Params {
    double W, Ho, D, Taui, Tauso, Li, Lso, Beta;
};

// H is the running variable of every law: the field in the first five, the argument of PSI and
// POLY, and the replacement for a, b or n in the algebraic ones. The fields are worked out for
// each model, even from zero parameters, but the resulting infinities are not read by laws that
// don't use them.
double y(Model m, Params q, const std::vector<double>& C, double a, double b, double n, double H) {
    const double c = Phi0 / (4 * pi * q.W * q.W);
    double Hso = 0, Hi = 0;
    // These two models derive the fields from the lengths Lso and Li; the others use the diffusion
    // constant D with the times. Both ways agree when a length squared equals D times its time.
    if (m == Model::L2D || m == Model::MIX) {
        Hso = Phi0 / (4 * pi * q.Lso * q.Lso);
        Hi = Phi0 / (4 * pi * q.Li * q.Li);
    } else {
        Hso = Phi0 / (4 * pi * q.D * q.Tauso);
        Hi = Phi0 / (4 * pi * q.D * q.Taui);
    }
    const double H1 = 2 * Hso + Hi, H2 = 4.0 / 3.0 * Hso + Hi;
    // Vanishes at H = 0 and tends to the factor in front of the bracket for large H, because the
    // power term goes from 1 to 0.
    auto F = [&](double x) {
        return 2 * pi / q.W * std::sqrt(Phi0 / (4 * pi * x)) *
               (1 - std::pow(1 + H * H / (48 * x * c), -0.5));
    };
    // Adds inverse squares, so the shortest length dominates. At h = 0 this is just Li, and a
    // growing field shortens it; the square makes the sign of the field irrelevant.
    auto Ls = [&](double h) {
        return std::pow(1 / (q.Li * q.Li) + std::pow(pi * q.W * h / Phi0, 2) / 3, -0.5);
    };
    auto Lt = [&](double h) {
        return std::pow(1 / std::pow(Ls(h), 2) + 2 / (q.Lso * q.Lso), -0.5);
    };
    // The second argument is the length at zero field, so the P law is 0 at H = 0. Lengths shrink
    // with the field, hence the minus sign makes the term positive.
    auto K = [&](double u, double v) { return -(2 * pi / q.W) * (u - v); };
    // In weak fields each psi approaches the logarithm of its argument, so their difference tends
    // to ln(x / Ho) and the last term cancels it. The value is then a small remainder of larger
    // terms. In g below, ln(x / H) plays the same part.
    auto f = [&](double x) { return psi(0.5 + x / H) - psi(0.5 + q.Ho / H) + std::log(q.Ho / x); };
    auto g = [&](double x) { return psi(0.5 + x / H) - std::log(x / H); };
    // The parameters hide the outer a, b and n on purpose of the call: each algebraic model passes
    // H in one of the three places. For example a = 1, b = 2, n = 3 gives 3 * 29 / (9 + 58) =
    // 1.2985.
    auto law = [](double a, double b, double n) {
        return a * a * n * (9 * a + 10 * b) / (a * a * n * n + 2 * (9 * a + 10 * b));
    };
    switch (m) {
        case Model::T:
            return 1.5 * F(H1) - (0.5 + q.Beta) * F(Hi);
        case Model::P:
            return 1.5 * K(Lt(H), Lt(0)) - (0.5 + q.Beta) * K(Ls(H), Ls(0));
        case Model::T2D:
        case Model::L2D:
            return 1.5 * f(H1) - (0.5 + q.Beta) * f(Hi);
        case Model::MIX:
            return 1.5 * g(H2) - (0.5 + q.Beta) * F(Hi);
        case Model::PSI:
            return psi(H);
        case Model::POLY: {
            double s = 0;
            // C[k] belongs to the power k, and pow(H, 0) is 1 even at H = 0, so the constant term
            // survives there.
            for (std::size_t k = 0; k < C.size(); ++k) s += C[k] * std::pow(H, double(k));
            return s;
        }
        case Model::A:
            return law(H, b, n);
        case Model::B:
            return law(a, H, n);
        case Model::N1:
            return law(a, b, H);
    }
    return 0;
}

}  // namespace ref

// The trailing members have defaults, so a row can stop after the range. Rows for the algebraic
// laws must still give an empty C to reach a, b and n, and leave 0 for the one that x replaces.
struct LawCase {
    const char* what;
    Model model;
    ref::Params q;
    float xmin, xmax;
    std::vector<double> C = {};
    float a = 0, b = 0, n = 0;
};

const ref::Params defaults{5.3e-5, 134000, 28, 5e-10, 1.03e-10, 1.2e-4, 5.4e-5, 0};

// Single precision cannot give five digits everywhere: not at the weak-field end of F, where
// 1 - (1 + e)^-1/2 is taken for tiny e, not near a zero of a curve, where the law's difference
// of two terms keeps only their absolute error, and not for psi of large negative arguments
// (negative fields in the two-dimensional laws), where thousands of shift terms add up. The
// ranges keep clear of these.
const std::vector<LawCase> law_cases = {
    {"T defaults", Model::T, defaults, 0, 2000},
    {"T short times, Beta", Model::T, {1e-5, 0, 10, 1e-11, 5e-12, 0, 0, 0.3}, 2000, 100000},
    {"P defaults", Model::P, defaults, 0, 2000},
    {"P negative fields", Model::P, {5.3e-5, 0, 0, 0, 0, 2e-4, 1e-5, -0.2}, -500, -5},
    {"T2D defaults", Model::T2D, defaults, 0, 5000},
    {"T2D short times", Model::T2D, {0, 50000, 50, 1e-11, 2e-12, 0, 0, 0}, 100, 20000},
    {"L2D", Model::L2D, {0, 100000, 0, 0, 0, 5e-5, 2e-5, 0.1}, 10, 2000},
    {"L2D defaults", Model::L2D, defaults, 300, 3000},
    {"MIX defaults", Model::MIX, defaults, 0, 2000},
    {"MIX narrow wire", Model::MIX, {2e-5, 0, 0, 0, 0, 3e-4, 1e-4, 0}, 0, 500},
    {"PSI 0 to 5", Model::PSI, {}, 0, 5},
    {"PSI across negatives", Model::PSI, {}, -4.55f, 5.45f},
    {"PSI far out", Model::PSI, {}, 20, 3000},
    {"POLY line", Model::POLY, {}, -3, 7, {1, 2, 0, 0, 0, 0, 0}},
    {"POLY degree 6", Model::POLY, {}, 1, 9, {0.5, -1.25, 0.3, 0.01, -2e-3, 1e-4, -3e-6}},
    {"A", Model::A, {}, 0, 10, {}, 0, 2, 3},
    {"B", Model::B, {}, 0.5f, 20, {}, 1.5f, 0, 0.7f},
    {"N1", Model::N1, {}, 1, 4, {}, 0.25f, 4, 0},
};

TEST(TheoryModels, LawsAgreeWithTheFormulasToFiveDigits) {
    for (const LawCase& lc : law_cases) {
        SCOPED_TRACE(lc.what);
        kv::TheoryLaw law;
        law.model = lc.model;
        law.q = {float(lc.q.W),     float(lc.q.Ho), float(lc.q.D),   float(lc.q.Taui),
                 float(lc.q.Tauso), float(lc.q.Li), float(lc.q.Lso), float(lc.q.Beta)};
        // Must come after law.q is filled: the call reads the parameters and, for some models,
        // also rewrites Li and Lso in them.
        law.f = kv::characteristic_fields(lc.model, law.q);
        for (std::size_t k = 0; k < lc.C.size(); ++k) law.C[k] = lc.C[k];
        law.a = lc.a;
        law.b = lc.b;
        law.n = lc.n;
        // The reference takes the parameters as the program holds them, in single precision.
        auto single = [](double v) { return double(float(v)); };
        const ref::Params q = {single(lc.q.W),    single(lc.q.Ho),    single(lc.q.D),
                               single(lc.q.Taui), single(lc.q.Tauso), single(lc.q.Li),
                               single(lc.q.Lso),  single(lc.q.Beta)};
        // The range is cut into 50 parts and sampled at their middles, so the ends are not used.
        // For 0 ... 2000 the step is 40 and x runs 20, 60, ... 1980, which avoids dividing by a
        // zero field. From -4.55 to 5.45 the samples are -4.45, -4.25 and so on, clear of the
        // poles of psi.
        const double step = (double(lc.xmax) - lc.xmin) / 50;
        for (int i = 1; i <= 50; ++i) {
            // Rounded to single precision once and then given to both sides, so the reference is
            // evaluated at exactly the same x as the program.
            const float x = float(lc.xmin + (i - 0.5) * step);
            const double want = ref::y(lc.model, q, lc.C, lc.a, lc.b, lc.n, x);
            const float got = kv::law_value(law, x);
            // An infinite reference would slip through the check below, since an infinite
            // difference is not greater than an infinite tolerance.
            ASSERT_TRUE(std::isfinite(want)) << x;
            EXPECT_LE(std::fabs(got - want), 1e-5 * std::fabs(want))
                << "x=" << x << " got " << got << " want " << want;
        }
    }
}

}  // namespace

TEST(TheoryModels, DigammaAgreesWithKnownValuesAndTheFormula) {
    struct Case {
        float z;
        double value;  // the true psi(z)
    };
    // 10 and 1000 need no shift, the small positive values need one or two, and the negative ones
    // several. At -0.5 the function is close to a zero, so the relative check there allows only
    // about 4e-7.
    const Case cases[] = {
        {1, -0.5772156649015329},     {0.5f, -1.9635100260214235}, {2, 0.4227843350984671},
        {10, 2.251752589066721},      {1.05f, -0.497845064368},    {0.05f, -20.497844692135},
        {-0.5f, 0.03648997397857652}, {-2.5f, 1.1031566406452431}, {1000, 6.907255195648812},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        const float got = kv::digamma(c.z);
        // The series stopped after five terms at z >= 2 is good to about 2e-5 ...
        EXPECT_NEAR(got, c.value, 2e-5);
        // ... and the program computes it to five digits.
        EXPECT_NEAR(got, ref::psi(c.z), 1e-5 * std::fabs(ref::psi(c.z)));
    }
}

TEST(TheoryModels, DigammaHasNoValueAtItsPoles) {
    const float inf = std::numeric_limits<float>::infinity();
    // The poles are 0 and the negative integers. From 2^23 = 8388608 on, a float has no fraction,
    // so -1e30 counts as an integer too, and adding 1 to it changes nothing: a shift loop entered
    // there would not end.
    for (float z : {0.0f, -0.0f, -1.0f, -2.0f, -37.0f, -8388608.0f, -1e30f, -inf,
                    std::numeric_limits<float>::quiet_NaN(), inf}) {
        SCOPED_TRACE(z);
        EXPECT_FALSE(std::isfinite(kv::digamma(z)));
    }
    // Right beside a pole the value is large but real.
    EXPECT_TRUE(std::isfinite(kv::digamma(-0.999f)));
    // Just right of the pole at -1 the function behaves like -1 / (z + 1), here about -1000.
    EXPECT_LT(kv::digamma(-0.999f), -900);
    // At this size floats are half a unit apart, so this is the last non-integer before -2^23. The
    // shift takes over eight million steps, and the sum ends near ln(8388608) = 15.9.
    EXPECT_NEAR(kv::digamma(-8388607.5f), ref::psi(-8388607.5), 1);  // long shift, no hang
}

TEST(TheoryModels, NamesAreComparedExactly) {
    // Some names begin with another one, such as THEORYT in THEORYT2D and THEORYP in THEORYPSI, so
    // the whole name has to match; comparing prefixes would pick the wrong model.
    const std::pair<const char*, Model> models[] = {
        {"THEORYT", Model::T},       {"THEORYP", Model::P},     {"THEORYT2D", Model::T2D},
        {"THEORYL2D", Model::L2D},   {"THEORYMIX", Model::MIX}, {"THEORYPSI", Model::PSI},
        {"THEORYPOLY", Model::POLY}, {"THEORYA", Model::A},     {"THEORYB", Model::B},
        {"THEORYN1", Model::N1},
    };
    for (const auto& [name, model] : models) EXPECT_EQ(kv::theory_model(name), model) << name;
    // Lower case, a blank at either end, a missing or extra part and the empty name must all give
    // no model.
    for (const char* name : {"theoryt", "TheoryPSI", "THEORY", "THEORYX", "THEORYT/N",
                             "THEORYPOLY ", " THEORYA", "THEORYN", "THEORYN2", ""})
        EXPECT_FALSE(kv::theory_model(name).has_value()) << name;
    EXPECT_TRUE(kv::is_algebraic(Model::A));
    EXPECT_TRUE(kv::is_algebraic(Model::N1));
    EXPECT_FALSE(kv::is_algebraic(Model::POLY));
}

TEST(TheoryModels, CharacteristicFieldsAndTheLengthsTheyReplace) {
    const double Phi0 = ref::Phi0, pi = ref::pi;
    const kv::TheoryParams given{4e-5f, 90000, 12, 3e-10f, 7e-11f, 2.5e-4f, 6e-5f, 0.5f};
    const double W = given.W, D = given.D, Ti = given.Taui, Tso = given.Tauso, Li = given.Li,
                 Lso = given.Lso;
    for (Model m :
         {Model::T, Model::P, Model::T2D, Model::L2D, Model::MIX, Model::PSI, Model::POLY}) {
        SCOPED_TRACE(int(m));
        // A fresh copy for each model, because characteristic_fields() may change the lengths in
        // it and the next model must start from the given ones.
        kv::TheoryParams q = given;
        kv::TheoryFields f = kv::characteristic_fields(m, q);
        EXPECT_NEAR(f.c, Phi0 / (4 * pi * W * W), 1e-6 * f.c);
        double Hso = 0, Hi = 0, newLi = Li, newLso = Lso;
        // L2D and MIX keep the lengths and compute the fields from them. P gets zero fields and
        // keeps its lengths. The others take the fields from D and the times and replace the
        // lengths: D = 12 and Taui = 3e-10 give Li = sqrt(3.6e-9) = 6e-5.
        if (m == Model::L2D || m == Model::MIX) {
            Hso = Phi0 / (4 * pi * Lso * Lso);
            Hi = Phi0 / (4 * pi * Li * Li);
        } else if (m != Model::P) {
            Hso = Phi0 / (4 * pi * D * Tso);
            Hi = Phi0 / (4 * pi * D * Ti);
            newLi = std::sqrt(D * Ti);
            newLso = std::sqrt(D * Tso);
        }
        // For P the expected fields are 0 and so is the tolerance, which makes these checks demand
        // exact zeros.
        EXPECT_NEAR(f.Hso, Hso, 1e-6 * Hso);
        EXPECT_NEAR(f.Hi, Hi, 1e-6 * Hi);
        EXPECT_NEAR(f.H1, 2 * Hso + Hi, 1e-6 * (2 * Hso + Hi));
        EXPECT_NEAR(f.H2, 4 * Hso / 3 + Hi, 1e-6 * (4 * Hso / 3 + Hi));
        EXPECT_NEAR(q.Li, newLi, 1e-6 * newLi);
        EXPECT_NEAR(q.Lso, newLso, 1e-6 * newLso);
        EXPECT_EQ(q.W, given.W);
        EXPECT_EQ(q.D, given.D);
        EXPECT_EQ(q.Beta, given.Beta);
    }
}

TEST(TheoryModels, ParametersALawDividesByMustNotBeZero) {
    const kv::TheoryParams d = kv::theory_defaults();
    // Takes a pointer to a member, so one helper can return the defaults with just the chosen
    // parameter set to 0.
    auto with = [&](float kv::TheoryParams::*field) {
        kv::TheoryParams q = d;
        q.*field = 0;
        return q;
    };
    struct Case {
        Model m;
        kv::TheoryParams q;
        std::string shown;
    };
    using P = kv::TheoryParams;
    // The expected text is the name shown for the offending parameter, or empty when the law can
    // do without it. Ho in T2D is not a divisor, but a 0 there would put ln 0 into both terms.
    // PSI, POLY and A use none of these parameters.
    const Case cases[] = {
        {Model::T, d, ""},
        {Model::T, with(&P::W), "W(u)"},
        {Model::T, with(&P::D), "D"},
        {Model::T, with(&P::Taui), "Taui"},
        {Model::T, with(&P::Tauso), "Tauso"},
        {Model::T, with(&P::Li), ""},  // replaced by sqrt(D Taui) anyway
        {Model::P, with(&P::Lso), "Lso(u)"},
        {Model::P, with(&P::D), ""},
        {Model::T2D, with(&P::Ho), "Ho"},
        {Model::T2D, with(&P::W), ""},
        {Model::L2D, with(&P::Li), "Li(u)"},
        {Model::L2D, with(&P::Taui), ""},
        {Model::MIX, with(&P::W), "W(u)"},
        {Model::MIX, with(&P::Lso), "Lso(u)"},
        {Model::PSI, P{}, ""},
        {Model::POLY, P{}, ""},
        {Model::A, P{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::zero_divisor(c.m, c.q), c.shown) << int(c.m) << " " << c.shown;
}

TEST(TheoryModels, PointsWithoutAValueAreNotFinite) {
    kv::TheoryLaw t;
    t.model = Model::T;
    t.q = kv::theory_defaults();
    // Has to be set before the fields are computed: a negative D makes Hi and Hso negative, and F
    // then takes the square root of a negative number.
    t.q.D = -28;  // roots of negative fields
    t.f = kv::characteristic_fields(t.model, t.q);
    EXPECT_FALSE(std::isfinite(kv::law_value(t, 100)));

    kv::TheoryLaw poly;
    poly.model = Model::POLY;
    poly.C[6] = 1;
    EXPECT_FALSE(std::isfinite(kv::law_value(poly, 1e7f)));  // 1E42 is beyond single precision
    // The same polynomial in range: 10^6 is held exactly in single precision, so equality is
    // expected.
    EXPECT_EQ(kv::law_value(poly, 10), 1e6f);

    kv::TheoryLaw n1;
    n1.model = Model::N1;
    n1.a = 1;
    // The sum is 0 only after rounding: -0.9f is slightly off -0.9, but ten times it rounds to -9
    // in single precision. At n = 0.5 the law is 0 / 0.25 = 0, which is finite.
    n1.b = -0.9f;  // 9a + 10b = 0: the law is 0/0 at n = 0
    EXPECT_FALSE(std::isfinite(kv::law_value(n1, 0)));
    EXPECT_TRUE(std::isfinite(kv::law_value(n1, 0.5f)));

    kv::TheoryLaw psi;
    psi.model = Model::PSI;
    // This model passes x straight to the digamma function, and -3 is one of its poles.
    EXPECT_FALSE(std::isfinite(kv::law_value(psi, -3)));
}
