// Sample filters of the wind farm's series: limits, runs, availability scale,
// corrections and the console report.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "models/uauxdensidad.h"
#include "models/ufiltrosmuestras.h"
#include "models/uparques_modeloteorico.h"
#include "models/uplantasintetica.h"
#include "tests/soporte/ajustes_de_usuario.h"
#include "tests/soporte/captura_salida.h"

namespace {

// Copies a std::vector into a TVectR of the same length with 1-based storage: element i goes to
// pv[i + 1], so {7, 1} gives pv[1] = 7 and pv[2] = 1.
TVectR Vector(const std::vector<double>& valores) {
    TVectR v(static_cast<int32_t>(valores.size()));
    for (std::size_t i = 0; i < valores.size(); ++i) v.pv[i + 1] = valores[i];
    return v;
}

// Builds a park with `cantidad` default machines and the given authorised power in MW; these tests
// use the machine count to set the availability scale and the power for every limit relative to
// Paut.
std::unique_ptr<TParque_ModeloTeorico> ParqueConMolinos(int cantidad, double autorizada) {
    auto parque = TParque_ModeloTeorico::Create_Nuevo();
    for (int i = 0; i < cantidad; ++i) parque->molinos.push_back(std::make_unique<TMolino>());
    parque->potencia_autorizada_mw = autorizada;
    return parque;
}

// The nine series of n samples of a plant running freely at 1.225 kg/m³
// and full availability; tests change what they look at.
struct Muestras {
    // Every series starts constant; CGM equals the 24 MW Paut that the tests give the park, so the
    // 0.99 Paut set-point filter flags nothing unless a test lowers it.
    explicit Muestras(int32_t n)
        : Vel(TVectR::Create_ConValor(n, 8)),
          Ang(TVectR::Create_ConValor(n, 90)),
          PE(TVectR::Create_ConValor(n, 10)),
          Temp(TVectR::Create_ConValor(n, 15)),
          Pre(TVectR::Create_ConValor(n, 1013)),
          HumRel(TVectR::Create_ConValor(n, 50)),
          CGM(TVectR::Create_ConValor(n, 24)),
          fDisp(TVectR::Create_ConValor(n, 1)),
          VarVel(TVectR::Create_ConValor(n, 0.5)) {
        // Distinct values, so that no run scan flags anything by accident.
        for (int32_t k = 1; k <= n; ++k) {
            // With n = 3 the speeds become 8.01, 8.02 and 8.03, and the directions 90.1, 90.2 and
            // 90.3.
            Vel.pv[k] += 0.01 * k;
            Ang.pv[k] += 0.1 * k;
            PE.pv[k] += 0.001 * k;
        }
    }
    // FiltrarMuestras takes the series in its own order (power first, then speed, humidity and so
    // on), fills the five flag arrays, and may rewrite PE and Vel in place when the corrections
    // are on.
    void Filtrar(const TParque_ModeloTeorico& parque, bool corregirPotencia = true, bool corregirVelocidad = true) {
        FiltrarMuestras(parque, PE, Vel, HumRel, Ang, Temp, Pre, CGM, VarVel, fDisp, coherencia, cgm, huecos,
                        distancia, disponibilidad, corregirPotencia, corregirVelocidad);
    }
    // Starts and ends one gtest capture around the filtering, so it cannot be nested inside
    // another capture.
    std::string FiltrarCapturando(const TParque_ModeloTeorico& parque) {
        testing::internal::CaptureStdout();
        Filtrar(parque);
        return testing::internal::GetCapturedStdout();
    }
    // 1-based series; index 0 is unused.
    TVectR Vel, Ang, PE, Temp, Pre, HumRel, CGM, fDisp, VarVel;
    // Outputs of Filtrar, sized n + 1 after it runs (a one-sample run gives size 2, twenty samples
    // give 21), with index 0 unused.
    TDAOfBoolean coherencia, cgm, huecos, distancia, disponibilidad;
};

// One sample's speed, direction, power and set-point, and whether the gap filter must flag it.
struct CasoHueco {
    const char* nombre;
    double vel, ang, pe, cgm;
    bool hueco;
};

class LimitesDeHuecos : public ::testing::TestWithParam<CasoHueco> {};

TEST_P(LimitesDeHuecos, MarcanSoloFueraDeRango) {
    const CasoHueco& caso = GetParam();
    // Paut 24 MW puts the upper power bound at 1.2 × 24 = 28.8 MW.
    auto parque = ParqueConMolinos(12, 24);
    Muestras m(1);
    m.Vel.pv[1] = caso.vel;
    m.Ang.pv[1] = caso.ang;
    m.PE.pv[1] = caso.pe;
    m.CGM.pv[1] = caso.cgm;
    m.FiltrarCapturando(*parque);
    ASSERT_EQ(m.huecos.size(), 2u);
    EXPECT_EQ(m.huecos[1] != 0, caso.hueco);
}

// Each bound is tried on both sides: speed in [0, 80] inclusive, direction with a lower bound of 0
// only, power in [-5, 1.2 Paut], set-point at or above 0, and NaN in any of the four always a gap.
INSTANTIATE_TEST_SUITE_P(
    Casos, LimitesDeHuecos,
    ::testing::Values(CasoHueco{"VelocidadCero", 0, 10, 5, 24, false}, CasoHueco{"Velocidad80", 80, 10, 5, 24, false},
                      CasoHueco{"VelocidadNegativa", -0.001, 10, 5, 24, true},
                      CasoHueco{"VelocidadSobre80", 80.001, 10, 5, 24, true},
                      CasoHueco{"DireccionNegativa", 8, -0.1, 5, 24, true},
                      CasoHueco{"DireccionSinTope", 8, 500, 5, 24, false},
                      CasoHueco{"PotenciaMenos5", 8, 10, -5, 24, false},
                      CasoHueco{"PotenciaBajoMenos5", 8, 10, -5.001, 24, true},
                      CasoHueco{"Potencia1_2Paut", 8, 10, 1.2 * 24, 24, false},
                      CasoHueco{"PotenciaSobre1_2Paut", 8, 10, 28.801, 24, true},
                      CasoHueco{"ConsignaNegativa", 8, 10, 5, -0.001, true},
                      CasoHueco{"VelocidadNaN", NAN, 10, 5, 24, true}, CasoHueco{"DireccionNaN", 8, NAN, 5, 24, true},
                      CasoHueco{"PotenciaNaN", 8, 10, NAN, 24, true}, CasoHueco{"ConsignaNaN", 8, 10, 5, NAN, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

struct CasoRacha {
    const char* nombre;
    std::vector<double> serie;
    std::vector<int> mascara;  // masked sample numbers
    int contadas;
    std::vector<int> marcadas;
};

class Rachas : public ::testing::TestWithParam<CasoRacha> {};

// FiltrarRepetidos with a length of 8 flags a run of equal values only when it is longer than 8,
// and then flags every sample but its last: nine 5s at samples 2 to 10 flag 2 to 9, and eight 5s
// flag none.
TEST_P(Rachas, MarcanTodasMenosLaUltimaDeCadaRachaLarga) {
    const CasoRacha& caso = GetParam();
    const TVectR serie = Vector(caso.serie);
    // Both arrays are sized for 1-based samples, with index 0 left unused.
    TDAOfBoolean mascara(caso.serie.size() + 1, 0), filtros(caso.serie.size() + 1, 0);
    // A masked sample breaks a run: with sample 6 masked, the ten 5s at samples 2 to 11 become
    // runs of 4 and 5, neither longer than 8.
    for (int k : caso.mascara) mascara[k] = 1;
    // The return value counts the samples this call flagged.
    EXPECT_EQ(FiltrarRepetidos(filtros, serie, 8, mascara), caso.contadas);
    std::vector<int> marcadas;
    for (std::size_t k = 1; k < filtros.size(); ++k)
        if (filtros[k]) marcadas.push_back(static_cast<int>(k));
    EXPECT_EQ(marcadas, caso.marcadas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Rachas,
    ::testing::Values(CasoRacha{"OchoIgualesNoSeMarcan", {1, 5, 5, 5, 5, 5, 5, 5, 5, 2}, {}, 0, {}},
                      CasoRacha{"NueveIgualesMarcanOcho", {1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}, {}, 8,
                                {2, 3, 4, 5, 6, 7, 8, 9}},
                      CasoRacha{"DiezIgualesMarcanNueve", {1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}, {}, 9,
                                {2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      CasoRacha{"AlFinalDeLaSerie", {1, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {}, 8, {2, 3, 4, 5, 6, 7, 8, 9}},
                      CasoRacha{"UnHuecoPartelaRacha", {1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2}, {6}, 0, {}},
                      CasoRacha{"TodoEnmascarado", {5, 5}, {1, 2}, 0, {}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Flags already set stay set and are not counted; with no run the call adds nothing and returns 0.
TEST(Rachas, SoloAgreganMarcas) {
    const TVectR serie = Vector({1, 2, 3});
    TDAOfBoolean mascara(4, 0), filtros = {0, 1, 0, 1};
    EXPECT_EQ(FiltrarRepetidos(filtros, serie, 8, mascara), 0);
    EXPECT_EQ(filtros, (TDAOfBoolean{0, 1, 0, 1}));
}

TEST(LecturasRepetidas, LaPotenciaLeidaSeRecorreYLaComparadaExceptuaLaConsigna) {
    // Nine equal speeds and nine equal powers. The power compared with the
    // set-point 30 is within 4 MW of it at samples 2 to 5 only, which splits
    // the power run; a gap at sample 9 splits nothing the speed run needs.
    const TVectR velocidad = Vector({7, 7, 7, 7, 7, 7, 7, 7, 7, 1});
    const TVectR potenciaLeida = Vector({20, 20, 20, 20, 20, 20, 20, 20, 20, 1});
    const TVectR potencia = Vector({20, 27, 27, 27, 27, 20, 20, 20, 20, 1});
    const TVectR angulo = Vector({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const TVectR consigna = TVectR::Create_ConValor(10, 30);
    TDAOfBoolean huecos(11, 0), coherencia(11, 0);
    huecos[10] = 1;
    testing::internal::CaptureStdout();
    // Each named series is scanned and reported in the given order, then the read power is scanned
    // with the 4 MW tolerance to the set-point; direction 1 to 10 never repeats, so it flags 0.
    FiltrarLecturasRepetidas(coherencia, {{"Velocidad", velocidad}, {"Direccion", angulo}}, potenciaLeida, potencia,
                             consigna, 4, huecos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Muestras filtradas por Velocidad repetida: 8 (80% del total de muestras).\n\n"
              "Muestras filtradas por Direccion repetida: 0 (0% del total de muestras).\n\n"
              "Muestras filtradas por Potencia repetida: 0 (0% del total de muestras).\n\n");
    // Speed flags samples 1 to 8; sample 9 is the last of its run and sample 10 differs.
    EXPECT_EQ(coherencia, (TDAOfBoolean{0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST(LecturasRepetidas, SinMuestrasJuntoALaConsignaLaPotenciaTambienSeMarca) {
    // The read and compared power are the same series, and |20 − 30| = 10 MW is not within 4 MW of
    // the set-point, so the nine 20s flag eight samples (8 of 10 = 80%).
    const TVectR potencia = Vector({20, 20, 20, 20, 20, 20, 20, 20, 20, 1});
    const TVectR consigna = TVectR::Create_ConValor(10, 30);
    TDAOfBoolean huecos(11, 0), coherencia(11, 0);
    testing::internal::CaptureStdout();
    FiltrarLecturasRepetidas(coherencia, {}, potencia, potencia, consigna, 4, huecos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Muestras filtradas por Potencia repetida: 8 (80% del total de muestras).\n\n");
}

TEST(FiltrarPorConsigna, MarcaBajoEl99PorCientoFueraDeLosHuecos) {
    const TVectR consigna = Vector({23.8, 23.7, 10, 10});  // Pa 24: 0.99 Pa = 23.76
    TDAOfBoolean huecos{0, 0, 0, 0, 1}, cgm(5, 0);
    testing::internal::CaptureStdout();
    // Trace: 23.8 passes, 23.7 and the first 10 fall below 23.76, and the last 10 is a gap, so two
    // are flagged; the percentage is over all four samples, gaps included.
    FiltrarPorConsigna(cgm, consigna, 24, huecos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Muestras filtradas por CGM < 0.99 P_ Autorizada: 2 (50% del total de muestras).\n\n");
    EXPECT_EQ(cgm, (TDAOfBoolean{0, 0, 1, 1, 0}));
}

struct CasoDisponibilidad {
    const char* nombre;
    int molinos;
    std::vector<double> serie;
    double divisor;  // 1: left as it is
    const char* aviso;
};

class EscalaDeDisponibilidad : public ::testing::TestWithParam<CasoDisponibilidad> {};

// Per-unit series pass unchanged and print nothing; the other cases print one notice and divide
// every sample by the same divisor, given as a product with 1/divisor.
TEST_P(EscalaDeDisponibilidad, SeLlevaAPorUnidad) {
    const CasoDisponibilidad& caso = GetParam();
    auto parque = ParqueConMolinos(caso.molinos, 24);
    TVectR fDisp = Vector(caso.serie);
    testing::internal::CaptureStdout();
    NormalizarDisponibilidad(fDisp, *parque);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), caso.aviso);
    for (std::size_t i = 0; i < caso.serie.size(); ++i)
        EXPECT_DOUBLE_EQ(fDisp.pv[i + 1], caso.serie[i] * (1 / caso.divisor));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EscalaDeDisponibilidad,
    ::testing::Values(
        CasoDisponibilidad{"PorcentajeEnDoceMolinos", 12, {100, 90, 50}, 100,
                           "¡ATENCION! Disponibilidad maxima informada = 100. Asumo que la disponibilidad esta como "
                           "porcentaje.\n\n"},
        CasoDisponibilidad{"PorcentajeEnCientoCincuentaMolinos", 150, {100, 90, 50}, 150,
                           "¡ATENCION! Disponibilidad maxima informada = 150. Asumo que la disponibilidad esta en "
                           "cantidad de maquinas.\n\n"},
        CasoDisponibilidad{"CantidadDeMaquinas", 12, {12, 11, 10}, 12,
                           "¡ATENCION! Disponibilidad maxima informada = 12. Asumo que la disponibilidad esta en "
                           "cantidad de maquinas.\n\n"},
        CasoDisponibilidad{"PorUnidad", 12, {1, 0.9, 0.5}, 1, ""}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Sample 2 (100) is a gap, so the maximum outside the gaps is 1 and the series counts as per unit:
// no notice, and the 100 is not rescaled; the NaN at sample 4 does not cause a rescale either.
TEST(EscalaDeDisponibilidad, ElMaximoSeTomaFueraDeLosHuecos) {
    auto parque = ParqueConMolinos(12, 24);
    TVectR fDisp = Vector({1, 100, 0.95, NAN});
    const TDAOfBoolean huecos = {0, 0, 1, 0, 0};
    testing::internal::CaptureStdout();
    NormalizarDisponibilidad(fDisp, *parque, huecos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fDisp.pv[2], 100);
}

// Twenty samples, so each flag is 5%: one gap (5%), a half-park sample flagged by availability
// (5%), nine of the ten equal speeds (45%) and two restricted set-points of 12 < 23.76 MW (10%);
// the lines come in that order.
TEST(FiltrarMuestras, InformaCadaPasadaConSuLinea) {
    auto parque = ParqueConMolinos(12, 24);
    Muestras m(20);
    m.Vel.pv[1] = -1;                                       // gap
    m.fDisp.Llenar(12);                                     // machines
    m.fDisp.pv[2] = 6;                                      // half the park: availability 0.5
    for (int32_t k = 5; k <= 14; ++k) m.Vel.pv[k] = 7;      // ten equal speeds: nine flagged
    for (int32_t k = 3; k <= 4; ++k) m.CGM.pv[k] = 12;      // restricted
    const std::string salida = m.FiltrarCapturando(*parque);
    EXPECT_EQ(salida,
              "Muestras filtradas por Huecos: 1 (5% del total de muestras).\n\n"
              "¡ATENCION! Disponibilidad maxima informada = 12. Asumo que la disponibilidad esta en cantidad de "
              "maquinas.\n\n"
              "Muestras filtradas por Disponibilidad o por umbral de Potencia Autorizada: 1 (5% del total de "
              "muestras).\n\n"
              "Muestras filtradas por Velocidad repetida: 9 (45% del total de muestras).\n\n"
              "Muestras filtradas por Direccion repetida: 0 (0% del total de muestras).\n\n"
              "Muestras filtradas por Potencia repetida: 0 (0% del total de muestras).\n\n"
              "Muestras filtradas por CGM < 0.99 P_ Autorizada: 2 (10% del total de muestras).\n\n");
    // This pass never sets the distance flags; they come back all clear at size n + 1.
    EXPECT_EQ(m.distancia, TDAOfBoolean(21, 0));
    EXPECT_TRUE(m.disponibilidad[2]);
    EXPECT_TRUE(m.cgm[3] && m.cgm[4]);
}

TEST(FiltrarMuestras, LaParteDeCeroMuestrasEsCero) {
    // A total of 0 gives 0% rather than a division by zero; 1 of 3 prints 33.3, which is three
    // significant figures.
    EXPECT_EQ(LineaDeFiltro("Muestras filtradas por Huecos: ", 0, 0),
              "Muestras filtradas por Huecos: 0 (0% del total de muestras).");
    EXPECT_EQ(LineaDeFiltro("x: ", 1, 3), "x: 1 (" + ConDecimalEnVigor("33.3") + "% del total de muestras).");
}

TEST(FiltrarMuestras, UnaParteEnLaMitadExactaSeAlejaDeCero) {
    // 1 of 32 is exactly 3.125 %.
    EXPECT_EQ(LineaDeFiltro("x: ", 1, 32), "x: 1 (" + ConDecimalEnVigor("3.13") + "% del total de muestras).");
}

// With the corrections off, the power stays at exactly 20 MW, so its distance to the set-point is
// exactly 0 or 4.
TEST(FiltrarMuestras, PotenciaJuntoALaConsignaNoEsLecturaTrabada) {
    auto parque = ParqueConMolinos(12, 24);
    for (double consigna : {20.0, 24.0}) {
        Muestras m(12);
        for (int32_t k = 1; k <= 12; ++k) {
            m.PE.pv[k] = 20;
            m.CGM.pv[k] = consigna;
        }
        m.Filtrar(*parque, false, false);
        // |20 - 20| < 4 masks the run; |20 - 24| = 4 does not.
        EXPECT_EQ(m.coherencia[1] != 0, consigna == 24.0) << consigna;
        // A set-point of 20 MW is below 0.99 × 24 = 23.76, so those samples go to the set-point
        // filter; a set-point of 24 is not below it.
        EXPECT_EQ(m.cgm[1] != 0, consigna == 20.0) << consigna;
    }
}

// Corrections apply only when both flags are on: power is divided by (rho / 1.225) × availability,
// and speed is multiplied by the cube root of rho / 1.225; any other combination leaves both
// series as read.
TEST(FiltrarMuestras, LasCorreccionesLlevanADensidadBaseYDisponibilidadPlena) {
    auto parque = ParqueConMolinos(12, 24);
    for (const auto& [potencia, velocidad] : {std::pair{true, true}, {true, false}, {false, true}}) {
        Muestras m(2);
        m.fDisp.pv[1] = 0.9;
        m.Temp.pv[2] = NAN;  // no density: the 1.18 kg/m³ fallback
        const double pe1 = m.PE.pv[1], v1 = m.Vel.pv[1], pe2 = m.PE.pv[2], v2 = m.Vel.pv[2];
        testing::internal::CaptureStdout();
        m.Filtrar(*parque, potencia, velocidad);
        // The output is thrown away, but the capture still has to be ended before the next one
        // starts.
        testing::internal::GetCapturedStdout();
        if (potencia && velocidad) {
            const double rho = DensidadAire(15, 1013, 50);
            EXPECT_DOUBLE_EQ(m.PE.pv[1], pe1 / ((rho / 1.225) * 0.9));
            EXPECT_DOUBLE_EQ(m.Vel.pv[1], v1 * std::pow(rho / 1.225, 1.0 / 3.0));
            EXPECT_DOUBLE_EQ(m.PE.pv[2], pe2 / (1.18 / 1.225));
            EXPECT_DOUBLE_EQ(m.Vel.pv[2], v2 * std::pow(1.18 / 1.225, 1.0 / 3.0));
        } else {
            EXPECT_EQ(m.PE.pv[1], pe1);
            EXPECT_EQ(m.Vel.pv[1], v1);
        }
    }
}

// The authorised-power rule has two clauses: the power as measured above
// 1.05 Paut, and the power brought to base density and full availability
// above it. Paut = 24 MW puts the limit at 25.2 MW; an availability of 1.02
// lifts the correction factor above 1, so only the first clause can flag
// 25.3 MW, and at 0.9 only the second can flag 24 MW.
struct CasoSobreAutorizada {
    const char* nombre;
    double potencia, disponibilidad;
    bool marcada;
};
// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoSobreAutorizada& c, std::ostream* os) { *os << c.nombre; }

class SobreAutorizada : public ::testing::TestWithParam<CasoSobreAutorizada> {};

TEST_P(SobreAutorizada, CadaClausulaMarcaPorSuCuenta) {
    const CasoSobreAutorizada& caso = GetParam();
    auto parque = ParqueConMolinos(12, 24);
    Muestras m(3);
    m.PE.pv[2] = caso.potencia;
    m.fDisp.pv[2] = caso.disponibilidad;
    const double limite = 1.05 * 24;
    // Worked as the filter does it: at 0.9 availability, 24 MW corrects to about 24 / 0.9 ≈ 26.7
    // MW, above the 25.2 MW limit.
    const double corregida = caso.potencia / ((DensidadAire(15, 1013, 50) / 1.225) * caso.disponibilidad);
    // Each case stands on one side of one clause only.
    EXPECT_TRUE((caso.potencia > limite) != (corregida > limite) || !caso.marcada);
    {
        // The block limits the console capture to the filtering call alone.
        TCapturaSalida consola;
        m.Filtrar(*parque);
    }
    EXPECT_EQ(m.disponibilidad[2] != 0, caso.marcada) << "corregida " << corregida;
    // Samples 1 and 3 stay near 10 MW at full availability, so neither clause touches them.
    EXPECT_FALSE(m.disponibilidad[1] || m.disponibilidad[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SobreAutorizada,
    ::testing::Values(CasoSobreAutorizada{"MedidaBajoElLimite", 24.9, 1.02, false},
                      CasoSobreAutorizada{"MedidaSobreElLimite", 25.3, 1.02, true},
                      CasoSobreAutorizada{"CorregidaSobreElLimite", 24, 0.9, true},
                      CasoSobreAutorizada{"CorregidaBajoElLimite", 22, 0.9, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A NaN availability flags the sample and leaves its power as read, with no correction.
TEST(FiltrarMuestras, UnaDisponibilidadSinValorNoPasa) {
    auto parque = ParqueConMolinos(12, 24);
    Muestras m(2);
    m.fDisp.pv[2] = NAN;
    const double pe = m.PE.pv[2];
    testing::internal::CaptureStdout();
    m.Filtrar(*parque);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m.disponibilidad[2]);
    EXPECT_EQ(m.PE.pv[2], pe);
}

// With true, the samples flagged by any filter and not masked are returned (1 and 3, giving 10 and
// 30); with false, the unflagged ones not masked (only 2, since 4 is masked).
TEST(SeleccionarMuestras, EligeMarcadasOLibresFueraDeLaMascara) {
    const TVectR serie = Vector({10, 20, 30, 40});
    const TDAOfBoolean a = {0, 1, 0, 0, 0}, b = {0, 0, 0, 1, 0}, mascara = {0, 0, 0, 0, 1};
    EXPECT_EQ(SeleccionarMuestras({&a, &b}, serie, true, mascara), (TDAofNReal{10, 30}));
    EXPECT_EQ(SeleccionarMuestras({&a, &b}, serie, false, mascara), (TDAofNReal{20}));
    // With no filters nothing is flagged, so every unmasked sample counts as free and none as
    // flagged.
    EXPECT_EQ(SeleccionarMuestras({}, serie, false, mascara), (TDAofNReal{10, 20, 30}));
    EXPECT_EQ(SeleccionarMuestras({}, serie, true, {}), TDAofNReal{});
}

}  // namespace
