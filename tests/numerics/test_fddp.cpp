/*
 * Checks the uniform source TMadreUniforme and the generic distribution Tf_ddp against small
 * densities whose distribution and inverse have closed forms. The uniform source is compared draw
 * by draw with a local subtractive generator. It is then checked for range, granularity, reseeding
 * and extreme seeds. Tf_ddp is checked through its integral, its inverse, the incremental
 * distribution driven by paso, ultimoPunto and valorAcumulado, and drawing through an owned or a
 * shared generator. The test densities override only Densidad, so every other result comes from
 * the base class's numerical routines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/errores.h"
#include "numerics/fddp.h"
#include "tests/soporte/ajustes_de_usuario.h"

namespace {

// The subtractive generator as Numerical Recipes prints it (ran3), for
// positive seeds below its seed constant, where its start matches ours.
class Ran3 {
public:
    // The seed is stored negated, so the first Siguiente call sees a negative idum_ and builds the
    // table; seed 7 gives idum_ = -7.
    explicit Ran3(long semilla) : idum_(-semilla) {}
    double Siguiente() {
        const long MBIG = 1000000000, MSEED = 161803398, MZ = 0;
        // A negative idum_ marks an unbuilt table. The block runs once and then sets idum_ to 1,
        // so later calls skip it.
        if (idum_ < 0) {
            // For seed 7, mj is MSEED - 7 = 161803391, already below MBIG, so the modulo leaves it
            // as is.
            long mj = std::labs(MSEED - std::labs(idum_));
            mj %= MBIG;
            ma_[55] = mj;
            long mk = 1;
            // Because 21 and 55 share no factor, 21*i mod 55 visits each of slots 1..54 once. Each
            // slot gets the running difference folded into [0, MBIG), and slot 55 already holds
            // mj.
            for (int i = 1; i <= 54; i++) {
                const int ii = (21 * i) % 55;
                ma_[ii] = mk;
                mk = mj - mk;
                if (mk < MZ) mk += MBIG;
                mj = ma_[ii];
            }
            // Four passes subtract from each slot i the slot 1 + (i+30) mod 55, which is 31 ahead
            // and wraps within 1..55. For i = 25 the partner is slot 1. Negative results are
            // folded back by adding MBIG.
            for (int k = 1; k <= 4; k++)
                for (int i = 1; i <= 55; i++) {
                    ma_[i] -= ma_[1 + (i + 30) % 55];
                    if (ma_[i] < MZ) ma_[i] += MBIG;
                }
            // The indices start 31 apart and are advanced before use, so the first draw reads
            // slots 1 and 32.
            inext_ = 0;
            inextp_ = 31;
            idum_ = 1;
        }
        if (++inext_ == 56) inext_ = 1;
        if (++inextp_ == 56) inextp_ = 1;
        // Each draw overwrites slot inext_ with a difference kept in [0, MBIG). Scaling by 1e-9
        // therefore gives values in [0, 1) that are whole multiples of 1e-9.
        long mj = ma_[inext_] - ma_[inextp_];
        if (mj < MZ) mj += MBIG;
        ma_[inext_] = mj;
        return mj * 1e-9;
    }

private:
    long idum_;
    int inext_ = 0, inextp_ = 0;
    // Slot 0 is never read; the table is indexed 1..55.
    long ma_[56] = {};
};

// A density of our own on [0, 2]: f(x) = x/2, F(x) = x^2/4, F^-1(u) = 2 sqrt(u).
class Triangular : public Tf_ddp {
public:
    explicit Triangular(TMadreUniforme* generadorDado = nullptr, int32_t semillaInicial = 1)
        : Tf_ddp(0.0, 0.0, 2.0, 1.0, generadorDado, semillaInicial) {}
    // The bool only selects this overload, which passes no generator; SinGeneradorSortearLanza
    // relies on generador staying null.
    Triangular(int32_t semillaInicial, bool) : Tf_ddp(0.0, 0.0, 2.0, 1.0, semillaInicial) {}
    // The density is zero outside [0, 2], and its integral over [0, 2] is 1.
    double Densidad(double x) override { return x >= 0 && x <= 2 ? x / 2 : 0; }
};

// f(x) = 1.5 sqrt(x) on [0, 1], F(x) = x^1.5: Romberg does not reach UmbralCero on it.
class Raiz : public Tf_ddp {
public:
    Raiz() : Tf_ddp(0.0, 0.0, 1.0, 1.0, 1) {}
    double Densidad(double x) override { return x >= 0 && x <= 1 ? 1.5 * std::sqrt(x) : 0; }
};

// No mass at all, so no quantile can be found.
class SinMasa : public Tf_ddp {
public:
    SinMasa() : Tf_ddp(0.0, 0.0, 1.0, 1.0, 1) {}
    // With zero density the distribution never rises above 0, so no positive area can be reached.
    double Densidad(double) override { return 0.0; }
};

}  // namespace

// The largest seed tried stays just below MSEED, inside the range where the reference matches.
// Exact equality over 2000 draws catches any difference in the seeding or the arithmetic.
TEST(TMadreUniforme, ReproduceElGeneradorSustractivo) {
    for (int32_t semilla : {1, 7, 12345, 161803397}) {
        auto generador = TMadreUniforme::Create(semilla);
        Ran3 referencia(semilla);
        for (int k = 0; k < 2000; ++k) ASSERT_EQ(generador->Sortear(), referencia.Siguiente()) << semilla << " " << k;
    }
}

TEST(TMadreUniforme, MismaSemillaMismaSecuenciaEnCeroUnoYMultiplosDeUnaMilmillonesima) {
    auto a = TMadreUniforme::Create(42);
    auto b = TMadreUniforme::Create(42);
    std::vector<double> primeros;
    double suma = 0;
    for (int k = 0; k < 100000; ++k) {
        const double x = a->Sortear();
        ASSERT_EQ(x, b->Sortear());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // A draw of 0.123456789 gives enteros = 123456789, an integer within the 1e-4 tolerance.
        const double enteros = x * 1e9;
        ASSERT_NEAR(enteros, std::nearbyint(enteros), 1e-4);
        if (k < 5) primeros.push_back(x);
        suma += x;
    }
    // The mean of 100000 uniform draws has a standard deviation of about 0.0009, so 0.005 is more
    // than five of them.
    EXPECT_NEAR(suma / 100000, 0.5, 0.005);
    // The same positive seed again restarts the sequence.
    a->FijarSemilla(42);
    for (double x : primeros) EXPECT_EQ(a->Sortear(), x);
}

// semilla holds the negated seed, as the extreme-seed test shows, and negating 0 leaves 0.
TEST(TMadreUniforme, SemillaCeroSiempreDaCero) {
    auto generador = TMadreUniforme::Create(0);
    EXPECT_EQ(generador->semilla, 0);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(generador->Sortear(), 0.0);
}

TEST(TMadreUniforme, SemillasExtremasSeNieganSinDesbordar) {
    auto minima = TMadreUniforme::Create(std::numeric_limits<int32_t>::min());
    const double x = minima->Sortear();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    // Negating is checked in int64_t because -INT32_MIN is 2147483648, one past the int32_t range.
    EXPECT_EQ(minima->semilla, -static_cast<int64_t>(std::numeric_limits<int32_t>::min()));
    auto maxima = TMadreUniforme::Create(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(maxima->semilla, -static_cast<int64_t>(std::numeric_limits<int32_t>::max()));
    EXPECT_LT(maxima->Sortear(), 1.0);
}

// Density is 1 on [0, 1) and 0 at 1. All four routes clamp to [0, 1], so x = 3 gives 1 and x = -1
// gives 0.
TEST(TMadreUniforme, FormaCerradaDeLaUniforme) {
    TMadreUniforme u(1);
    EXPECT_EQ(u.Densidad(-0.1), 0.0);
    EXPECT_EQ(u.Densidad(0.0), 1.0);
    EXPECT_EQ(u.Densidad(1.0), 0.0);
    for (double x : {-1.0, 0.25, 1.0, 3.0}) {
        const double esperado = x < 0 ? 0 : (x >= 1 ? 1 : x);
        EXPECT_EQ(u.Distribucion(x), esperado);
        EXPECT_EQ(u.DistribucionPorIntegral(x), esperado);
        EXPECT_EQ(u.DistribucionIncremental(x), esperado);
        EXPECT_EQ(u.Inversa(x), esperado);
    }
}

TEST(Tf_ddp, DistribucionPorIntegralEInversaContraLaFormaCerrada) {
    Triangular t;
    // For x = 1.7 the closed form gives 2.89 / 4 = 0.7225.
    for (double x : {0.0, 0.3, 1.0, 1.7, 2.0}) EXPECT_NEAR(t.DistribucionPorIntegral(x), x * x / 4, 1e-12);
    EXPECT_EQ(t.Inversa(0.0), 0.0);
    EXPECT_EQ(t.Inversa(1.0), 2.0);
    // The inverse is checked to 1e-4, looser than the integral; Inversa(0.9) should be about
    // 1.8974.
    for (double u : {0.01, 0.25, 0.5, 0.9}) EXPECT_NEAR(t.Inversa(u), 2 * std::sqrt(u), 1e-4);
    EXPECT_THROW(t.Inversa(std::nan("")), EMathError);
}

TEST(Tf_ddp, IntegralSinConvergenciaDevuelveLaUltimaEstimacion) {
    Raiz r;
    // 0.5^1.5 is about 0.35355; the result is accepted to 1e-4 even without convergence.
    EXPECT_NEAR(r.DistribucionPorIntegral(0.5), std::pow(0.5, 1.5), 1e-4);
}

TEST(Tf_ddp, InversaSinConvergenciaLanzaSuMensaje) {
    SinMasa s;
    try {
        s.Inversa(0.5);
        FAIL() << "no lanzó";
    } catch (const EErrorQuendal& e) {
        // The message quotes the area through ConDecimalEnVigor, so it holds whichever decimal
        // separator is in force.
        EXPECT_EQ(std::string(e.what()), " Problema de convergencia , area: " + ConDecimalEnVigor("0.5"));
    }
}

TEST(Tf_ddp, DistribucionIncrementalConPasoCeroNoSeCuelga) {
    Triangular t;
    EXPECT_EQ(t.paso, 0.0);
    EXPECT_NEAR(t.Distribucion(1.0), 0.25, 1e-12);
    // Distribucion leaves ultimoPunto at the point asked for, which the incremental path then
    // starts from.
    EXPECT_EQ(t.ultimoPunto, 1.0);
    EXPECT_NEAR(t.DistribucionIncremental(2.0), 1.0, 1e-12);
}

TEST(Tf_ddp, DistribucionIncrementalAvanzaYRetrocedePorPasos) {
    Triangular t;
    t.paso = 0.1;
    // 1.55^2 / 4 = 0.600625; the last point is not a multiple of paso from 0.
    EXPECT_NEAR(t.DistribucionIncremental(1.55), 1.55 * 1.55 / 4, 1e-9);
    EXPECT_EQ(t.ultimoPunto, 1.55);
    // Going back to 0.5 gives 0.25 / 4 = 0.0625, and valorAcumulado follows the value returned.
    EXPECT_NEAR(t.DistribucionIncremental(0.5), 0.0625, 1e-9);
    EXPECT_NEAR(t.valorAcumulado, 0.0625, 1e-9);
    // A step too small to get anywhere in reasonable time falls back to the integral.
    t.paso = 1e-300;
    EXPECT_NEAR(t.DistribucionIncremental(1.0), 0.25, 1e-12);
    // A step below the resolution of the last point cannot stall the stepping.
    t.ultimoPunto = 1e20;
    t.valorAcumulado = 0.0;
    t.paso = 2.0;
    t.DistribucionIncremental(1e20 + 16384.0);
    EXPECT_EQ(t.ultimoPunto, 1e20 + 16384.0);
}

TEST(Tf_ddp, SortearConGeneradorPropioOCompartido) {
    Triangular propia(nullptr, 9);
    ASSERT_NE(propia.generador, nullptr);
    TMadreUniforme referencia(9);
    // The owned generator, seeded 9, yields the same uniforms as a separate TMadreUniforme(9),
    // mapped through 2 sqrt(u).
    for (int k = 0; k < 20; ++k) EXPECT_NEAR(propia.Sortear(), 2 * std::sqrt(referencia.Sortear()), 1e-4);

    TMadreUniforme compartido(3);
    Triangular ajena(&compartido, 3);
    EXPECT_EQ(ajena.generador, &compartido);
    ajena.Sortear();
    TMadreUniforme otro(3);
    otro.Sortear();
    // otro is advanced once to match the draw ajena took from compartido, so the next values must
    // agree.
    EXPECT_EQ(compartido.Sortear(), otro.Sortear());  // the draw advanced the shared one
}

TEST(Tf_ddp, FijarSemillaSoloCambiaElCampoDeLaDistribucion) {
    Triangular t(nullptr, 5);
    const int64_t semillaDelGenerador = t.generador->semilla;
    t.FijarSemilla(8);
    // A positive seed is stored negated (8 becomes -8), and a negative one is kept (-3).
    EXPECT_EQ(t.semilla, -8);
    t.FijarSemilla(-3);
    EXPECT_EQ(t.semilla, -3);
    EXPECT_EQ(t.generador->semilla, semillaDelGenerador);
}

TEST(Tf_ddp, SinGeneradorSortearLanza) {
    Triangular t(1, true);
    EXPECT_EQ(t.generador, nullptr);
    EXPECT_THROW(t.Sortear(), EErrorQuendal);
}
