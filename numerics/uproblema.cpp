/*
 * Solves a minimization over box bounds with constraints by two nested loops, then rebuilds the
 * constraint multipliers geometrically. DescensoProyectado lowers L, which is f plus multiplier
 * times violation over the active constraints, by projected steps along the unit gradient of L.
 * Resolver raises the multipliers along the unit vector of violations and runs a whole descent for
 * each trial, keeping only trials that raise L without letting V grow much. Both loops share one
 * adaptive step rule. Every evaluation rewrites the constraints' states, their violations and the
 * active list, so whoever reads them must know which point they describe. After the ascent,
 * EstimarMultiplicadores replaces the multipliers by solving a triangular system built by
 * orthogonalizing the active gradients that oppose the gradient of f, and can trace that work to a
 * log file.
 */
#include "numerics/uproblema.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "numerics/archivotexto.h"
#include "numerics/consola.h"
#include "numerics/errores.h"
#include "numerics/textoreal.h"
#include "numerics/xmatdefs.h"

namespace {

// Step factors of both the descent and the multiplier ascent.
constexpr double FactorCrecimiento = 3.0;
// A failed step is divided by 4.2 and a growth multiplies it by 3.0, so one failure followed by
// one growth leaves the step at 3/4.2, about 0.71 of what it was.
constexpr double FactorReduccion = 4.2;
// An outer step may raise V by this factor, unless V is already negligible.
constexpr double ToleranciaAumentoViolacion = 1.2;
// Below this, V counts as zero: any rise of V then passes the outer acceptance, and a stop counts
// as convergence.
constexpr double ViolacionDespreciable = 1e-20;
// The multiplier step stops growing here.
constexpr double PasoMultiplicadoresMaximo = 1e100;
// Returned as f, L and V when a box bound is inverted, so a caller can tell an infeasible box from
// a finite result.
constexpr double Infinito = std::numeric_limits<double>::infinity();

void ImprimirLinea(const std::string& linea) { EscribirLineaEnConsola(linea); }

void Advertir(const std::string& texto) {
    std::fputs(("Advertencia: " + texto + "\n").c_str(), stderr);
}

// A multiplier left negative by a caller: its product with the violation
// counts as 0, so L never falls because of it.
double ContribucionAlLagrangiano(const TResfx& restriccion, int indice) {
    // Example: multiplier -2 and violation 0.5 give -1, which is reported and counted as 0;
    // multiplier 3 with the same violation adds 1.5 to L.
    const double producto = restriccion.multiplicador * restriccion.violacion;
    if (!(producto < 0)) return producto;
    Advertir("multiplicador negativo (" + FormatoGeneral(restriccion.multiplicador, 15) +
             ") en la restricción " + std::to_string(indice) + "; su producto con la violación se toma como 0.");
    return 0.0;
}

// The step rule of both loops: a failure divides the step by 4.2 and asks one
// more success in a row before the next growth; enough successes multiply it
// by 3.0 and ask one fewer (never below one).
struct TPasoAdaptativo {
    // The current step length: the descent takes it along a unit direction, the ascent along the
    // unit violation vector.
    double s;
    // Growth is tested before the multiplication, so the step can end up to three times above this
    // cap.
    double maximoParaCrecer = Infinito;
    int exitos = 0;
    int umbral = 1;

    void Exito() { ++exitos; }
    // Only a failure resets exitos, so once the threshold is met every later success grows the
    // step. Trace from s = 1: a failure gives s ≈ 0.238 and threshold 2; the next success does not
    // grow it; the second gives s ≈ 0.714 and threshold 1; each further success multiplies by 3.
    void CrecerSiToca() {
        if (exitos < umbral) return;
        if (s < maximoParaCrecer) s *= FactorCrecimiento;
        umbral = std::max(umbral - 1, 1);
    }
    void Fracaso() {
        ++umbral;
        exitos = 0;
        s /= FactorReduccion;
    }
};

// v := v / |v| and true, or false when |v| is not above the zero threshold.
bool NormalizarSiNoEsNulo(TVectR& v) {
    const double norma = v.Norma2();
    // The negated test also returns false for a NaN norm and leaves v unchanged.
    if (!(norma > UmbralCero)) return false;
    v.EscalarDesde(1.0 / norma, 1);
    return true;
}

std::string LineaDeValores(const TVectR& x, const char* etiqueta, double L) {
    // One console line: L in fixed form, the label, then each coordinate of x from element 1 to n.
    std::string linea = FormatoFijo(L, 6, 8) + etiqueta;
    for (int32_t i = 1; i <= x.n; ++i) linea += ", " + FormatoFijo(x.pv[i], 6, 6);
    return linea;
}

}  // namespace

// ---------------------------------------------------------------- TProblema_m01

TProblema_m01::TProblema_m01(int m, int n, int /*sinUso*/, TFuncNombre nombreVariable,
                             TFuncNombre nombreRestriccion)
    : nombreVariable(std::move(nombreVariable)),
      nombreRestriccion(std::move(nombreRestriccion)),
      objetivo(Tfx_sumatoria::Create(0)),
      x_inf(n - 1),
      x_sup(n - 1),
      gradienteF_(n - 1),
      gradienteL_(n - 1),
      xPruebaDescenso_(n - 1),
      xPruebaMultiplicadores_(n - 1),
      xAceptado_(n - 1),
      direccionMultiplicadores_(std::max(m - 1, 0)),
      multiplicadoresPrueba_(std::max(m - 1, 0)) {
    // m and n each count one more than the constraints and the variables: m = 4 and n = 3 give
    // three constraints over two variables, and m = 1 gives none. The members above were sized
    // with max(m - 1, 0) before this check runs.
    if (m < 1) throw EErrorQuendal("TProblema_m01.Create: cantidad de restricciones negativa");
    const int32_t numVariables = n - 1;
    restricciones.reserve(static_cast<std::size_t>(m - 1));
    // Each constraint starts as a TR_Mayor with zero values and an empty sum, for the caller to
    // fill in.
    for (int k = 0; k < m - 1; ++k)
        restricciones.push_back(
            TResfx::Create(TTipoRestriccion::TR_Mayor, 0, 0, Tfx_sumatoria::Create(0), numVariables));
    // activas_ holds pointers into restricciones, so resizing restricciones after an evaluation
    // can leave them dangling.
    activas_.reserve(restricciones.size());
    // The default namers capture this and call this object's own NombreVariable and
    // NombreRestriccion.
    if (!this->nombreVariable) this->nombreVariable = [this](int i) { return NombreVariable(i); };
    if (!this->nombreRestriccion) this->nombreRestriccion = [this](int i) { return NombreRestriccion(i); };
}

std::unique_ptr<TProblema_m01> TProblema_m01::Create(int m, int n, int sinUso, TFuncNombre nombreVariable,
                                                     TFuncNombre nombreRestriccion) {
    return std::make_unique<TProblema_m01>(m, n, sinUso, std::move(nombreVariable), std::move(nombreRestriccion));
}

// Default names: variable 3 is Var_3, and constraint 3 is Res_3.
std::string TProblema_m01::NombreVariable(int i) const { return "Var_" + std::to_string(i); }
std::string TProblema_m01::NombreRestriccion(int i) const { return "Res_" + std::to_string(i); }

// Equal bounds pass. The first variable whose x_inf lies above its x_sup ends the check and leaves
// both bounds in mensaje.
bool TProblema_m01::VerificarCaja() {
    for (int32_t i = 1; i <= x_inf.n; ++i) {
        if (x_inf.pv[i] > x_sup.pv[i]) {
            mensaje = "La restricción de caja de la variable Nº: " + std::to_string(i) +
                      " vuelve el prolema infactible. " + " x_inf: " + FormatoGeneral(x_inf.pv[i], 15) +
                      " , x_sup: " + FormatoGeneral(x_sup.pv[i], 15);
            return false;
        }
    }
    return true;
}

// With bounds [0, 2], -1 becomes 0, 3 becomes 2 and 1 stays. The lower bound is tested first, so
// when the bounds are equal every value is set to them.
void TProblema_m01::ProyectarEnCaja(TVectR& x) const {
    x.ExigirElementos(x_inf.n, "TProblema_m01.ProyectarEnCaja");
    for (int32_t i = 1; i <= x_inf.n; ++i) {
        if (x.pv[i] <= x_inf.pv[i])
            x.pv[i] = x_inf.pv[i];
        else if (x.pv[i] >= x_sup.pv[i])
            x.pv[i] = x_sup.pv[i];
    }
}

// Every constraint is evaluated, so the fields read afterwards (estado, violacion, valor) describe
// x; only the ones left active enter L, V and activas. Example: f = 2 and one active constraint
// with multiplier 3 and violation 0.5 give L = 3.5 and V = 0.25.
double TProblema_m01::EvaluarLagrangiano(std::vector<TResfx*>& activas, double& f, double& L, const TVectR& x) {
    f = VerificarFinito(objetivo->f(x), "TProblema_m01: función objetivo");
    L = f;
    double V = 0.0;
    activas.clear();
    for (std::size_t k = 0; k < restricciones.size(); ++k) {
        TResfx& restriccion = restricciones[k];
        VerificarFinito(restriccion.Evaluar(x), "TProblema_m01: restricción");
        if (restriccion.estado == TRestriccionActiva::NINGUNA) continue;
        activas.push_back(&restriccion);
        L += ContribucionAlLagrangiano(restriccion, static_cast<int>(k) + 1);
        V += restriccion.violacion * restriccion.violacion;
    }
    return V;
}

// Needs activas and the constraint states from an evaluation at this same x. gL is grad f plus
// each active gradient times its multiplier, with the multiplier negated on the lower side.
void TProblema_m01::GradienteLagrangiano(const std::vector<TResfx*>& activas, TVectR& gf, TVectR& gL,
                                         const TVectR& x) {
    gf.Ceros();
    objetivo->SumarGradiente(gf, x);
    gL.Copiar(gf);
    for (TResfx* restriccion : activas) {
        restriccion->CalcularGradiente(x);
        const double multiplicador = restriccion->estado == TRestriccionActiva::INFERIOR
                                         ? -restriccion->multiplicador
                                         : restriccion->multiplicador;
        gL.SumarMultiplo(multiplicador, restriccion->gradiente);
    }
}

void TProblema_m01::PasoDescenso(const TVectR& x, double s, TVectR& xPrueba) const {
    const TVectR& direccion = gradienteL_;
    // Relies on gradienteL_ holding the unit direction set by the last DireccionDeDescenso. The
    // step is taken before projection, so a clamped coordinate moves less than s.
    for (int32_t i = 1; i <= xPrueba.n; ++i) xPrueba.pv[i] = x.pv[i] - s * direccion.pv[i];
    ProyectarEnCaja(xPrueba);
}

bool TProblema_m01::DireccionDeDescenso(const TVectR& x) {
    // Reads activas_ as the last evaluation left it, so a caller evaluates at x first; on success
    // gradienteL_ becomes the unit direction that PasoDescenso reads.
    GradienteLagrangiano(activas_, gradienteF_, gradienteL_, x);
    const double norma = VerificarFinito(gradienteL_.Norma2(), "TProblema_m01: gradiente del lagrangiano");
    // A gradient below the zero threshold is a local minimum.
    if (norma < UmbralCero) return false;
    gradienteL_.EscalarDesde(1.0 / norma, 1);
    return true;
}

// Returns V at the final x and leaves f and L for that point. chico reports that the gradient
// vanished or the step fell below sMin, as opposed to running out of iterations or being stopped
// by Informar.
double TProblema_m01::DescensoProyectado(TVectR& x, double s, double sMin, int maxIteraciones, int& iteraciones,
                                         double& L, double& f, bool& chico, bool informar) {
    iteraciones = 0;
    chico = false;
    // An inverted bound returns infinite values with x untouched and mensaje set.
    if (!VerificarCaja()) {
        L = f = Infinito;
        return Infinito;
    }
    ProyectarEnCaja(x);
    double V = EvaluarLagrangiano(activas_, f, L, x);
    // A gradient that already vanishes ends the descent before any trial.
    if (!DireccionDeDescenso(x)) {
        chico = true;
        return V;
    }

    TPasoAdaptativo paso{s};
    bool detener = false;
    // True while the constraints describe a rejected trial instead of x.
    bool restriccionesEnPrueba = false;
    // The body runs at least once, even when maxIteraciones is 0 or less; iteraciones counts trial
    // points.
    do {
        PasoDescenso(x, paso.s, xPruebaDescenso_);
        double fPrueba, LPrueba;
        // This evaluation rewrites activas_ and the state of every constraint for the trial point,
        // whether the trial is accepted or not.
        const double VPrueba = EvaluarLagrangiano(activas_, fPrueba, LPrueba, xPruebaDescenso_);
        ++iteraciones;
        // Only a strict decrease of L is accepted.
        const bool aceptado = LPrueba < L;
        // An override of Informar can stop the loop; the one shown always returns false.
        if (informar) detener = Informar(x, xPruebaDescenso_, L, LPrueba, aceptado);
        if (aceptado) {
            paso.Exito();
            x.CopiarDe(xPruebaDescenso_);
            L = LPrueba;
            f = fPrueba;
            V = VPrueba;
            restriccionesEnPrueba = false;
            // After an acceptance activas_ already describes the new x, so the direction is
            // recomputed without another evaluation.
            if (DireccionDeDescenso(x))
                paso.CrecerSiToca();
            else
                chico = true;
        } else {
            // A rejected trial keeps the old direction and tries again along it with the smaller
            // step.
            restriccionesEnPrueba = true;
            paso.Fracaso();
            if (paso.s < sMin) chico = true;
        }
    } while (!chico && iteraciones < maxIteraciones && !detener);

    // When the last trial was rejected the constraints describe that trial, so x is evaluated
    // again to make activas_, f, L and V its own.
    if (restriccionesEnPrueba) V = EvaluarLagrangiano(activas_, f, L, x);
    return V;
}

void TProblema_m01::ExigirDimensiones(const TVectR& multiplicadores, const TVectR& x) const {
    x.ExigirElementos(NumeroVariables(), "TProblema_m01.Resolver");
    multiplicadores.ExigirElementos(NumeroRestricciones(), "TProblema_m01.Resolver");
}

// Element k + 1 of the 1-based vector goes to constraint k of the 0-based list; LeerViolaciones
// uses the same mapping.
void TProblema_m01::InstalarMultiplicadores(const TVectR& multiplicadores) {
    for (std::size_t k = 0; k < restricciones.size(); ++k)
        restricciones[k].multiplicador = multiplicadores.pv[k + 1];
}

// Reads the violations left by the last evaluation, inactive constraints included.
void TProblema_m01::LeerViolaciones(TVectR& v) const {
    for (std::size_t k = 0; k < restricciones.size(); ++k) v.pv[k + 1] = restricciones[k].violacion;
}

// Returns V at the last accepted point. f, L and x describe that point, and multipliers comes back
// holding EstimarMultiplicadores's estimate.
double TProblema_m01::Resolver(TVectR& multiplicadores, TVectR& x, double pasoMultiplicadores, double tolerancia,
                               int maxIteraciones, int& iteraciones, double& f, double& L, double& V,
                               bool& convergio, bool informar) {
    convergio = false;
    iteraciones = 0;
    ExigirDimensiones(multiplicadores, x);
    if (!VerificarCaja()) {
        f = L = V = Infinito;
        return V;
    }
    ProyectarEnCaja(x);
    // A negative multiplier from the caller is raised to 0 before use.
    for (int32_t k = 1; k <= NumeroRestricciones(); ++k)
        if (multiplicadores.pv[k] < 0) multiplicadores.pv[k] = 0;
    InstalarMultiplicadores(multiplicadores);

    int iteracionesDescenso;
    bool chico;
    // The first descent runs down to a finer step floor (tolerancia / 100) than the trial descents
    // (tolerancia / 10).
    V = DescensoProyectado(x, 1.0, tolerancia / 100, maxIteraciones, iteracionesDescenso, L, f, chico, informar);
    xAceptado_.Copiar(x);

    // d: the direction of the multiplier ascent, the unit vector of the
    // violations at the last accepted point.
    TVectR& d = direccionMultiplicadores_;
    TVectR& multiplicadoresPrueba = multiplicadoresPrueba_;
    TVectR& xPrueba = xPruebaMultiplicadores_;
    LeerViolaciones(d);
    // A zero violation vector leaves nothing to ascend along, so the solve counts as converged
    // with no outer iteration.
    if (!NormalizarSiNoEsNulo(d)) {
        convergio = true;
    } else {
        TPasoAdaptativo paso{pasoMultiplicadores, PasoMultiplicadoresMaximo};
        bool detener = false;
        // Ends as converged when V is negligible, as stopped otherwise.
        const auto Terminar = [&] {
            if (V < ViolacionDespreciable)
                convergio = true;
            else
                detener = true;
        };
        do {
            for (int32_t k = 1; k <= multiplicadoresPrueba.n; ++k)
                multiplicadoresPrueba.pv[k] = std::max(multiplicadores.pv[k] + paso.s * d.pv[k], 0.0);
            InstalarMultiplicadores(multiplicadoresPrueba);
            xPrueba.Copiar(x);
            double fPrueba, LPrueba;
            bool chicoPrueba;
            // Each trial runs a whole descent from the current x, with the trial multipliers
            // installed.
            const double VPrueba = DescensoProyectado(xPrueba, 1.0, tolerancia / 10, maxIteraciones,
                                                      iteracionesDescenso, LPrueba, fPrueba, chicoPrueba, informar);
            ++iteraciones;
            // A trial counts only if its descent ended on its own (chico), raised L, and kept V
            // negligible or at most 1.2 times the accepted V. Example: with V = 0.01, a VPrueba of
            // 0.011 passes and one of 0.013 fails.
            const bool aceptado = chicoPrueba && LPrueba > L &&
                                  (VPrueba < ViolacionDespreciable || VPrueba <= ToleranciaAumentoViolacion * V);
            // The next trial starts where this one ended, accepted or not.
            x.CopiarDe(xPrueba);
            ProyectarEnCaja(x);
            if (aceptado) {
                paso.Exito();
                multiplicadores.CopiarDe(multiplicadoresPrueba);
                L = LPrueba;
                f = fPrueba;
                V = VPrueba;
                xAceptado_.Copiar(x);
                // The new direction comes from the violations at the accepted point, which the
                // descent left evaluated.
                LeerViolaciones(d);
                if (!NormalizarSiNoEsNulo(d)) Terminar();
                paso.CrecerSiToca();
            } else {
                // The accepted multipliers stay as they were; the trial ones stay installed in the
                // constraints until the next trial or the end.
                paso.Fracaso();
                // A multiplier step below tolerancia ends the ascent.
                if (paso.s < tolerancia) Terminar();
            }
        } while (!convergio && iteraciones < maxIteraciones && !detener);
    }

    // The answer is the last accepted state: its point and its multipliers.
    x.CopiarDe(xAceptado_);
    // Installs the accepted multipliers again, since the constraints may still hold those of a
    // rejected trial.
    InstalarMultiplicadores(multiplicadores);
    // Level 2 appends to the log without emptying it. The estimate zeroes every multiplier and
    // sets only those of its base, so these values replace the ascent's; when grad f is
    // negligible, all of them come back 0.
    EstimarMultiplicadores(*this, x, 2);
    for (std::size_t k = 0; k < restricciones.size(); ++k) multiplicadores.pv[k + 1] = restricciones[k].multiplicador;
    return V;
}

// Prints the current point and the trial point with their L. The acceptance flag is ignored and
// the loop is never stopped.
bool TProblema_m01::Informar(const TVectR& x, const TVectR& xPrueba, double Lx, double LxPrueba, bool /*aceptado*/) {
    ImprimirLinea(LineaDeValores(x, ", X:", Lx));
    ImprimirLinea(LineaDeValores(xPrueba, ", Xs:", LxPrueba));
    return false;
}

// ---------------------------------------------------------------- multiplier estimate

namespace {

// One folder for the whole program: FijarCarpetaLogEstimarMultiplicadores sets it and
// RutaLogEstimarMultiplicadores reads it. It stays empty until set.
std::string& CarpetaLog() {
    static std::string carpeta;
    return carpeta;
}

// A log is written in place, line by line, so that it shows how far an
// estimate went; level 1 starts it empty (a new empty file put in place).
void VaciarLog(const std::string& ruta) {
    TEscritorTexto vacio = TEscritorTexto::Crear(ruta);
    vacio.Cerrar();
}

// The trace of one estimate. A log that cannot be opened or written costs one
// warning on standard error; the estimate goes on without it.
class TRegistroMultiplicadores {
public:
    // Level 0 or less keeps no log. Level 1 empties the log and then appends; higher levels append
    // to what is already there.
    explicit TRegistroMultiplicadores(int nivel) {
        if (nivel <= 0) return;
        const std::string ruta = RutaLogEstimarMultiplicadores();
        try {
            if (nivel == 1) VaciarLog(ruta);
            escritor_.emplace(TEscritorTexto::Agregar(ruta));
        } catch (const EInOutError& error) {
            Abandonar(error);
        }
    }

    void Linea(const std::string& texto) {
        if (!escritor_) return;
        try {
            // Escribir adds no line end, so each line ends in CR LF exactly as written here.
            escritor_->Escribir(texto);
            escritor_->Escribir("\r\n");
        } catch (const EInOutError& error) {
            Abandonar(error);
        }
    }

    void Cerrar() {
        if (!escritor_) return;
        try {
            escritor_->Cerrar();
            escritor_.reset();
        } catch (const EInOutError& error) {
            Abandonar(error);
        }
    }

private:
    // After a failure the writer is dropped, so later Linea and Cerrar calls do nothing and one
    // estimate costs at most one warning.
    void Abandonar(const EInOutError& error) {
        escritor_.reset();
        Advertir(std::string(error.what()) + "; la estimación de multiplicadores sigue sin registro.");
    }

    // A writer still open when the record is destroyed closes without raising and keeps what it
    // appended.
    std::optional<TEscritorTexto> escritor_;
};

// TAB and the default real form of each of the first `cuenta` elements.
std::string ConTabuladores(const TVectR& v, int32_t cuenta) {
    std::string texto;
    // A TAB goes before each value, not between values, so a line reads as its label followed by
    // TAB-separated values.
    for (int32_t k = 1; k <= cuenta; ++k) texto += "\t" + RealATextoDefecto(v.pv[k]);
    return texto;
}

std::string ConTabuladores(const TVectR& v) { return ConTabuladores(v, v.n); }

// One line per listed constraint: the prefix, its 0-based place in the list, then the chosen
// member vector, as in gr_0 and gr_1.
void RegistrarVectores(TRegistroMultiplicadores& registro, const std::string& prefijo,
                       const std::vector<TResfx*>& lista, TVectR TResfx::*vector) {
    for (std::size_t k = 0; k < lista.size(); ++k)
        registro.Linea(prefijo + std::to_string(k) + ConTabuladores(lista[k]->*vector));
}

// u := w / |w|; norma := |w|.
void OrientarSegunGradienteConSigno(TResfx& restriccion) {
    restriccion.versor.Copiar(restriccion.gradienteConSigno);
    restriccion.norma = restriccion.versor.Normalizar();
}

// Removes from the candidates the component of each along the new base
// direction u_c (position K); those left without length, or without room in
// a full base, become redundant.
void OrtogonalizarCandidatas(std::vector<TResfx*>& candidatas, std::vector<TResfx*>& redundantes,
                             const TResfx& elegida, int32_t K, int32_t numVariables) {
    std::vector<TResfx*> quedan;
    for (TResfx* h : candidatas) {
        // One Gram-Schmidt step: t is h's component along the chosen unit vector. It is removed
        // from h's signed gradient and stored as alfa[K] for the triangular solve.
        const double t = h->gradienteConSigno.ProductoEscalar(elegida.versor);
        h->gradienteConSigno.SumarMultiplo(-t, elegida.versor);
        h->alfa.pv[K] = t;
        OrientarSegunGradienteConSigno(*h);
        // When K equals the number of variables the base spans every direction, so no candidate
        // can join it.
        if (h->norma <= UmbralCero || K == numVariables)
            redundantes.push_back(h);
        else
            quedan.push_back(h);
    }
    candidatas = std::move(quedan);
}

TResfx* Extraer(std::vector<TResfx*>& candidatas, std::size_t posicion) {
    TResfx* elegida = candidatas[posicion];
    // erase keeps the rest in order, so ties in later searches still go to the earliest candidate.
    candidatas.erase(candidatas.begin() + static_cast<std::ptrdiff_t>(posicion));
    return elegida;
}

std::size_t PosicionDeMayorNorma(const std::vector<TResfx*>& candidatas) {
    std::size_t mejor = 0;
    // The comparison is strict, so the first of equal norms wins.
    for (std::size_t k = 1; k < candidatas.size(); ++k)
        if (candidatas[k]->norma > candidatas[mejor]->norma) mejor = k;
    return mejor;
}

}  // namespace

void FijarCarpetaLogEstimarMultiplicadores(const std::string& carpeta) { CarpetaLog() = carpeta; }

std::string RutaLogEstimarMultiplicadores() {
    // Without a folder the bare file name is used, relative to the working directory.
    if (CarpetaLog().empty()) return ArchivoLogEstimarMultiplicadores;
    return (std::filesystem::path(CarpetaLog()) / ArchivoLogEstimarMultiplicadores).string();
}

TResfx* ExtraerCandidatoOpuesto(std::vector<TResfx*>& candidatas, const TVectR& residuo, double& valor,
                                bool& porProyeccion) {
    if (candidatas.empty()) throw EErrorQuendal("ExtraerCandidatoOpuesto: no hay candidatas");
    // Looks for the candidate whose unit vector has the most negative product with the residual;
    // the earliest one wins a tie.
    std::size_t masOpuesta = 0;
    double menorProducto = candidatas[0]->versor.ProductoEscalar(residuo);
    for (std::size_t k = 1; k < candidatas.size(); ++k) {
        const double producto = candidatas[k]->versor.ProductoEscalar(residuo);
        if (producto < menorProducto) {
            menorProducto = producto;
            masOpuesta = k;
        }
    }
    // Once porProyeccion is false, SeleccionarBaseOpositoras takes every later base member by
    // length alone.
    porProyeccion = menorProducto < -UmbralCero;
    if (porProyeccion) {
        valor = menorProducto;
        return Extraer(candidatas, masOpuesta);
    }
    // No candidate opposes the residual: the longest one is taken, with the
    // residual's own component along it.
    TResfx* elegida = Extraer(candidatas, PosicionDeMayorNorma(candidatas));
    // Here valor is at least -UmbralCero; the caller still subtracts it from the residual and
    // stores it in beta.
    valor = elegida->versor.ProductoEscalar(residuo);
    return elegida;
}

TResfx* ExtraerMayorNorma(std::vector<TResfx*>& candidatas, double& valor) {
    if (candidatas.empty()) throw EErrorQuendal("ExtraerMayorNorma: no hay candidatas");
    TResfx* elegida = Extraer(candidatas, PosicionDeMayorNorma(candidatas));
    // valor is the candidate's remaining length, not a component of the residual.
    valor = elegida->norma;
    return elegida;
}

// Example: grad f = (1, 0) and one active constraint with w = (-2, 0). Its unit vector (-1, 0)
// opposes grad f, and the residual loses its component -1 along it and becomes 0, so beta[1] = -1
// and alfa[1] = 2.
void SeleccionarBaseOpositoras(std::vector<TResfx*>& base, std::vector<TResfx*>& redundantes,
                               std::vector<TResfx*>& noOpositoras, TVectR& beta,
                               const std::vector<TResfx*>& activas, const TVectR& gf) {
    const int32_t numVariables = gf.n;
    beta.ExigirElementos(numVariables, "SeleccionarBaseOpositoras");
    TVectR residuo = gf;
    TVectR direccionObjetivo = gf;
    direccionObjetivo.Normalizar();
    beta.Ceros();
    base.clear();
    redundantes.clear();
    noOpositoras.clear();

    // The signed gradient w points where the constraint's side of the
    // Lagrangian grows: -grad r on the lower side, grad r otherwise.
    std::vector<TResfx*> candidatas;
    for (TResfx* c : activas) {
        c->gradienteConSigno.Copiar(c->gradiente);
        // On the lower side the gradient is negated, matching the sign GradienteLagrangiano gives
        // that multiplier.
        if (c->estado == TRestriccionActiva::INFERIOR) c->gradienteConSigno.EscalarDesde(-1.0, 1);
        OrientarSegunGradienteConSigno(*c);
        c->alfa.Ceros();
        // A zero-length gradient cannot join the base. One with a positive product with grad f
        // does not oppose it and gets no multiplier.
        if (c->norma <= UmbralCero)
            redundantes.push_back(c);
        else if (c->versor.ProductoEscalar(direccionObjetivo) <= 0)
            candidatas.push_back(c);
        else
            noOpositoras.push_back(c);
    }

    // Selection starts by projection and switches to length alone for good once no candidate
    // opposes the residual.
    bool porProyeccion = true;
    while (!candidatas.empty()) {
        TResfx* elegida;
        double valor;
        if (porProyeccion) {
            elegida = ExtraerCandidatoOpuesto(candidatas, residuo, valor, porProyeccion);
            base.push_back(elegida);
            residuo.SumarMultiplo(-valor, elegida->versor);
            beta.pv[static_cast<int32_t>(base.size())] = valor;
        } else {
            elegida = ExtraerMayorNorma(candidatas, valor);
            base.push_back(elegida);
        }
        const int32_t K = static_cast<int32_t>(base.size());
        // The member's remaining length becomes its diagonal coefficient; its norma is then
        // zeroed.
        elegida->alfa.pv[K] = elegida->norma;
        elegida->norma = 0;
        OrtogonalizarCandidatas(candidatas, redundantes, *elegida, K, numVariables);
    }
}

// Works from a fresh evaluation at the projected x, with its own list of active constraints rather
// than the problem's activas_.
void EstimarMultiplicadores(TProblema_m01& problema, TVectR& x, int nivelLog) {
    TRegistroMultiplicadores registro(nivelLog);
    const int32_t numVariables = problema.NumeroVariables();

    problema.ProyectarEnCaja(x);
    std::vector<TResfx*> activas;
    double f, L;
    problema.EvaluarLagrangiano(activas, f, L, x);
    // Every multiplier is zeroed here, so constraints outside the base end at 0; the evaluation
    // above still used the old multipliers for the logged L.
    for (TResfx& restriccion : problema.restricciones) restriccion.multiplicador = 0;

    registro.Linea("calcular_fs ............. ");
    registro.Linea("x: " + ConTabuladores(x, numVariables));
    registro.Linea("f(x): \t" + RealATextoDefecto(f) + "\tL(x): \t" + RealATextoDefecto(L));
    std::string valores = "r(x): ";
    for (const TResfx* restriccion : activas) valores += "\t" + RealATextoDefecto(restriccion->valor);
    registro.Linea(valores);

    TVectR gf(numVariables);
    problema.objetivo->SumarGradiente(gf, x);
    // The squared length of grad f is compared with the threshold; below it no constraint is
    // needed, and every multiplier stays 0.
    if (gf.SumaCuadrados() <= UmbralCero) {
        registro.Cerrar();
        return;
    }

    registro.Linea("gradientes .... ");
    registro.Linea("gf" + ConTabuladores(gf));
    // Gradients are computed at x for the active constraints only, for SeleccionarBaseOpositoras
    // to read.
    for (TResfx* restriccion : activas) restriccion->CalcularGradiente(x);
    RegistrarVectores(registro, "gr_", activas, &TResfx::gradiente);

    std::vector<TResfx*> base, redundantes, noOpositoras;
    TVectR beta(numVariables);
    SeleccionarBaseOpositoras(base, redundantes, noOpositoras, beta, activas, gf);
    registro.Linea("opositoras_base_versores --------");
    RegistrarVectores(registro, "ubase_", base, &TResfx::versor);
    registro.Linea("opositoras_base_alfa --------");
    RegistrarVectores(registro, "alfa_base_", base, &TResfx::alfa);
    registro.Linea("opositoras_redundantes_alfa --------");
    RegistrarVectores(registro, "alfa_red_", redundantes, &TResfx::alfa);

    // gf + sum of lambda_k * w_k = 0 along each base direction: an upper
    // triangular system in the alpha coefficients, solved from the last row.
    const int32_t K = static_cast<int32_t>(base.size());
    TVectR lambda(K);
    // Base member i has components alfa_i[j] along the directions j up to i, so row k reads beta_k
    // + sum over i >= k of alfa_i[k] lambda_i = 0, solved from k = K down. In the example at
    // SeleccionarBaseOpositoras, lambda_1 = -(-1) / 2 = 0.5, and (1, 0) + 0.5 (-2, 0) = 0.
    for (int32_t k = K; k >= 1; --k) {
        double suma = beta.pv[k];
        for (int32_t i = k + 1; i <= K; ++i) suma += base[i - 1]->alfa.pv[k] * lambda.pv[i];
        // The divisor is the member's length when it was chosen. That length is above UmbralCero,
        // because shorter candidates were moved to redundantes.
        lambda.pv[k] = VerificarFinito(-suma / base[k - 1]->alfa.pv[k], "EstimarMultiplicadores");
        base[k - 1]->multiplicador = lambda.pv[k];
    }
    registro.Linea("opositoras_base_lambda --------");
    registro.Linea("lambdas: " + ConTabuladores(lambda));
    registro.Cerrar();
}
