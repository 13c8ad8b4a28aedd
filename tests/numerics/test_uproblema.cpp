/*
 * Tests TProblema_m01's box projection, Lagrangian evaluation, projected descent, multiplier
 * method and multiplier estimate on small quadratic objectives with linear constraints.
 * ProblemaCuadratico and ProblemaDeTraza build the problems. TProblemaRegistrado overrides
 * Informar to record each descent trial and can ask the descent to stop. ConCarpetaDeLog points
 * the process-wide estimate log at a fresh temporary folder for each test and resets it
 * afterwards, so tests that solve either use it or reset the folder themselves. Table-driven
 * suites check constrained minima and multiplier estimates against first-order oracles, and the
 * log tests compare the estimate trace byte for byte.
 */
#include "numerics/uproblema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fx_prueba.h"
#include "numerics/errores.h"
#include "numerics/textoreal.h"
#include "tests/soporte/ajustes_de_usuario.h"

namespace {

namespace fs = std::filesystem;
using TA = TRestriccionActiva;
using TT = TTipoRestriccion;

// Opens the file in binary mode so the "\r\n" line endings expected by the log tests come back
// unchanged. A file that cannot be opened gives an empty string.
std::string LeerBytes(const fs::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>());
}

// Resumes the search at p + 1 rather than past the match, so overlapping matches count: "aaa"
// holds "aa" twice.
int Ocurrencias(const std::string& texto, const std::string& pieza) {
    int cuenta = 0;
    for (auto p = texto.find(pieza); p != std::string::npos; p = texto.find(pieza, p + 1)) ++cuenta;
    return cuenta;
}

// Formats a real the same way the production code does, so expected log text never hard-codes
// digits or a decimal separator.
std::string R(double x) { return RealATextoDefecto(x); }

// One linear constraint for ProblemaCuadratico. The tables set cotaInf for TR_Mayor, cotaSup for
// TR_Menor, and cotaInf as the target of TR_Igualdad, which drives x to -1 in the equality test.
struct Restriccion {
    TT tipo;
    double cotaInf, cotaSup;
    std::vector<double> coeficientes;  // r(x) = coeficientes . x
};

// A problem on a box [inf, sup] in every variable with the objective
// sum of (x_i - centro_i)^2 and linear constraints.
std::unique_ptr<TProblema_m01> ProblemaCuadratico(std::vector<double> centro, double inf, double sup,
                                                  const std::vector<Restriccion>& restricciones = {}) {
    const int n = static_cast<int>(centro.size());
    // Both counts are passed one larger than used: one constraint gives 2, and variables are
    // addressed from 1, as in pv[1] and FijarCotaInferior(1, ...).
    auto problema = TProblema_m01::Create(static_cast<int>(restricciones.size()) + 1, n + 1, 0);
    problema->objetivo = std::make_unique<TfxCuadratica>(std::move(centro));
    // Every variable 1..n gets the same box [inf, sup].
    for (int i = 1; i <= n; ++i) {
        problema->FijarCotaInferior(i, inf);
        problema->FijarCotaSuperior(i, sup);
    }
    // Copies each constraint's type and bounds, and gives it its own TfxLineal built from the
    // coefficients.
    for (std::size_t k = 0; k < restricciones.size(); ++k) {
        TResfx& r = problema->restricciones[k];
        r.tipo = restricciones[k].tipo;
        r.cotaInf = restricciones[k].cotaInf;
        r.cotaSup = restricciones[k].cotaSup;
        r.f = std::make_unique<TfxLineal>(restricciones[k].coeficientes);
    }
    return problema;
}

// Keeps every report of the descent; can ask it to stop at report k.
class TProblemaRegistrado : public TProblema_m01 {
public:
    // x and xPrueba keep only the first variable, so a trace is complete only for one-variable
    // problems such as ProblemaDeTraza.
    struct Informe {
        double x, xPrueba, Lx, LxPrueba;
        bool aceptado;
        double multiplicador;  // of the first constraint, when there is one
    };
    using TProblema_m01::TProblema_m01;

    // Reads the first multiplier at report time, so the multiplier test sees the value the descent
    // actually used. Returning true once the count reaches detenerEn asks the descent to stop.
    // With detenerEn at 0 it never stops, because the count is at least 1 after the push.
    bool Informar(const TVectR& x, const TVectR& xPrueba, double Lx, double LxPrueba, bool aceptado) override {
        const double multiplicador = restricciones.empty() ? 0 : restricciones[0].multiplicador;
        informes.push_back({x.pv[1], xPrueba.pv[1], Lx, LxPrueba, aceptado, multiplicador});
        return static_cast<int>(informes.size()) == detenerEn;
    }

    std::vector<Informe> informes;
    int detenerEn = 0;
};

// f(x) = x^2 on [-5, 5], with an optional free constraint r(x) = x that only
// records where it was evaluated last.
std::unique_ptr<TProblemaRegistrado> ProblemaDeTraza(bool conRestriccionLibre = false) {
    // The arguments 2 and 1 mean one constraint or none, and the 2 means one variable, following
    // Create's one-larger convention.
    auto problema = std::make_unique<TProblemaRegistrado>(conRestriccionLibre ? 2 : 1, 2, 0);
    problema->objetivo = std::make_unique<TfxCuadratica>(std::vector<double>{0});
    problema->FijarCotaInferior(1, -5);
    problema->FijarCotaSuperior(1, 5);
    if (conRestriccionLibre) {
        // A free constraint is never counted as violated here. It exists so the test at 264 can
        // read its valor and see at which point it was last evaluated.
        problema->restricciones[0].tipo = TT::TR_Libre;
        problema->restricciones[0].f = std::make_unique<TfxLineal>(std::vector<double>{1});
    }
    return problema;
}

// Every test that solves writes its log into a folder of its own.
class ConCarpetaDeLog : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place and creates a unique directory. It returns null on
        // failure, and the ASSERT then stops the test before any log path is set.
        std::string plantilla = (fs::temp_directory_path() / "uproblema_XXXXXX").string();
        ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
        carpeta_ = plantilla;
        // The log folder is process-wide state, so each test writes only into its own directory
        // and never sees another test's trace.
        FijarCarpetaLogEstimarMultiplicadores(carpeta_.string());
    }
    void TearDown() override {
        // Resets to the default folder before deleting the directory, so later tests never log
        // into a removed path.
        FijarCarpetaLogEstimarMultiplicadores("");
        fs::remove_all(carpeta_);
    }
    // The log file inside this test's folder; it exists only after a solve or estimate that
    // writes.
    fs::path Log() const { return carpeta_ / ArchivoLogEstimarMultiplicadores; }

    fs::path carpeta_;
};

// ---- Box ----

TEST(CajaDelProblema, ProyectaCadaVariableEnSusCotas) {
    // With the box [-1, 2], -3 clamps to -1, 7 clamps to 2, and 0.5 stays.
    auto problema = ProblemaCuadratico({0, 0, 0}, -1, 2);
    TVectR x = Vector({-3, 0.5, 7});
    problema->ProyectarEnCaja(x);
    EXPECT_EQ(x.pv[1], -1);
    EXPECT_EQ(x.pv[2], 0.5);
    EXPECT_EQ(x.pv[3], 2);
}

TEST(CajaDelProblema, LasCotasNacenEnCero) {
    // Two variables and no constraints. Bounds left unset are 0 on both sides, so every value
    // clamps to 0, and default names are "Var_i" and "Res_i".
    auto problema = TProblema_m01::Create(1, 3, 0);
    TVectR x = Vector({-3, 4});
    problema->ProyectarEnCaja(x);
    EXPECT_EQ(x.pv[1], 0);
    EXPECT_EQ(x.pv[2], 0);
    EXPECT_EQ(problema->NombreVariable(3), "Var_3");
    EXPECT_EQ(problema->NombreRestriccion(1), "Res_1");
    EXPECT_EQ(problema->nombreVariable(2), "Var_2");
}

TEST_F(ConCarpetaDeLog, CajaInfactibleTerminaSinResolverYLoDice) {
    auto problema = ProblemaCuadratico({0, 0}, 0, 1);
    // Sets variable 2's lower bound 3.5 above its upper bound 1.25. Resolver must detect this
    // before any descent or log write.
    problema->FijarCotaInferior(2, 3.5);
    problema->FijarCotaSuperior(2, 1.25);
    TVectR multiplicadores(0);
    TVectR x = Vector({0.5, 7});
    int iteraciones = -1;
    double f, L, V;
    bool convergio = true;
    const double resultado =
        problema->Resolver(multiplicadores, x, 1, 1e-10, 100, iteraciones, f, L, V, convergio, false);
    EXPECT_EQ(problema->mensaje,
              "La restricción de caja de la variable Nº: 2 vuelve el prolema infactible.  x_inf: " +
                  ConDecimalEnVigor("3.5") + " , x_sup: " + ConDecimalEnVigor("1.25"));
    EXPECT_EQ(iteraciones, 0);
    EXPECT_FALSE(convergio);
    // An infeasible box reports infinite violation, and Resolver returns that same V.
    EXPECT_EQ(V, std::numeric_limits<double>::infinity());
    EXPECT_EQ(resultado, V);
    EXPECT_EQ(x.pv[2], 7);  // untouched
    EXPECT_FALSE(fs::exists(Log()));

    // DescensoProyectado checks the box on its own too, returning infinity with zero iterations
    // and infinite L and f.
    bool chico = true;
    EXPECT_EQ(problema->DescensoProyectado(x, 1, 1e-10, 100, iteraciones, L, f, chico, false),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(iteraciones, 0);
    EXPECT_FALSE(chico);
    EXPECT_EQ(L, std::numeric_limits<double>::infinity());
    EXPECT_EQ(f, std::numeric_limits<double>::infinity());
}

// ---- Lagrangian ----

TEST(Lagrangiano, SumaMultiplicadorPorViolacionDeLasActivas) {
    // f = (x1 - 1)^2 + x2^2; x1 >= 2 violated by 1.5, x2 = 0 met exactly, x1 + x2 <= 9 satisfied.
    auto problema = ProblemaCuadratico({1, 0}, -10, 10,
                                       {{TT::TR_Mayor, 2, 0, {1, 0}},
                                        {TT::TR_Igualdad, 0, 0, {0, 1}},
                                        {TT::TR_Menor, 0, 9, {1, 1}}});
    // Every constraint gets multiplier 3, so each active term in L is 3 times its violation.
    for (TResfx& r : problema->restricciones) r.multiplicador = 3;
    std::vector<TResfx*> activas;
    double f, L;
    const TVectR x = Vector({0.5, 0});
    const double V = problema->EvaluarLagrangiano(activas, f, L, x);
    // At x = (0.5, 0): x1 >= 2 is violated by 1.5, the equality x2 = 0 is met but still listed as
    // active, and x1 + x2 = 0.5 <= 9 is inactive. That gives two active constraints.
    ASSERT_EQ(activas.size(), 2u);
    EXPECT_EQ(activas[0], &problema->restricciones[0]);
    EXPECT_EQ(activas[1]->estado, TA::SUPERIOR);  // the equality, met exactly, adds nothing
    EXPECT_DOUBLE_EQ(f, 0.25);
    EXPECT_DOUBLE_EQ(L, 0.25 + 3 * 1.5);
    EXPECT_DOUBLE_EQ(V, 1.5 * 1.5);

    // The lower side enters with its multiplier negated, the upper side as is.
    TVectR gf(2), gL(2);
    // gf = 2(x - centro) = (2(0.5 - 1), 0) = (-1, 0). gL adds -3·(1, 0) for the lower side of x1
    // >= 2 and +3·(0, 1) for the equality, whose state is SUPERIOR.
    problema->GradienteLagrangiano(activas, gf, gL, x);
    EXPECT_DOUBLE_EQ(gf.pv[1], -1);
    EXPECT_DOUBLE_EQ(gf.pv[2], 0);
    EXPECT_DOUBLE_EQ(gL.pv[1], -1 - 3);
    EXPECT_DOUBLE_EQ(gL.pv[2], 0 + 3);
}

TEST(Lagrangiano, MultiplicadorNegativoCuentaComoCeroConAviso) {
    // x = 0.5 violates x >= 1 by 0.5. The multiplier -3 counts as 0, so L equals f, V is 0.5² =
    // 0.25, and a warning goes to stderr.
    auto problema = ProblemaCuadratico({0}, -10, 10, {{TT::TR_Mayor, 1, 0, {1}}});
    problema->restricciones[0].multiplicador = -3;
    std::vector<TResfx*> activas;
    double f, L;
    ::testing::internal::CaptureStderr();
    const double V = problema->EvaluarLagrangiano(activas, f, L, Vector({0.5}));
    const std::string aviso = ::testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(L, f);
    EXPECT_DOUBLE_EQ(V, 0.25);
    EXPECT_NE(aviso.find("multiplicador negativo"), std::string::npos) << aviso;
}

// ---- Projected descent ----

TEST(DescensoProyectado, DesdeCuatroAceptaDosPruebasYTerminaEnGradienteNulo) {
    auto problema = ProblemaDeTraza();
    TVectR x = Vector({4});
    int iteraciones;
    double L, f;
    bool chico;
    // Arguments: start 4, initial step 1, minimum step 1e-10, at most 100 iterations, reporting
    // on. The gradient 8 is normalized to 1, so the first trial is 3 and L drops from 16 to 9. One
    // success then triples the step, the trial lands on 0 where the gradient vanishes, and the
    // descent ends with chico true.
    const double V = problema->DescensoProyectado(x, 1, 1e-10, 100, iteraciones, L, f, chico, true);
    ASSERT_EQ(problema->informes.size(), 2u);
    const auto& a = problema->informes[0];
    const auto& b = problema->informes[1];
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.xPrueba, 3);  // step 1 along the unit gradient
    EXPECT_EQ(a.Lx, 16);
    EXPECT_EQ(a.LxPrueba, 9);
    EXPECT_TRUE(a.aceptado);
    EXPECT_EQ(b.x, 3);
    EXPECT_EQ(b.xPrueba, 0);  // the step has grown to 3
    EXPECT_TRUE(b.aceptado);
    EXPECT_EQ(iteraciones, 2);
    EXPECT_TRUE(chico);
    EXPECT_EQ(x.pv[1], 0);
    EXPECT_EQ(L, 0);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(V, 0);
}

TEST(DescensoProyectado, UnRechazoReduceElPasoYExigeDosExitosParaCrecer) {
    auto problema = ProblemaDeTraza();
    TVectR x = Vector({0.4});
    int iteraciones;
    double L, f;
    bool chico;
    // From 0.4 a unit step gives -0.6 with L 0.36, not below 0.16, so it is rejected and the step
    // becomes 1/4.2. Trials then go 0.4 - 1/4.2 ≈ 0.162 and ≈ -0.076. The second success triples
    // the step, and the sign flip of the gradient reverses the direction.
    problema->DescensoProyectado(x, 1, 1e-10, 100, iteraciones, L, f, chico, true);
    // The ASSERT guards the indexing of i[3] below.
    ASSERT_GE(problema->informes.size(), 4u);
    const auto& i = problema->informes;
    EXPECT_DOUBLE_EQ(i[0].xPrueba, -0.6);
    EXPECT_FALSE(i[0].aceptado);  // 0.36 is not below 0.16
    EXPECT_EQ(i[1].xPrueba, 0.4 - 1 / 4.2);
    EXPECT_TRUE(i[1].aceptado);
    // Not grown after one success: the threshold is 2 now.
    EXPECT_EQ(i[2].xPrueba, i[1].xPrueba - 1 / 4.2);
    EXPECT_TRUE(i[2].aceptado);
    // Two successes: the step has grown to 3/4.2, and the gradient changed sign.
    EXPECT_EQ(i[3].xPrueba, i[2].xPrueba + 3 * (1 / 4.2));
    EXPECT_TRUE(chico);
    EXPECT_LT(std::fabs(x.pv[1]), 1e-9);
    // Exact equality: f is recomputed at the final x, and L equals f because there are no
    // constraints.
    EXPECT_EQ(f, x.pv[1] * x.pv[1]);
    EXPECT_EQ(L, f);
}

TEST(DescensoProyectado, TrasUnaPruebaRechazadaLasRestriccionesDescribenElPuntoAceptado) {
    auto problema = ProblemaDeTraza(true);
    TVectR x = Vector({0.4});
    int iteraciones;
    double L, f;
    bool chico;
    // With minimum step 1e-3 the descent ends after a rejected trial. The constraint's valor must
    // then match the accepted x, not the trial.
    problema->DescensoProyectado(x, 1, 1e-3, 100, iteraciones, L, f, chico, true);
    ASSERT_FALSE(problema->informes.back().aceptado);  // it ended on a step below the minimum
    EXPECT_EQ(problema->restricciones[0].valor, x.pv[1]);
}

TEST(DescensoProyectado, TerminaAlAgotarLasIteraciones) {
    auto problema = ProblemaDeTraza();
    TVectR x = Vector({0.4});
    int iteraciones;
    double L, f;
    bool chico;
    // A budget of 3 iterations from 0.4 is used up before the step gets small, so chico stays
    // false. Reporting is off, so the overridden Informar is never called.
    problema->DescensoProyectado(x, 1, 1e-10, 3, iteraciones, L, f, chico, false);
    EXPECT_EQ(iteraciones, 3);
    EXPECT_FALSE(chico);
    EXPECT_TRUE(problema->informes.empty());  // not reporting
}

TEST(DescensoProyectado, UnInformeQueDevuelveVerdaderoLoDetiene) {
    auto problema = ProblemaDeTraza();
    // The first report returns true, but the accepted trial 3 is still applied, giving L = 3² = 9
    // after one iteration.
    problema->detenerEn = 1;
    TVectR x = Vector({4});
    int iteraciones;
    double L, f;
    bool chico;
    problema->DescensoProyectado(x, 1, 1e-10, 100, iteraciones, L, f, chico, true);
    EXPECT_EQ(iteraciones, 1);
    EXPECT_FALSE(chico);
    EXPECT_EQ(x.pv[1], 3);  // the accepted trial is still taken
    EXPECT_EQ(L, 9);
}

TEST(Informar, EscribeDosLineasEnLaConsola) {
    auto problema = ProblemaCuadratico({0, 0}, -5, 5);
    ::testing::internal::CaptureStdout();
    // The base Informar prints L followed by the point, then the trial L followed by the trial
    // point, in six-decimal fixed format, and does not ask to stop.
    const bool detener = problema->Informar(Vector({4, -0.5}), Vector({3, 1}), 16, 0.25, true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "16.000000, X:, 4.000000, -0.500000\n"
              "0.250000, Xs:, 3.000000, 1.000000\n");
    EXPECT_FALSE(detener);
}

TEST(Informar, ConInformeCadaIteracionDelDescensoEscribeDosLineas) {
    auto problema = ProblemaCuadratico({0}, -5, 5);
    TVectR x = Vector({0.4});
    int iteraciones;
    double L, f;
    bool chico;
    ::testing::internal::CaptureStdout();
    // With reporting on, the base Informar writes two lines per iteration, so the newline count is
    // twice iteraciones.
    problema->DescensoProyectado(x, 1, 1e-3, 100, iteraciones, L, f, chico, true);
    const std::string salida = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Ocurrencias(salida, "\n"), 2 * iteraciones);
    EXPECT_EQ(Ocurrencias(salida, ", Xs:"), iteraciones);
}

// ---- Multiplier method ----

struct Solucion {
    // Holds Resolver's outputs; the defaults make a call that never sets them visible, for example
    // iteraciones left at -1.
    TVectR x, multiplicadores;
    int iteraciones = -1;
    double f = 0, L = 0, V = 0;
    bool convergio = false;
};

// Solves with step 1, minimum step 1e-10, up to 1000 outer iterations and no reporting.
// multiplicadores needs one entry per constraint, addressed from pv[1].
Solucion Resolver(TProblema_m01& problema, std::vector<double> x0, std::vector<double> multiplicadores0) {
    Solucion s{Vector(std::move(x0)), Vector(std::move(multiplicadores0))};
    problema.Resolver(s.multiplicadores, s.x, 1.0, 1e-10, 1000, s.iteraciones, s.f, s.L, s.V, s.convergio, false);
    return s;
}

// r(x) at x for each constraint, evaluated afresh.
double ViolacionCuadratica(TProblema_m01& problema, const TVectR& x) {
    std::vector<TResfx*> activas;
    double f, L;
    // Returns EvaluarLagrangiano's third result, which the Lagrangian test pins as the sum of
    // squared violations (1.5² there).
    return problema.EvaluarLagrangiano(activas, f, L, x);
}

TEST_F(ConCarpetaDeLog, RestriccionesSatisfechasConvergeSinIteracionesExternas) {
    // The unconstrained minimum 2 already meets x <= 5, so no outer iteration runs, V is 0 and the
    // multiplier stays 0.
    auto problema = ProblemaCuadratico({2}, -10, 10, {{TT::TR_Menor, 0, 5, {1}}});
    const Solucion s = Resolver(*problema, {0}, {0});
    EXPECT_TRUE(s.convergio);
    EXPECT_EQ(s.iteraciones, 0);
    EXPECT_NEAR(s.x.pv[1], 2, 1e-9);
    EXPECT_EQ(s.V, 0);
    EXPECT_EQ(s.multiplicadores.pv[1], 0);
}

struct CasoMinimoRestringido {
    const char* nombre;
    Restriccion restriccion;
    double xInicial, xEsperado;
};

// Combines the per-test log folder with the parameter table.
class MinimoRestringido : public ConCarpetaDeLog, public ::testing::WithParamInterface<CasoMinimoRestringido> {};

// min (x - 2)^2 on [-10, 10] with the constraint holding x away from 2.
TEST_P(MinimoRestringido, ConvergeAlBorde) {
    const CasoMinimoRestringido& caso = GetParam();
    auto problema = ProblemaCuadratico({2}, -10, 10, {caso.restriccion});
    const Solucion s = Resolver(*problema, {caso.xInicial}, {0});
    EXPECT_TRUE(s.convergio);
    EXPECT_NEAR(s.x.pv[1], caso.xEsperado, 1e-6);
    EXPECT_LT(s.V, 1e-12);
    EXPECT_GE(s.multiplicadores.pv[1], 0);
    // The state returned is the point's own.
    EXPECT_EQ(s.f, problema->objetivo->f(s.x));
    EXPECT_EQ(s.V, ViolacionCuadratica(*problema, s.x));
}

// MayorEscalada (2x >= 6) must land on the same x = 3 as Mayor. MenorDesdeFuera starts infeasible
// at 8. The name lambda supplies each case's name, which gtest requires to be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Tabla, MinimoRestringido,
                         ::testing::Values(CasoMinimoRestringido{"Menor", {TT::TR_Menor, 0, 1, {1}}, 0, 1},
                                           CasoMinimoRestringido{"MenorDesdeFuera", {TT::TR_Menor, 0, 1, {1}}, 8, 1},
                                           CasoMinimoRestringido{"Mayor", {TT::TR_Mayor, 3, 0, {1}}, 0, 3},
                                           CasoMinimoRestringido{"MayorEscalada", {TT::TR_Mayor, 6, 0, {2}}, 0, 3},
                                           CasoMinimoRestringido{"MenorDesdeLejos", {TT::TR_Menor, 0, 1, {1}}, -4, 1}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ConCarpetaDeLog, DosVariablesSobreUnaDiagonal) {
    // min (x1 - 2)^2 + (x2 - 2)^2 with x1 + x2 <= 1: the solution is (0.5, 0.5).
    auto problema = ProblemaCuadratico({2, 2}, -10, 10, {{TT::TR_Menor, 0, 1, {1, 1}}});
    // The projection of (2, 2) onto x1 + x2 = 1 is (0.5, 0.5), with f = 2·1.5² = 4.5.
    const Solucion s = Resolver(*problema, {-1, -1}, {0});
    EXPECT_TRUE(s.convergio);
    EXPECT_NEAR(s.x.pv[1], 0.5, 1e-6);
    EXPECT_NEAR(s.x.pv[2], 0.5, 1e-6);
    EXPECT_NEAR(s.f, 4.5, 1e-6);
}

TEST_F(ConCarpetaDeLog, DevuelveElPuntoAceptadoConSusPropiosValores) {
    // Two constraints meeting at a corner: outer trials get rejected, and the
    // point returned must be the accepted one, with its own f and V.
    auto problema =
        ProblemaCuadratico({2, 2}, -10, 10, {{TT::TR_Menor, 0, 0, {1, 0}}, {TT::TR_Menor, 0, 1, {1, 1}}});
    // The constraints x1 <= 0 and x1 + x2 <= 1 meet at (0, 1), the constrained minimum, also used
    // as the DosOblicuas estimate case. More than two iterations are required so that rejected
    // trials actually occur.
    const Solucion s = Resolver(*problema, {-1, -1}, {0, 0});
    EXPECT_GT(s.iteraciones, 2);
    EXPECT_EQ(s.f, problema->objetivo->f(s.x));
    EXPECT_EQ(s.V, ViolacionCuadratica(*problema, s.x));
    EXPECT_LT(s.V, 1e-12);
}

TEST_F(ConCarpetaDeLog, LaIgualdadNuncaQuedaSinViolacionYNoConvergeEnElLimite) {
    // The equality is fed cotaInf -1. x reaches -1, yet the test expects the full budget of 1000
    // iterations and no convergence.
    auto problema = ProblemaCuadratico({2}, -10, 10, {{TT::TR_Igualdad, -1, 0, {1}}});
    const Solucion s = Resolver(*problema, {0}, {0});
    EXPECT_NEAR(s.x.pv[1], -1, 1e-6);
    EXPECT_EQ(s.iteraciones, 1000);
    EXPECT_FALSE(s.convergio);
    EXPECT_EQ(s.f, problema->objetivo->f(s.x));
}

TEST_F(ConCarpetaDeLog, MultiplicadoresNegativosSeElevanACeroAntesDelPrimerDescenso) {
    // The registered problem exposes the multiplier seen by the first descent report. Stdout is
    // captured and discarded so the run's console output stays out of the test log.
    auto problema = std::make_unique<TProblemaRegistrado>(2, 2, 0);
    problema->objetivo = std::make_unique<TfxCuadratica>(std::vector<double>{2});
    problema->FijarCotaInferior(1, -10);
    problema->FijarCotaSuperior(1, 10);
    problema->restricciones[0].tipo = TT::TR_Menor;
    problema->restricciones[0].cotaSup = 1;
    problema->restricciones[0].f = std::make_unique<TfxLineal>(std::vector<double>{1});
    TVectR multiplicadores = Vector({-5});
    TVectR x = Vector({0});
    int iteraciones;
    double f, L, V;
    bool convergio;
    ::testing::internal::CaptureStdout();
    // Reporting is on so that Informar records; the starting multiplier -5 must read as 0 in the
    // first report.
    problema->Resolver(multiplicadores, x, 1.0, 1e-10, 1000, iteraciones, f, L, V, convergio, true);
    ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(problema->informes.empty());
    EXPECT_EQ(problema->informes[0].multiplicador, 0);
    EXPECT_TRUE(convergio);
    EXPECT_GE(multiplicadores.pv[1], 0);
}

TEST_F(ConCarpetaDeLog, UnObjetivoNoFinitoEsUnErrorDePuntoFlotante) {
    // log(x) below zero: the value a floating-point trap would have stopped.
    class TfxLogaritmo : public Tfx {
    public:
        double f(const TVectR& x) const override { return std::log(x.pv[1]); }
        void SumarGradiente(TVectR& g, const TVectR& x) const override { g.pv[1] += 1 / x.pv[1]; }
    };
    auto problema = ProblemaCuadratico({0}, -1, 1);
    problema->objetivo = std::make_unique<TfxLogaritmo>();
    TVectR multiplicadores(0);
    TVectR x = Vector({-0.5});
    int iteraciones;
    double f, L, V;
    bool convergio;
    EXPECT_THROW(problema->Resolver(multiplicadores, x, 1, 1e-10, 100, iteraciones, f, L, V, convergio, false),
                 EMathError);
}

TEST_F(ConCarpetaDeLog, CadaResolucionAgregaUnaTrazaAlLog) {
    auto problema = ProblemaCuadratico({2}, -10, 10, {{TT::TR_Menor, 0, 1, {1}}});
    Resolver(*problema, {0}, {0});
    Resolver(*problema, {0}, {0});
    // Two solves with the same log folder give two traces in one file, so the log is appended to
    // rather than replaced per solve.
    EXPECT_EQ(Ocurrencias(LeerBytes(Log()), "calcular_fs"), 2);
}

TEST(CarpetaDelLog, PorDefectoEsLaCarpetaActual) {
    // An empty folder means the bare file name in the current directory; a folder is joined to it
    // with '/'. The final reset keeps the global default for later tests.
    FijarCarpetaLogEstimarMultiplicadores("");
    EXPECT_EQ(RutaLogEstimarMultiplicadores(), "log_EstimarMultiplicadores.xlt");
    FijarCarpetaLogEstimarMultiplicadores("/tmp/otra");
    EXPECT_EQ(RutaLogEstimarMultiplicadores(), "/tmp/otra/log_EstimarMultiplicadores.xlt");
    FijarCarpetaLogEstimarMultiplicadores("");
}

TEST(CarpetaDelLog, UnLogQueNoSePuedeEscribirNoImpideResolver) {
    // A path under a directory that does not exist, so writing the log must fail.
    const fs::path inexistente = fs::temp_directory_path() / "uproblema_no_existe" / "ni_esta";
    ASSERT_FALSE(fs::exists(inexistente));
    FijarCarpetaLogEstimarMultiplicadores(inexistente.string());
    auto problema = ProblemaCuadratico({2}, -10, 10, {{TT::TR_Menor, 0, 1, {1}}});
    ::testing::internal::CaptureStderr();
    const Solucion s = Resolver(*problema, {0}, {0});
    const std::string avisos = ::testing::internal::GetCapturedStderr();
    // Resets the folder right after the solve, so later tests log normally whatever the
    // expectations below report.
    FijarCarpetaLogEstimarMultiplicadores("");
    EXPECT_TRUE(s.convergio);
    EXPECT_NEAR(s.x.pv[1], 1, 1e-6);
    // A failed log write gives exactly one warning on stderr and never creates the missing
    // directory.
    EXPECT_EQ(Ocurrencias(avisos, "Advertencia"), 1) << avisos;
    EXPECT_FALSE(fs::exists(inexistente));
}

// ---- Multiplier estimate ----

struct CasoEstimacion {
    const char* nombre;
    std::vector<double> centro;
    std::vector<Restriccion> restricciones;
    std::vector<double> x;
    std::vector<double> multiplicadores;
};

// No log fixture is needed, because level 0 writes no log (see the level test below).
class EstimacionDeMultiplicadores : public ::testing::TestWithParam<CasoEstimacion> {};

// Oracles from the first-order conditions -grad f = sum of lambda_k * w_k,
// w_k = grad r_k on the upper side and -grad r_k on the lower side.
TEST_P(EstimacionDeMultiplicadores, CumpleLasCondicionesDePrimerOrden) {
    const CasoEstimacion& caso = GetParam();
    auto problema = ProblemaCuadratico(caso.centro, -10, 10, caso.restricciones);
    // A 7 that survives would show the estimate skipped that constraint.
    for (TResfx& r : problema->restricciones) r.multiplicador = 7;  // replaced by the estimate
    TVectR x = Vector(caso.x);
    EstimarMultiplicadores(*problema, x, 0);
    for (std::size_t k = 0; k < caso.multiplicadores.size(); ++k)
        EXPECT_NEAR(problema->restricciones[k].multiplicador, caso.multiplicadores[k], 1e-12) << "restricción " << k;
}

// Worked oracles: CotaInferior at x = 3 has grad f = 2 and lower side w = -1, so -2 = λ·(-1) gives
// λ = 2. DosOblicuas at (0, 1) has -grad f = (4, 2) = 2·(1, 0) + 2·(1, 1). Paralelas at (1, 2) has
// -grad f = (2, 0) = 2·(1, 0), so the parallel second constraint gets 0.
INSTANTIATE_TEST_SUITE_P(
    Tabla, EstimacionDeMultiplicadores,
    ::testing::Values(
        CasoEstimacion{"CotaInferior", {2}, {{TT::TR_Mayor, 3, 0, {1}}}, {3}, {2}},
        CasoEstimacion{"CotaSuperior", {2}, {{TT::TR_Menor, 0, 1, {1}}}, {1}, {2}},
        CasoEstimacion{"GradienteEscalado", {2}, {{TT::TR_Mayor, 6, 0, {2}}}, {3}, {1}},
        // Active but at an acute angle with grad f: not opposing, multiplier 0.
        CasoEstimacion{"NoOpositora", {2}, {{TT::TR_Mayor, 3, 0, {1}}}, {1}, {0}},
        CasoEstimacion{"SinActivas", {2}, {{TT::TR_Menor, 0, 5, {1}}}, {3}, {0}},
        CasoEstimacion{"GradienteObjetivoNulo", {2}, {{TT::TR_Menor, 0, 2, {1}}}, {2}, {0}},
        CasoEstimacion{"DosOrtogonales", {2, 2}, {{TT::TR_Menor, 0, 1, {1, 0}}, {TT::TR_Menor, 0, 1, {0, 1}}}, {1, 1},
                       {2, 2}},
        CasoEstimacion{"DosOblicuas", {2, 2}, {{TT::TR_Menor, 0, 0, {1, 0}}, {TT::TR_Menor, 0, 1, {1, 1}}}, {0, 1},
                       {2, 2}},
        // x1 <= 1 is met exactly at (1, 1) but grad f lies along (1, 1) alone.
        CasoEstimacion{"UnaSobrante", {2, 2}, {{TT::TR_Menor, 0, 1, {1, 0}}, {TT::TR_Menor, 0, 2, {1, 1}}}, {1, 1},
                       {0, 2}},
        CasoEstimacion{"Paralelas", {2, 2}, {{TT::TR_Menor, 0, 1, {1, 0}}, {TT::TR_Menor, 0, 2, {2, 0}}}, {1, 2},
                       {2, 0}},
        // A constraint with a zero gradient is redundant and gets 0.
        CasoEstimacion{"GradienteNulo", {2}, {{TT::TR_Mayor, 0, 0, {0}}, {TT::TR_Menor, 0, 1, {1}}}, {1}, {0, 2}}),
    [](const auto& info) { return std::string(info.param.nombre); });

class LogDeEstimacion : public ConCarpetaDeLog {
protected:
    // Builds a one-variable problem on [-10, 10], runs the estimate at x0 with the given log level
    // and returns the log bytes. problema_ keeps the problem alive after the call.
    std::string Estimar(std::vector<double> centro, const std::vector<Restriccion>& restricciones, double x0,
                        int nivel) {
        problema_ = ProblemaCuadratico(std::move(centro), -10, 10, restricciones);
        TVectR x = Vector({x0});
        EstimarMultiplicadores(*problema_, x, nivel);
        return LeerBytes(Log());
    }
    std::unique_ptr<TProblema_m01> problema_;
};

TEST_F(LogDeEstimacion, TrazaDeUnaRestriccionEnSuCotaInferior) {
    // At x = 3 with x >= 3 and multipliers still 0: f = (3 - 2)² = 1 = L, r = 3, gf = 2 and gr =
    // 1. The unit vector is negated to -1 for the lower side, and λ = 2.
    const std::string log = Estimar({2}, {{TT::TR_Mayor, 3, 0, {1}}}, 3, 1);
    EXPECT_EQ(log, "calcular_fs ............. \r\n"
                   "x: \t" + R(3) + "\r\n"
                   "f(x): \t" + R(1) + "\tL(x): \t" + R(1) + "\r\n"
                   "r(x): \t" + R(3) + "\r\n"
                   "gradientes .... \r\n"
                   "gf\t" + R(2) + "\r\n"
                   "gr_0\t" + R(1) + "\r\n"
                   "opositoras_base_versores --------\r\n"
                   "ubase_0\t" + R(-1) + "\r\n"
                   "opositoras_base_alfa --------\r\n"
                   "alfa_base_0\t" + R(1) + "\r\n"
                   "opositoras_redundantes_alfa --------\r\n"
                   "opositoras_base_lambda --------\r\n"
                   "lambdas: \t" + R(2) + "\r\n");
}

TEST_F(LogDeEstimacion, SinRestriccionesActivasLasSeccionesQuedanVacias) {
    // x = 3 is strictly inside x <= 5, so no r or gr values are written and every section is left
    // empty.
    const std::string log = Estimar({2}, {{TT::TR_Menor, 0, 5, {1}}}, 3, 1);
    EXPECT_EQ(log, "calcular_fs ............. \r\n"
                   "x: \t" + R(3) + "\r\n"
                   "f(x): \t" + R(1) + "\tL(x): \t" + R(1) + "\r\n"
                   "r(x): \r\n"
                   "gradientes .... \r\n"
                   "gf\t" + R(2) + "\r\n"
                   "opositoras_base_versores --------\r\n"
                   "opositoras_base_alfa --------\r\n"
                   "opositoras_redundantes_alfa --------\r\n"
                   "opositoras_base_lambda --------\r\n"
                   "lambdas: \r\n");
}

TEST_F(LogDeEstimacion, ConGradienteObjetivoNuloSoloLaCabecera) {
    // At x = 2 the objective's gradient is zero, so the trace stops after r(x) and no gradient
    // sections follow.
    const std::string log = Estimar({2}, {{TT::TR_Menor, 0, 2, {1}}}, 2, 1);
    EXPECT_EQ(log, "calcular_fs ............. \r\n"
                   "x: \t" + R(2) + "\r\n"
                   "f(x): \t" + R(0) + "\tL(x): \t" + R(0) + "\r\n"
                   "r(x): \t" + R(2) + "\r\n");
}

TEST_F(LogDeEstimacion, LaParalelaQuedaRedundante) {
    // At (1, 2) both constraints are active with gradients (1, 0) and (2, 0). The first enters the
    // basis, and the second is listed as redundant with alfa (2, 0) over that basis.
    problema_ = ProblemaCuadratico({2, 2}, -10, 10, {{TT::TR_Menor, 0, 1, {1, 0}}, {TT::TR_Menor, 0, 2, {2, 0}}});
    TVectR x = Vector({1, 2});
    EstimarMultiplicadores(*problema_, x, 1);
    const std::string log = LeerBytes(Log());
    EXPECT_NE(log.find("alfa_base_0\t" + R(1) + "\t" + R(0) + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("opositoras_redundantes_alfa --------\r\nalfa_red_0\t" + R(2) + "\t" + R(0) + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("lambdas: \t" + R(2) + "\r\n"), std::string::npos) << log;
}

// Level 0 writes nothing. Levels 2 and 3 append, creating the file when it is missing. Level 1
// replaces the contents, and a later level 0 leaves the file as it is.
TEST_F(LogDeEstimacion, NivelUnoReemplazaNivelDosAgregaNivelCeroNoEscribe) {
    Estimar({2}, {{TT::TR_Menor, 0, 1, {1}}}, 1, 0);
    EXPECT_FALSE(fs::exists(Log()));
    const std::string traza = Estimar({2}, {{TT::TR_Menor, 0, 1, {1}}}, 1, 2);  // created when missing
    EXPECT_EQ(Ocurrencias(traza, "calcular_fs"), 1);
    EXPECT_EQ(Estimar({2}, {{TT::TR_Menor, 0, 1, {1}}}, 1, 3), traza + traza);
    EXPECT_EQ(Estimar({2}, {{TT::TR_Menor, 0, 1, {1}}}, 1, 1), traza);
    EXPECT_EQ(Estimar({2}, {{TT::TR_Menor, 0, 1, {1}}}, 1, 0), traza);
}

// ---- Basis selection ----

TEST(SeleccionDeLaBase, EntreValoresIgualesGanaLaPrimera) {
    std::vector<TResfx> restricciones;
    // Three identical constraints whose norm and versor are then overwritten by hand, so only
    // those two fields decide each pick.
    for (int k = 0; k < 3; ++k)
        restricciones.push_back(TResfx::Create(TT::TR_Menor, 0, 0, std::make_unique<TfxLineal>(std::vector<double>{1}), 1));
    const double normas[] = {1, 3, 3};
    const double versores[] = {-1, -1, 1};
    std::vector<TResfx*> candidatas;
    for (int k = 0; k < 3; ++k) {
        restricciones[k].norma = normas[k];
        restricciones[k].versor.pv[1] = versores[k];
        candidatas.push_back(&restricciones[k]);
    }
    double valor;
    bool porProyeccion;
    // Projections on the residual (2): -2, -2, 2; the first of the two smallest.
    EXPECT_EQ(ExtraerCandidatoOpuesto(candidatas, Vector({2}), valor, porProyeccion), &restricciones[0]);
    EXPECT_TRUE(porProyeccion);
    EXPECT_EQ(valor, -2);
    // None opposes a zero residual: the first of the largest norms, with its projection.
    EXPECT_EQ(ExtraerCandidatoOpuesto(candidatas, Vector({0}), valor, porProyeccion), &restricciones[1]);
    EXPECT_FALSE(porProyeccion);
    EXPECT_EQ(valor, 0);
    // The last candidate is returned with valor set to its norm, which leaves the list empty after
    // three extractions.
    EXPECT_EQ(ExtraerMayorNorma(candidatas, valor), &restricciones[2]);
    EXPECT_EQ(valor, 3);
    EXPECT_TRUE(candidatas.empty());
}

}  // namespace
