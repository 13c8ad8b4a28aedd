// The solar sample filters, run on series of the tests' own making through a
// model of authorised power 50 MW.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "models/uGranjaSolar.h"
#include "numerics/errores.h"
#include "tests/models/test_solar_comun.h"
#include "tests/soporte/ajustes_de_usuario.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Pa sets the bounds the cases check. The power gap bound is 1.2·Pa = 60 MW, the availability
// power threshold is 1.05·Pa = 52.5 MW, and the set-point limit is 0.99·Pa = 49.5 MW.
constexpr double Pa = PotenciaAutorizadaSintetica;

// The filters' results for one series.
struct TResultadoFiltros {
    // The filters read these samples. They also rewrite fDisp in place, turning a percentage into
    // a per-unit value: 100 becomes 1.0.
    TMuestrasSolares m;
    // On entry this is a copy of the measured power. The filters overwrite the samples that pass
    // the availability check with the power divided by the per-unit availability.
    TVectR PE_corregida;
    // Each mark array is 1-based, with n + 1 slots. Slot 0 is never counted.
    TDAOfBoolean cgm, coherencia, disponibilidad, huecos, distancia, total;
    // The value starts at −1, so a test can tell the filters actually wrote the count.
    int32_t validas = -1;
    std::string consola;
};

// The whole suite shares one model, built from 15 synthetic samples inside the temporary drive.
// Its build output is captured and thrown away, so only each test's own filter run reaches its
// console text.
class FiltrosSolares : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The drive comes before the model, because the build works under the plant folders of
        // that drive.
        unidad_ = new TUnidadCSolar();
        ::testing::internal::CaptureStdout();
        modelo_ = TGeneradorSolar::Create_DesdeMuestras(CentralSintetica(911), MuestrasSinteticas(15)).release();
        ::testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        // The model is deleted before the drive, so the temporary folder and the environment
        // variable are restored only once nothing uses them.
        delete modelo_;
        delete unidad_;
    }

    // The samples are taken by value so that each case can change its own copy. The corrected
    // power starts as a clone, so a sample the filters leave alone keeps its measured value.
    static TResultadoFiltros Filtrar(TMuestrasSolares m) {
        TResultadoFiltros r;
        r.m = std::move(m);
        r.PE_corregida = r.m.PE.Clonar();
        // Every distance mark starts at 1. The clean-series test can then show that the filters
        // reset them, since a zero count only follows if they were written.
        r.distancia.assign(static_cast<std::size_t>(r.m.PE.n) + 1, 1);  // cleared by the filters
        ::testing::internal::CaptureStdout();
        modelo_->FiltrarMuestras(r.m.PE, r.m.Rad, r.m.Temp, r.m.CGM, r.m.fDisp, r.PE_corregida, r.cgm,
                                 r.coherencia, r.disponibilidad, r.huecos, r.distancia, r.total, r.validas);
        // The console text is kept for the checks on the per-filter summary lines and the
        // warnings.
        r.consola = ::testing::internal::GetCapturedStdout();
        return r;
    }

    static TUnidadCSolar* unidad_;
    static TGeneradorSolar* modelo_;
};
TUnidadCSolar* FiltrosSolares::unidad_ = nullptr;
TGeneradorSolar* FiltrosSolares::modelo_ = nullptr;

// The count starts at index 1, because slot 0 of the 1-based mark arrays is not a sample.
int Contar(const TDAOfBoolean& marcas) {
    int n = 0;
    for (std::size_t k = 1; k < marcas.size(); ++k) n += marcas[k];
    return n;
}

// Twenty clean samples pass every filter. The total array holds 21 slots, one per sample plus the
// unused slot 0. Full availability (100 %) turns into 1.0, so dividing by it leaves the corrected
// power equal to the measured power.
TEST_F(FiltrosSolares, CleanSeriesPassesWholeWithPowerUnchanged) {
    const TResultadoFiltros r = Filtrar(MuestrasSinteticas(20));
    EXPECT_EQ(r.validas, 20);
    EXPECT_EQ(r.total.size(), 21u);
    EXPECT_EQ(Contar(r.total), 0);
    EXPECT_EQ(Contar(r.distancia), 0);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(r.m.fDisp.pv[k], 1.0) << k;
        EXPECT_EQ(r.PE_corregida.pv[k], r.m.PE.pv[k]) << k;
    }
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por Huecos: 0 (0% del total de muestras).\n\n"));
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas TOTALES: 0 (0% del total de muestras).\n\n"));
    EXPECT_THAT(r.consola, Not(HasSubstr("ATENCION")));
}

// ---- Gaps ----

enum TSerieCaso { Temperatura, Radiacion, Potencia, Consigna };

// A single value is written into one series at sample 7. The case also states whether that value
// must count as a gap.
struct CasoHueco {
    const char* nombre;
    // The enum order Temperatura, Radiacion, Potencia, Consigna matches the order of the series
    // array in the test, so this value indexes that array directly.
    TSerieCaso serie;
    double valor;
    bool hueco;
};
void PrintTo(const CasoHueco& c, std::ostream* os) { *os << c.nombre; }

class HuecosSolares : public FiltrosSolares, public ::testing::WithParamInterface<CasoHueco> {};

// One gap out of 20 samples is reported as 5 %. A gap sample is not also flagged by the set-point
// or availability filters. It keeps its measured power, unless the gap is in the power series
// itself.
TEST_P(HuecosSolares, BoundsAreInclusiveAndNotANumberIsAGap) {
    const CasoHueco& caso = GetParam();
    TMuestrasSolares m = MuestrasSinteticas(20);
    TVectR* series[] = {&m.Temp, &m.Rad, &m.PE, &m.CGM};
    series[caso.serie]->pv[7] = caso.valor;
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_EQ(r.huecos[7] != 0, caso.hueco);
    EXPECT_EQ(Contar(r.huecos), caso.hueco ? 1 : 0);
    if (caso.hueco) {
        EXPECT_TRUE(r.total[7]);
        if (caso.serie != Potencia) {
            EXPECT_EQ(r.PE_corregida.pv[7], r.m.PE.pv[7]) << "a gap keeps its measured power";
        }
        EXPECT_FALSE(r.cgm[7]);
        EXPECT_FALSE(r.disponibilidad[7]);
        EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por Huecos: 1 (5% del total de muestras)."));
    }
}

// The bounds are inclusive. Temperature runs from −10 to 55 °C, irradiance from 0.1 to 1367 W/m2,
// power from −1 MW to 1.2·Pa = 60 MW, and the set-point must be at least 0. A NaN in any of these
// series is a gap.
INSTANTIATE_TEST_SUITE_P(
    Casos, HuecosSolares,
    ::testing::Values(CasoHueco{"ColdestKept", Temperatura, -10, false},
                      CasoHueco{"TooCold", Temperatura, -10.01, true},
                      CasoHueco{"HottestKept", Temperatura, 55, false},
                      CasoHueco{"TooHot", Temperatura, 55.01, true},
                      CasoHueco{"TemperatureNaN", Temperatura, NAN, true},
                      CasoHueco{"DimmestKept", Radiacion, 0.1, false},
                      CasoHueco{"TooDim", Radiacion, 0.09, true},
                      CasoHueco{"BrightestKept", Radiacion, 1367, false},
                      CasoHueco{"TooBright", Radiacion, 1367.5, true},
                      CasoHueco{"IrradianceNaN", Radiacion, NAN, true},
                      CasoHueco{"LowestPowerKept", Potencia, -1, false},
                      CasoHueco{"PowerTooLow", Potencia, -1.01, true},
                      CasoHueco{"HighestPowerKept", Potencia, 1.2 * Pa, false},
                      CasoHueco{"PowerTooHigh", Potencia, 1.2 * Pa + 0.01, true},
                      CasoHueco{"PowerNaN", Potencia, NAN, true},
                      CasoHueco{"SetPointZeroKept", Consigna, 0, false},
                      CasoHueco{"SetPointNegative", Consigna, -0.01, true},
                      CasoHueco{"SetPointNaN", Consigna, NAN, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Availability ----

struct CasoDisponibilidad {
    // The case name labels the parameter in test output.
    const char* nombre;
    double disponibilidad;  // percent, as in the series file
    // The measured power in MW written at sample 5.
    double potencia;
    // Whether the availability filter must flag the sample.
    bool marcada;
};
void PrintTo(const CasoDisponibilidad& c, std::ostream* os) { *os << c.nombre; }

class DisponibilidadSolar : public FiltrosSolares, public ::testing::WithParamInterface<CasoDisponibilidad> {};

// An unflagged sample gets its power divided by the per-unit availability. For example, 30 MW at
// 99 % becomes 30 / 0.99 ≈ 30.30 MW. A flagged sample keeps the measured power unchanged.
TEST_P(DisponibilidadSolar, CorrectsPowerOrFlagsTheSample) {
    const CasoDisponibilidad& caso = GetParam();
    TMuestrasSolares m = MuestrasSinteticas(20);
    m.fDisp.pv[5] = caso.disponibilidad;
    m.PE.pv[5] = caso.potencia;
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_EQ(r.disponibilidad[5] != 0, caso.marcada);
    if (caso.marcada)
        EXPECT_EQ(r.PE_corregida.pv[5], caso.potencia);
    else
        EXPECT_EQ(r.PE_corregida.pv[5], caso.potencia / (caso.disponibilidad * 0.01));
}

// Availability from 99 to 101.5 behaves as follows: 99 and 100.5 are kept, 98 and 101.5 are
// flagged. The power threshold 1.05·Pa = 52.5 MW is applied both to the measured and to the
// corrected power. So 52.2 MW at 99 % becomes 52.73 MW and is flagged. At 100.5 %, 52.6 MW becomes
// 52.34 MW but is still flagged on the measured value, while 52.4 MW becomes 52.14 MW and passes.
INSTANTIATE_TEST_SUITE_P(
    Casos, DisponibilidadSolar,
    ::testing::Values(CasoDisponibilidad{"Full", 100, 30, false},
                      CasoDisponibilidad{"SlightlyAbove", 100.5, 30, false},
                      CasoDisponibilidad{"LowestKept", 99, 30, false},
                      CasoDisponibilidad{"TooLow", 98, 30, true},
                      CasoDisponibilidad{"TooHigh", 101.5, 30, true},
                      CasoDisponibilidad{"NotANumber", NAN, 30, true},
                      CasoDisponibilidad{"PowerAtThreshold", 100, 1.05 * Pa, false},
                      CasoDisponibilidad{"PowerAboveThreshold", 100, 1.05 * Pa + 0.01, true},
                      CasoDisponibilidad{"CorrectedPowerAboveThreshold", 99, 52.2, true},
                      // Above 1.05 Pa as measured, below it once corrected.
                      CasoDisponibilidad{"MeasuredPowerAboveThreshold", 100.5, 52.6, true},
                      CasoDisponibilidad{"MeasuredPowerBelowThreshold", 100.5, 52.4, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// An availability of 1 is read as 1 %, below the 99 % floor, so all 20 samples fail. The console
// then warns that no sample passed and that availability must be given in percent.
TEST_F(FiltrosSolares, PerUnitAvailabilityFailsEverySampleAndTheConsoleSaysSo) {
    TMuestrasSolares m = MuestrasSinteticas(20);
    for (int k = 1; k <= 20; ++k) m.fDisp.pv[k] = 1;
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_EQ(r.validas, 0);
    EXPECT_EQ(Contar(r.disponibilidad), 20);
    EXPECT_THAT(r.consola, HasSubstr("¡ATENCION! Ninguna muestra pasó los filtros."));
    EXPECT_THAT(r.consola, HasSubstr("la disponibilidad debe estar en porcentaje"));
}

// ---- Repeated values ----

TEST_F(FiltrosSolares, NineEqualIrradiancesFlagTheirFirstEight) {
    // A run of nine equal irradiances flags the first eight and keeps the last. That is 8 of 30 =
    // 26.67 %, printed with the decimal separator in force, which leaves 30 − 8 = 22 valid
    // samples.
    TMuestrasSolares m = MuestrasSinteticas(30);
    for (int k = 10; k <= 18; ++k) m.Rad.pv[k] = 600;
    const TResultadoFiltros r = Filtrar(std::move(m));
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(r.coherencia[k] != 0, k >= 10 && k <= 17) << k;
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por Radiación repetida: 8 (" + ConDecimalEnVigor("26.7") +
                                     "% del total de muestras)."));
    EXPECT_EQ(r.validas, 22);
}

// Eight equal values in a row stay below the run length that triggers the flag, so no sample is
// marked.
TEST_F(FiltrosSolares, EightEqualIrradiancesFlagNothing) {
    TMuestrasSolares m = MuestrasSinteticas(30);
    for (int k = 10; k <= 17; ++k) m.Rad.pv[k] = 600;
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_EQ(Contar(r.coherencia), 0);
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por Radiación repetida: 0 ("));
}

// Each run of ten equal readings flags nine samples. The temperature and power flags both go into
// the coherence array, giving 9 + 9 = 18.
TEST_F(FiltrosSolares, RepeatedTemperatureAndPowerFlagTheSameArray) {
    TMuestrasSolares m = MuestrasSinteticas(40);
    for (int k = 1; k <= 10; ++k) m.Temp.pv[k] = 21;
    for (int k = 21; k <= 30; ++k) m.PE.pv[k] = 12;  // far from the set-point of 50 MW
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_EQ(Contar(r.coherencia), 18);
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por Temperatura repetida: 9 ("));
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por Potencia repetida: 9 ("));
}

// A power held within 0.08·Pa = 4 MW of its set-point is not counted as a repeated reading. A
// set-point of 32 MW is still below 0.99·Pa = 49.5 MW, so the 21 samples 5..25 are restricted,
// leaving 30 − 21 = 9 valid.
TEST_F(FiltrosSolares, PowerHeldAtTheSetPointIsNotARepeatedReading) {
    TMuestrasSolares m = MuestrasSinteticas(30);
    for (int k = 5; k <= 25; ++k) {
        m.PE.pv[k] = 30;
        m.CGM.pv[k] = 32;  // within 0.08 Pa = 4 MW
    }
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_EQ(Contar(r.coherencia), 0);
    EXPECT_EQ(Contar(r.cgm), 21) << "the set-point below 0.99 Pa still restricts them";
    EXPECT_EQ(r.validas, 9);
}

// ---- Set-point ----

TEST_F(FiltrosSolares, SetPointBelowNinetyNinePercentRestricts) {
    // The set-point comparison is strict: exactly 49.5 MW passes and 49.49 MW restricts. Sample 5
    // has both a low set-point and a gap, and it counts only as a gap. That gives two rejections,
    // one restricted and one gap, and 18 valid samples, 2 of 20 = 10 %.
    TMuestrasSolares m = MuestrasSinteticas(20);
    m.CGM.pv[3] = 0.99 * Pa;
    m.CGM.pv[4] = 0.99 * Pa - 0.01;
    m.CGM.pv[5] = 10;
    m.Rad.pv[5] = -1;  // a gap is not tested
    const TResultadoFiltros r = Filtrar(std::move(m));
    EXPECT_FALSE(r.cgm[3]);
    EXPECT_TRUE(r.cgm[4]);
    EXPECT_FALSE(r.cgm[5]);
    EXPECT_EQ(r.validas, 18);
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas por CGM < 0.99 P_ Autorizada: 1 (5% del total de muestras)."));
    EXPECT_THAT(r.consola, HasSubstr("Muestras filtradas TOTALES: 2 (10% del total de muestras)."));
}

// A temperature series one sample shorter than the others is refused with an exception. The output
// is captured around the call only so it stays out of the test log.
TEST_F(FiltrosSolares, ShorterSeriesIsRefused) {
    TMuestrasSolares m = MuestrasSinteticas(20);
    m.Temp = TVectR(19);
    ::testing::internal::CaptureStdout();
    TVectR corregida = m.PE.Clonar();
    TDAOfBoolean a, b, c, d, e, f;
    int32_t validas = 0;
    EXPECT_THROW(modelo_->FiltrarMuestras(m.PE, m.Rad, m.Temp, m.CGM, m.fDisp, corregida, a, b, c, d, e, f, validas),
                 EErrorQuendal);
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
