/*
 * Builds an empirical wind-farm model from a file of historical series. It reads nine series and
 * can smooth the speeds. It then filters the samples and fits, for each direction sector, an
 * S-curve of power against wind speed, plus a table of power-density bins. Create fixes the order:
 * read, smooth, filter, first fit pass, distance filter, second fit pass, then the output files.
 * The distance filter ranks samples by the first pass's curves, and MuestraLimpia then drops the
 * marked ones from the second pass. The fitted tables can be saved and reloaded as a text block,
 * and PE_CurvaS and PE_PorTramos estimate power by blending the two sectors nearest a direction.
 */
#include "models/uparques_modeloempirico.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "data/ucarpetasmodelos.h"
#include "data/useriestemporales.h"
#include "models/uauxdensidad.h"
#include "models/ucurvasaeros.h"
#include "models/uparques_modeloteorico.h"
#include "models/uproblemacurvas.h"
#include "numerics/archivotexto.h"
#include "numerics/consola.h"
#include "numerics/errores.h"
#include "numerics/formatonumeros.h"
#include "numerics/textoreal.h"
#include "numerics/uauxiliares.h"
#include "numerics/ucompletarmatriz.h"
#include "charts/ugraficador.h"

namespace {

// Speed, direction, power, temperature, pressure, humidity, set-point,
// availability and speed variance.
constexpr int32_t SeriesDelArchivo = 9;
// With 72 sectors the centres are 5° apart, and CalcularCurvasS gives each a window of (1 +
// EnsancheDelModelo) * 5 / 2 = 5° either side, so neighbouring windows overlap and a sample can
// belong to two sectors.
constexpr int32_t SectoresDelModelo = 72;
// Bin edges are spaced evenly in speed from 0 to the largest clean speed, then converted to power
// density.
constexpr int32_t TramosDelModelo = 10;
constexpr double EnsancheDelModelo = 1.0;
// A sector keeps its own S-curve only with more points than this.
constexpr int32_t PuntosParaCurvaPropia = 50;
// A fit needs more points than this.
constexpr int32_t PuntosParaAjustar = 10;
// Bins from this one on are represented by their mean power.
constexpr int32_t PrimerTramoPorMedia = 7;
// A node of the bin estimator needs this many samples.
constexpr double MuestrasParaEstimar = 10;
// AjustarCurvaSSector keeps the full fit only when it converged and its V is at most this.
// Otherwise it falls back to the simple S-curve.
constexpr double ViolacionAceptable = 1e-20;
// With c0 = log((Pc - 0.1) / 0.1) and alfa = c0 / vm, the simple curve Pc / (1 + exp(-alfa (v -
// vm))) gives Pc / (1 + (Pc - 0.1) / 0.1) = 0.1 at v = 0.
constexpr double PotenciaDeReferencia = 0.1;  // MW, where the simple S-curve starts at speed 0

// Every console message is followed by a blank line.
void EscribirConsola(const std::string& linea) {
    EscribirEnConsola(linea + "\n\n");
}

// Speed to power density at DensidadBase, and its inverse on the next line. Sector samples and bin
// edges are held as densities; charts and S-curves convert back to speed.
double DensidadDeViento(double velocidad) { return PotenciaDelViento(velocidad, DensidadBase); }
double VelocidadDeDensidad(double pd) { return VientoDePotencia(pd, DensidadBase); }

// Fractional part toward zero: Frac(2.7) = 0.7 and Frac(-0.3) = -0.3.
double Frac(double x) { return x - std::trunc(x); }

// A tab and the field, at the end of a table row.
void AgregarCampo(std::string& linea, const std::string& campo) {
    linea += '\t';
    linea += campo;
}

}  // namespace

// ---------------------------------------------------------------- free helpers

bool DentroDelSector(double a, double b, double h) {
    // Angular distance folded into 0..180. For a = 355 and b = 5, d = 350 and the distance is
    // min(350, 10) = 10, inside when h >= 10. A NaN angle makes the final comparison false, so it
    // never falls in a sector.
    double d = std::fmod(std::fabs(a - b), 360.0);
    if (d < 0) d += 360.0;
    const double distancia = std::min(d, 360.0 - d);
    return h >= distancia;
}

// Cubic Hermite on a unit parameter t. The slopes are per unit of the real axis, so h (the
// interval length) scales them. t = 0 returns y0 and t = 1 returns y1.
double HermiteCubica(double y0, double m0, double y1, double m1, double h, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1;
    const double h01 = 1 - h00;
    const double h10 = t * (1 - t) * (1 - t);
    const double h11 = t3 - t2;
    return h00 * y0 + h01 * y1 + h * (h10 * m0 + h11 * m1);
}

double InterpolarEnSector(double t, double h, double& cuenta, int32_t i, const TVectR& cuentas,
                          const TVectR& valores, const TVectR& pendientes) {
    const double q0 = cuentas.Elemento(i);
    const double q1 = cuentas.Elemento(i + 1);
    if ((t < 0.999 && q0 < MuestrasParaEstimar) || (t > 0.001 && q1 < MuestrasParaEstimar)) {
        cuenta = -1;
        return 0;
    }
    cuenta = (1 - t) * q0 + t * q1;
    return HermiteCubica(valores.Elemento(i), pendientes.Elemento(i), valores.Elemento(i + 1),
                         pendientes.Elemento(i + 1), h, t);
}

// ---------------------------------------------------------------- construction

TParque_ModeloEmpirico::~TParque_ModeloEmpirico() = default;

// The order of calls matters. FiltrarPorDistancia evaluates PE_CurvaS, so it needs the first
// pass's curves and completed sectors. The second pass refits without the samples it marked. The
// output tables are written from the second pass's parameters.
std::unique_ptr<TParque_ModeloEmpirico> TParque_ModeloEmpirico::Create(TParque_ModeloTeorico& parque,
                                                                       const std::string& archivoSeries,
                                                                       int32_t porcentajeInf, int32_t porcentajeSup,
                                                                       bool graficar) {
    std::unique_ptr<TParque_ModeloEmpirico> modelo(new TParque_ModeloEmpirico());
    modelo->parque = &parque;
    modelo->graficar = graficar;
    // Sets the series pointers, times and sample count that every later step indexes from 1 to
    // nMuestras.
    modelo->LeerSeries(archivoSeries);
    EscribirConsola("Calculando Modelo Empirico ...");
    EscribirConsola("Cantidad total de muestras en la serie historica de datos: " +
                    std::to_string(modelo->nMuestras));
    modelo->SuavizarVelocidad();
    modelo->FiltrarMuestrasDelModelo();
    modelo->CalcularCurvasS(SectoresDelModelo, TramosDelModelo, EnsancheDelModelo, 1, porcentajeInf, porcentajeSup);
    modelo->FiltrarPorDistancia();
    modelo->CalcularCurvasS(SectoresDelModelo, TramosDelModelo, EnsancheDelModelo, 2, porcentajeInf, porcentajeSup);
    modelo->GraficarMuestrasFiltradas();
    modelo->EscribirCurvasS();
    EscribirConsola("Modelo Empirico calculado con exito.");
    return modelo;
}

// Passes the nine-series requirement of the file layout to the series object, labelled for a wind
// farm.
void TParque_ModeloEmpirico::ExigirSeriesEolicas(const TSeriesDeDatos& series) {
    series.ExigirSeries(SeriesDelArchivo, "un parque eólico");
}

void TParque_ModeloEmpirico::LeerSeries(const std::string& archivoSeries) {
    series = TSeriesDeDatos::Create(archivoSeries);
    ExigirSeriesEolicas(*series);
    series->ExigirMuestras();
    // The series are taken by position: 0 speed, 1 direction, 2 power, 3 temperature, 4 pressure,
    // 5 humidity, 6 set-point, 7 availability, 8 speed variance.
    Vel = &series->Serie(0);
    nMuestras = Vel->n;
    dtInicio = series->dtPrimeraMuestra;
    periodo = PeriodoDeDiezMinutos(*series);
    // Each load starts the fit warm-start from default parameters and leaves smoothing off
    // (coefficient 0).
    ultimoAjuste = TParametrosCurvaS{};
    coefSuavizado = 0;
    Ang = &series->Serie(1);
    PE = &series->Serie(2);
    Temp = &series->Serie(3);
    Pre = &series->Serie(4);
    HumRel = &series->Serie(5);
    CGM = &series->Serie(6);
    fDisp = &series->Serie(7);
    VarVel = &series->Serie(8);
    // Serie may append missing series; the speed vector stays where it is.
    Vel = &series->Serie(0);
    tiempos = TVectR(nMuestras);
    // Sample times run from 1 to nMuestras, from the first sample's date at the ten-minute period.
    for (int32_t k = 1; k <= nMuestras; ++k) tiempos.pv[k] = FechaDeMuestra(dtInicio, periodo, k);
}

// Exponential smoothing of the speeds above -1. With the coefficient at 0 the
// speeds are left exactly as read (and a speed that is not finite cannot
// spread into the next ones).
void TParque_ModeloEmpirico::SuavizarVelocidad() {
    const double c = coefSuavizado;
    // A zero coefficient returns at once, so no sample is rewritten.
    if (c == 0) return;
    bool hayInicio = false;
    double s = 0;
    for (int32_t k = 1; k <= nMuestras; ++k) {
        const double v = Vel->pv[k];
        // NaN and speeds at or below -1 are skipped, left untouched and not carried into s.
        if (!(v > -1)) continue;
        // The first valid speed seeds s, so it comes out unchanged. With c = 0.5 and speeds 4 then
        // 6, the results are 4 and 6*0.5 + 0.5*4 = 5.
        if (!hayInicio) {
            s = v;
            hayInicio = true;
        }
        s = v * (1 - c) + c * s;
        Vel->pv[k] = s;
    }
}

void TParque_ModeloEmpirico::FiltrarMuestrasDelModelo() {
    // Fills the five filter arrays that MuestraLimpia, the statistics and the charts read.
    FiltrarMuestras(*parque, *PE, *Vel, *HumRel, *Ang, *Temp, *Pre, *CGM, *VarVel, *fDisp, Filt_Coherencia, Filt_CGM,
                    Filt_Huecos, Filtro_Distancia, Filt_Disponibilidad, true, true);
}

// The distance mark is part of this test, which is how the second fitting pass leaves out the
// samples FiltrarPorDistancia set aside.
bool TParque_ModeloEmpirico::MuestraLimpia(int32_t k) const {
    return !(Filt_Huecos[k] || Filt_Coherencia[k] || Filt_CGM[k] || Filtro_Distancia[k] || Filt_Disponibilidad[k]);
}

void TParque_ModeloEmpirico::ExigirMuestras(const char* operacion) const {
    if (!TieneMuestras())
        throw EErrorQuendal(std::string("TParque_ModeloEmpirico.") + operacion +
                            ": el modelo leído de un archivo no tiene muestras");
}

// ---------------------------------------------------------------- sectors

double TParque_ModeloEmpirico::AnguloSector(int32_t k) const {
    // Sector k is centred at (k - 1) * 360 / nSectores: with 72 sectors, k = 1 gives 0° and k = 2
    // gives 5°.
    return static_cast<double>(k - 1) / nSectores() * 360.0;
}

void TParque_ModeloEmpirico::SectoresYPesos(int32_t& s1, int32_t& s2, double& w1, double& w2, double d) const {
    ::SectoresYPesos(d, nSectores(), s1, s2, w1, w2);
}

// Collects the clean samples within semiancho of the centre into the scratch vectors pvSector,
// PE_Sector, VarVelSector and tSector. It stores power density, not speed. The vectors are sized
// for every sample and then trimmed to the number taken, which can be zero.
void TParque_ModeloEmpirico::SeleccionarMuestrasSector(double centro, double semiancho) {
    pvSector = TVectR(nMuestras);
    PE_Sector = TVectR(nMuestras);
    VarVelSector = TVectR(nMuestras);
    tSector = TVectR(nMuestras);
    int32_t tomadas = 0;
    for (int32_t k = 1; k <= nMuestras; ++k) {
        if (!MuestraLimpia(k) || !DentroDelSector(Ang->pv[k], centro, semiancho)) continue;
        ++tomadas;
        pvSector.pv[tomadas] = DensidadDeViento(Vel->pv[k]);
        PE_Sector.pv[tomadas] = PE->pv[k];
        VarVelSector.pv[tomadas] = VarVel->pv[k];
        tSector.pv[tomadas] = tiempos.pv[k];
    }
    pvSector.Redimensionar(tomadas);
    PE_Sector.Redimensionar(tomadas);
    VarVelSector.Redimensionar(tomadas);
    tSector.Redimensionar(tomadas);
}

// ---------------------------------------------------------------- fitting pass

void TParque_ModeloEmpirico::CalcularCurvasS(int32_t sectores, int32_t tramos, double ensanche, int32_t pasada,
                                             int32_t porcentajeInf, int32_t porcentajeSup) {
    ExigirMuestras("CalcularCurvasS");
    if (pasada < 2)
        EscribirConsola("Calculando primer juego de curvas S para cada Sector:");
    else
        EscribirConsola("Calculando segundo juego de curvas S para cada Sector:");
    if (!parque->curvaParque)
        throw EErrorQuendal("TParque_ModeloEmpirico.CalcularCurvasS: el parque no tiene curva equivalente");

    // For 72 sectors and ensanche 1: (1 + 1) * 5 / 2 = 5° either side of the centre.
    const double semiancho = (1 + ensanche) * (360.0 / sectores) / 2;
    double vMax = 0;
    // Only clean samples set the top speed. With none, vMax and dv stay 0 and every edge is the
    // density of speed 0.
    for (int32_t k = 1; k <= nMuestras; ++k)
        if (MuestraLimpia(k) && Vel->pv[k] > vMax) vMax = Vel->pv[k];
    const double dv = vMax / tramos;

    bordesTramos = TVectR(tramos + 1);
    // For vMax = 25 and 10 bins, the edges sit at speeds 0, 2.5, ..., 25. Because density grows
    // faster than speed, the bins widen in density as speed rises.
    for (int32_t i = 1; i <= tramos + 1; ++i) bordesTramos.pv[i] = DensidadDeViento((i - 1) * dv);
    mediosTramos = TVectR(tramos);
    // Midpoints are taken in density, not in speed.
    for (int32_t i = 1; i <= tramos; ++i) mediosTramos.pv[i] = (bordesTramos.pv[i] + bordesTramos.pv[i + 1]) / 2;

    cntTramos = TMatR(sectores, tramos);
    ordenadasTramos = TMatR(sectores, tramos);
    pendientesTramos = TMatR(sectores, tramos);
    PE_Tramos = TMatR(sectores, tramos);
    // Every pass starts from zeroed parameter vectors and bin tables, so nothing from the first
    // pass leaks into the second except ultimoAjuste.
    for (TVectR* v : {&alfa, &vm, &Pmax, &DeltaP, &alfa_varvel}) *v = TVectR(sectores);
    PrepararEstadoDeAjuste(sectores);

    std::vector<TMuestrasSector> muestrasDeGraficos;
    if (graficar) muestrasDeGraficos.resize(static_cast<std::size_t>(sectores) + 1);

    for (int32_t k = 1; k <= sectores; ++k) {
        SeleccionarMuestrasSector((k - 1) * 360.0 / sectores, semiancho);
        // Index 0 is included so the permutation lines up with the 1-based vectors. Sorting by
        // density and applying the same order to power, variance and time keeps each sample's
        // values together. AjustarTramosSector depends on this sort.
        TDAofNInt orden(static_cast<std::size_t>(pvSector.n) + 1);
        for (int32_t i = 0; i <= pvSector.n; ++i) orden[i] = i;
        pvSector.OrdenarConIndices(true, orden);
        PE_Sector.AplicarPermutacion(orden);
        VarVelSector.AplicarPermutacion(orden);
        tSector.AplicarPermutacion(orden);
        // A copy is needed because the next sector overwrites the scratch vectors before the
        // charts are drawn.
        if (graficar) muestrasDeGraficos[k] = TMuestrasSector{pvSector, PE_Sector, VarVelSector, tSector};
        AjustarCurvaSSector(k, pvSector, PE_Sector, VarVelSector, *parque->curvaParque, porcentajeInf,
                            porcentajeSup);
        AjustarTramosSector(k, pvSector, PE_Sector);
    }

    // Without a single fitted sector the completion would give every sector
    // the zero curve, and the distance filter would rank the samples by it:
    // the pass ends before anything is written.
    ExigirAlgunaCurvaSAjustada(porcentajeInf, porcentajeSup);
    // Replaces the parameters of thin or failed sectors before any curve is evaluated, here or in
    // FiltrarPorDistancia.
    CompletarSectores(fallidos_);

    if (graficar)
        for (int32_t k = 1; k <= sectores; ++k) GraficarClusterSector(k, muestrasDeGraficos[k], pasada);
}

// What a sector's fit writes besides its parameters, for every sector and
// cleared: the fit error, the points used and the failure marks.
void TParque_ModeloEmpirico::PrepararEstadoDeAjuste(int32_t sectores) {
    errc2 = TVectR(sectores);
    cntMuestras = TVectE(sectores);
    // The vector is 1-based like the sectors, so it has sectores + 1 entries with index 0 unused.
    fallidos_.assign(static_cast<std::size_t>(sectores) + 1, false);
}

// The bins of sector k over its samples sorted by power density: count, line
// and representative power of each.
void TParque_ModeloEmpirico::AjustarTramosSector(int32_t k, const TVectR& pvs, const TVectR& potencias) {
    const int32_t c = pvs.n;
    for (int32_t j = 1; j <= nTramos(); ++j) {
        double cuenta = -1, a = 0, b = 0, media = 0;
        if (c >= 2) {
            const double ultimo = static_cast<double>(c);
            // Each bin edge's fractional position in the sorted densities is rounded inward (the
            // lower edge up, the upper edge down) and clamped into 1..c. This gives the first and
            // last samples inside the bin.
            const auto primera = static_cast<int32_t>(
                std::clamp(std::ceil(pvs.IndiceInterpolado(bordesTramos.pv[j])), 1.0, ultimo));
            const auto ultima = static_cast<int32_t>(
                std::clamp(std::trunc(pvs.IndiceInterpolado(bordesTramos.pv[j + 1])), 1.0, ultimo));
            // Fewer than two samples in the bin, or fewer than two in the sector, leave cuenta -1
            // and a zero line. Estimators read the -1 as "no data".
            if (ultima > primera) {
                const int32_t m = ultima - primera + 1;
                double sx = 0, sxx = 0, sy = 0, sxy = 0;
                for (int32_t i = primera; i <= ultima; ++i) {
                    const double x = pvs.pv[i], y = potencias.pv[i];
                    sx += x;
                    sxx += x * x;
                    sy += y;
                    sxy += x * y;
                }
                cuenta = m;
                media = sy / m;
                // Samples sorted: equal ends mean one and the same density.
                bool resuelto = false;
                if (pvs.pv[primera] != pvs.pv[ultima]) {
                    // Normal equations of the least-squares line y = a + b x over the bin's
                    // samples, solved by Gauss-Jordan. The solution replaces B.
                    TMatR A(2, 2), B(2, 1);
                    A.FijarElemento(1, 1, m);
                    A.FijarElemento(1, 2, sx);
                    A.FijarElemento(2, 1, sx);
                    A.FijarElemento(2, 2, sxx);
                    B.FijarElemento(1, 1, sy);
                    B.FijarElemento(2, 1, sxy);
                    bool invertible = false;
                    int32_t exponente = 0;
                    A.EliminacionGaussJordan(B, invertible, exponente);
                    a = B.Elemento(1, 1);
                    b = B.Elemento(2, 1);
                    resuelto = invertible && std::isfinite(a) && std::isfinite(b);
                }
                // A singular or non-finite solve falls back to a flat line at the bin's mean
                // power.
                if (!resuelto) {
                    a = media;
                    b = 0;
                }
            }
        }
        cntTramos.FijarElemento(k, j, cuenta);
        ordenadasTramos.FijarElemento(k, j, a);
        pendientesTramos.FijarElemento(k, j, b);
        // Bins 1 to 6 are represented by their line at the midpoint. For example, with a = 0.2, b
        // = 0.01 and midpoint 100, the value is 1.2. From bin 7 on the mean power is used, though
        // the slope stored for those bins is still the line's.
        PE_Tramos.FijarElemento(k, j, j < PrimerTramoPorMedia ? b * mediosTramos.pv[j] + a : media);
    }
}

// Sectors with few points, or whose fit failed, take the S-curve parameters
// relaxed from their neighbours around the circle; the completed table goes
// to the plant folder.
void TParque_ModeloEmpirico::CompletarSectores(const std::vector<bool>& fallidos) {
    const int32_t nS = nSectores();
    std::array<TVectR*, 5> parametros = {&alfa, &vm, &DeltaP, &alfa_varvel, &Pmax};
    std::array<TMatR, 5> completados, conocidos;
    for (int p = 0; p < 5; ++p) {
        completados[p] = TMatR(nS, 1);
        conocidos[p] = TMatR(nS, 1);
        // Every entry starts at -1. Only sectors with a curve of their own get their real
        // parameter values.
        for (int32_t k = 1; k <= nS; ++k) conocidos[p].FijarElemento(k, 1, -1);
    }
    bool hayConocidos = false;
    // A sector keeps its own fit only with more than 50 points and no failure. This is stricter
    // than the 10 needed to fit, so a sector fitted with 30 points still has its parameters
    // replaced by the completed ones.
    auto propia = [&](int32_t k) { return cntMuestras.pv[k] > PuntosParaCurvaPropia && !fallidos[k]; };
    for (int32_t k = 1; k <= nS; ++k) {
        if (!propia(k)) continue;
        hayConocidos = true;
        for (int p = 0; p < 5; ++p) conocidos[p].FijarElemento(k, 1, parametros[p]->pv[k]);
    }
    if (!hayConocidos)
        EscribirConsola("¡ATENCION! Ningún sector tiene más de " + std::to_string(PuntosParaCurvaPropia) +
                        " puntos para su curva S: los sectores no se pueden completar.");
    // Each of the five parameters is relaxed on its own. The change and sweep counts are not used
    // here.
    for (int p = 0; p < 5; ++p) {
        double cambio = 0;
        int32_t barridos = 0;
        CompletarPorRelajacion(completados[p], conocidos[p], cambio, barridos);
    }
    // Only sectors without a curve of their own take the completed values; the others keep their
    // fits.
    for (int32_t k = 1; k <= nS; ++k) {
        if (propia(k)) continue;
        for (int p = 0; p < 5; ++p) parametros[p]->pv[k] = completados[p].Elemento(k, 1);
    }
    // Table order: alfa, vm, Pmax, DeltaP.
    EscribirCurvasCompletadas({std::move(completados[0]), std::move(completados[1]), std::move(completados[4]),
                               std::move(completados[2]), TMatR()});
}

// A sector got an S-curve of its own when its fit had more than 10 points
// and did not fail; the others carry -1 until the completion.
void TParque_ModeloEmpirico::ExigirAlgunaCurvaSAjustada(int32_t porcentajeInf, int32_t porcentajeSup) const {
    for (int32_t k = 1; k <= nSectores(); ++k)
        if (cntMuestras.pv[k] > PuntosParaAjustar && !fallidos_[k]) return;
    // The message repeats the power window and the point count that decided which samples each
    // sector could use.
    throw EErrorQuendal("No se construye el modelo empírico: ningún sector obtuvo su curva S. Ninguno tiene más de " +
                        std::to_string(PuntosParaAjustar) + " muestras con potencias entre el " +
                        std::to_string(porcentajeInf) + " % y el " + std::to_string(porcentajeSup) +
                        " % de la potencia autorizada (" + FormatoGeneral(parque->potencia_autorizada_mw, 15) +
                        " MW) y un ajuste logrado.");
}

void TParque_ModeloEmpirico::EscribirCurvasCompletadas(const std::array<TMatR, 5>& completados) const {
    // One row per sector: centre angle, then the four relaxed parameter columns.
    TEscritorTexto f = TEscritorTexto::Crear(CarpetaPlanta() + "/curvas_s_completadas_.xlt");
    f.EscribirLinea("ang\talfa_completo\tvm_completo\tPmax_completo\tDeltaP_completo");
    for (int32_t k = 1; k <= nSectores(); ++k) {
        std::string linea = RealATextoDefecto(AnguloSector(k));
        for (int p = 0; p < 4; ++p) AgregarCampo(linea, RealATextoDefecto(completados[p].Elemento(k, 1)));
        f.EscribirLinea(linea);
    }
    f.Cerrar();
}

// ---------------------------------------------------------------- sector S-curve

void TParque_ModeloEmpirico::AjustarCurvaSSector(int32_t k, const TVectR& pvs, const TVectR& potencias,
                                                 const TVectR& /*varianzas*/, const TCurvaAerogen& curvaParque,
                                                 int32_t porcentajeInf, int32_t porcentajeSup) {
    // Sector k indexes every parameter vector from 1.
    if (k < 1 || k > nSectores())
        throw EErrorQuendal("TParque_ModeloEmpirico.AjustarCurvaSSector: el sector " + std::to_string(k) +
                            " no está entre 1 y " + std::to_string(nSectores()));
    const double Pc = curvaParque.Pmax;
    const double Paut = parque->potencia_autorizada_mw;
    // The percentages apply to the authorised power: with Paut = 50 MW, 10 and 90 give a window of
    // 5 to 45 MW.
    const double Plow = porcentajeInf * Paut / 100;
    const double Phigh = porcentajeSup * Paut / 100;
    if (!(Pc > PotenciaDeReferencia))
        throw EMathError("Ajuste de curva S: la potencia máxima de la curva del parque (" + FormatoGeneral(Pc, 15) +
                         " MW) no supera " + FormatoGeneral(PotenciaDeReferencia, 15) + " MW");
    // For Pc = 50: log(49.9 / 0.1) = log(499) ≈ 6.21. This is the offset that makes the simple
    // curve pass through PotenciaDeReferencia at speed 0.
    const double c0 = std::log((Pc - PotenciaDeReferencia) / PotenciaDeReferencia);

    // P < Pc keeps Pc / P - 1 positive, so its logarithm is defined.
    auto usada = [&](double P) { return Plow <= P && P < Pc && P <= Phigh; };
    int32_t m = 0;
    for (int32_t i = 1; i <= potencias.n; ++i) m += usada(potencias.pv[i]) ? 1 : 0;
    TVectR v(m), P(m), y(m);
    for (int32_t i = 1, j = 0; i <= potencias.n; ++i) {
        const double potencia = potencias.pv[i];
        if (!usada(potencia)) continue;
        // A zero or negative power inside the window can only occur with a lower percentage of 0.
        // It throws EMathError, which the catch below turns into a failed sector rather than
        // aborting the pass.
        if (!(potencia > 0))
            throw EMathError("Ajuste de curva S: logaritmo de una potencia no positiva (" +
                             FormatoGeneral(potencia, 15) + " MW) en el sector " + std::to_string(k));
        ++j;
        v.pv[j] = VelocidadDeDensidad(pvs.pv[i]);
        P.pv[j] = potencia;
        // Linearises the simple curve. log(Pc/P - 1) = alfa*vm - alfa*v, and alfa*vm = c0, so y =
        // -alfa * v: a line through the origin whose slope is -alfa.
        y.pv[j] = std::log(Pc / potencia - 1) - c0;
    }
    // Records the points used, which ExigirAlgunaCurvaSAjustada checks against 10 and
    // CompletarSectores against 50.
    cntMuestras.pv[k] = m;

    auto marcarSinCurva = [&] {
        alfa.pv[k] = vm.pv[k] = Pmax.pv[k] = DeltaP.pv[k] = -1;
    };
    // Too few points mark the sector with -1 parameters but do not count it as failed.
    if (m <= PuntosParaAjustar) {
        marcarSinCurva();
        return;
    }
    try {
        // The parameters handed by reference to AjustarCurvaS start from the last accepted
        // sector's values, or default-constructed values for the first sector of a load.
        TParametrosCurvaS ajuste = ultimoAjuste;
        double f = 0, L = 0, V = 0;
        const bool convergio = AjustarCurvaS(v, P, Paut, ajuste.alfa, ajuste.vm, ajuste.Pmax, ajuste.DeltaP, f, L, V);
        for (double x : {ajuste.alfa, ajuste.vm, ajuste.Pmax, ajuste.DeltaP, f})
            VerificarFinito(x, "ajuste de curva S");
        ajuste.alfa_varvel = 0;
        double error = std::sqrt(f);
        // Without convergence, or with V above ViolacionAceptable, the sector gets the
        // single-slope simple curve instead.
        if (!(convergio && V <= ViolacionAceptable)) {
            EscribirConsola("Sector " + std::to_string(k) + ": Convergio = " + (convergio ? "-1" : "0") +
                            ". Frontera = " + FloatToStrF(V, FR_Numero, 6, 4) + ". Se utiliza curva S simple.");
            // Least-squares slope through the origin of y against v.
            const double sumaCuadrados = v.SumaCuadrados();
            if (!(sumaCuadrados != 0)) throw EMathError("Curva S simple: velocidades nulas");
            const double pendiente = y.ProductoEscalar(v) / sumaCuadrados;
            if (!(pendiente != 0)) throw EMathError("Curva S simple: pendiente nula");
            // From slope = -alfa: vm = -c0 / slope = c0 / alfa, and then alfa = c0 / vm recovers
            // alfa.
            ajuste.vm = VerificarFinito(-c0 / pendiente, "curva S simple");
            ajuste.alfa = VerificarFinito(c0 / ajuste.vm, "curva S simple");
            ajuste.Pmax = Pc;
            ajuste.DeltaP = 0;
            double suma = 0;
            for (int32_t i = 1; i <= m; ++i) {
                // Residual of the simple curve (DeltaP 0). The error becomes the root mean square
                // over the m points, unlike sqrt(f) for the full fit.
                const double r = Pc / (1 + std::exp(-ajuste.alfa * (v.pv[i] - ajuste.vm))) - P.pv[i];
                suma += r * r;
            }
            error = VerificarFinito(std::sqrt(suma / m), "curva S simple");
        }
        alfa.pv[k] = ajuste.alfa;
        vm.pv[k] = ajuste.vm;
        Pmax.pv[k] = ajuste.Pmax;
        DeltaP.pv[k] = ajuste.DeltaP;
        alfa_varvel.pv[k] = ajuste.alfa_varvel;
        errc2.pv[k] = error;
        // Only an accepted fit, full or simple, becomes the next sector's starting point.
        ultimoAjuste = ajuste;
    } catch (const EMathError&) {
        marcarSinCurva();
        // The mark keeps this sector out of ExigirAlgunaCurvaSAjustada and makes CompletarSectores
        // fill it in.
        fallidos_[k] = true;
    }
}

// Logistic in the speed that RaizCubicaConSigno derives from v, the variance and the sector's
// alfa_varvel, scaled by Pmax and shifted down by DeltaP.
double TParque_ModeloEmpirico::CurvaSSector(int32_t k, double v, double varianza) const {
    const double ve = RaizCubicaConSigno(v, varianza, alfa_varvel.Elemento(k));
    return Pmax.Elemento(k) / (1 + std::exp(-alfa.Elemento(k) * (ve - vm.Elemento(k)))) - DeltaP.Elemento(k);
}

// Density goes back to speed, the two sectors around the direction are each evaluated, and their
// powers are blended by the weights from SectoresYPesos.
double TParque_ModeloEmpirico::PE_CurvaS(double direccion, double pd, double varianza) const {
    int32_t s1, s2;
    double w1, w2;
    SectoresYPesos(s1, s2, w1, w2, direccion);
    const double v = VelocidadDeDensidad(pd);
    const double P1 = CurvaSSector(s1, v, varianza);
    const double P2 = CurvaSSector(s2, v, varianza);
    return w1 * P1 + w2 * P2;
}

// Solves P = Pmax / (1 + exp(-a (v - vm))) - DeltaP for v. For example, with Pmax = 50, DeltaP =
// 0, vm = 8 and P = 25, the logarithm is log(1) = 0 and v = 8.
double TParque_ModeloEmpirico::VientoCurvaSInversa(int32_t k, double P, bool& valida) const {
    valida = false;
    if (k < 1 || k > alfa.n) return 0;
    const double a = alfa.pv[k], medio = vm.pv[k], maximo = Pmax.pv[k], corrimiento = DeltaP.pv[k];
    // P + DeltaP must lie strictly between 0 and Pmax, or the logarithm is undefined. NaN inputs
    // fail these tests too, and valida stays false.
    if (!(a != 0) || !(P > -corrimiento && P < maximo - corrimiento)) return 0;
    const double v = medio - std::log(maximo / (P + corrimiento) - 1) / a;
    if (!std::isfinite(v)) return 0;
    valida = true;
    return v;
}

// ---------------------------------------------------------------- distance filter

// Ranks the valid samples by their squared error against the first pass's
// S-curves and sets aside the worst tenth (a fraction counting as one more).
void TParque_ModeloEmpirico::FiltrarPorDistancia() {
    ExigirMuestras("FiltrarPorDistancia");
    TDAofNInt validas;
    TDAofNReal errores;
    for (int32_t k = 1; k <= nMuestras; ++k) {
        // The distance mark itself is not tested, so samples already marked are ranked again; this
        // filter only adds marks.
        if (Filt_Huecos[k] || Filt_Coherencia[k] || Filt_CGM[k] || Filt_Disponibilidad[k]) continue;
        const double estimacion = PE_CurvaS(Ang->pv[k], DensidadDeViento(Vel->pv[k]), VarVel->pv[k]);
        const double diferencia = estimacion - PE->pv[k];
        double error = diferencia * diferencia;
        // NaN errors become infinite so they sort last and are always among those set aside.
        if (std::isnan(error)) error = std::numeric_limits<double>::infinity();
        validas.push_back(k);
        errores.push_back(error);
    }
    const auto v = static_cast<int32_t>(validas.size());
    TVectR ordenados = TVectR::Create_DesdeArreglo(errores);
    TDAofNInt orden(static_cast<std::size_t>(v) + 1);
    for (int32_t i = 0; i <= v; ++i) orden[i] = i;
    ordenados.OrdenarConIndices(true, orden);
    // For 25 valid samples: trunc(22.5) + 1 = 23, so positions 23 to 25 (three samples) are
    // marked. For 20 samples: positions 19 and 20. With none, the loop does not run.
    const int32_t desde = static_cast<int32_t>(std::trunc(0.9 * v)) + 1;
    int32_t marcadas = 0;
    for (int32_t posicion = desde; posicion <= v; ++posicion) {
        // orden holds 1-based positions into errores, and validas is 0-based, hence the -1.
        Filtro_Distancia[validas[orden[posicion] - 1]] = 1;
        ++marcadas;
    }
    InformarFiltro("Muestras filtradas por Distancia: ", marcadas, nMuestras);
}

// ---------------------------------------------------------------- bin estimator

double TParque_ModeloEmpirico::PE_PorTramos(double direccion, double pd, double& cuenta) const {
    // cuenta stays -1 whenever the estimate is refused. A non-finite direction or density returns
    // 0 at once.
    cuenta = -1;
    if (!std::isfinite(direccion) || !std::isfinite(pd)) return 0;
    int32_t s1, s2;
    double w1, w2;
    SectoresYPesos(s1, s2, w1, w2, direccion);
    // e is the fractional position of pd among the bin midpoints; its whole part picks the pair to
    // interpolate.
    const double e = mediosTramos.IndiceInterpolado(pd);
    const double fEntera = std::trunc(e);
    const int32_t nMedios = mediosTramos.n;
    auto estimar = [&](int32_t s, double& q) {
        const TVectR& cuentas = cntTramos.Fila(s);
        const TVectR& valores = PE_Tramos.Fila(s);
        const TVectR& pendientes = pendientesTramos.Fila(s);
        // Below the first midpoint, the first bin's slope extends its representative value, and
        // that bin's count is what gets checked.
        if (fEntera < 1) {
            q = cuentas.pv[1];
            return (pd - mediosTramos.pv[1]) * pendientes.pv[1] + valores.pv[1];
        }
        // Beyond the last midpoint, the last bin is extended the same way.
        if (fEntera >= nMedios) {
            q = cuentas.pv[nMedios];
            return (pd - mediosTramos.pv[nMedios]) * pendientes.pv[nMedios] + valores.pv[nMedios];
        }
        const auto i = static_cast<int32_t>(fEntera);
        const double h = mediosTramos.pv[i + 1] - mediosTramos.pv[i];
        // Between midpoints i and i + 1, the representative values are the nodes and the bin
        // slopes the tangents, with h in density units.
        return InterpolarEnSector(Frac(e), h, q, i, cuentas, valores, pendientes);
    };
    double q1 = -1, q2 = -1;
    const double P1 = estimar(s1, q1);
    const double P2 = estimar(s2, q2);
    // Each sector that carries more than 0.001 of the weight needs enough samples. For example,
    // with weights 0.7 and 0.3 and counts 40 and 8, the estimate is refused and 0 is returned.
    if ((w1 > 0.001 && q1 < MuestrasParaEstimar) || (w2 > 0.001 && q2 < MuestrasParaEstimar)) return 0;
    cuenta = w1 * q1 + w2 * q2;
    return w1 * P1 + w2 * P2;
}

// ---------------------------------------------------------------- model block

void TParque_ModeloEmpirico::GuardarEnTexto(TEscritorTexto& f) const {
    TFormatosInvariantes invariantes;
    // The field order here must match Create_LeerDeTexto. The header lets the reader know that
    // alfa_varvel follows DeltaP.
    f.EscribirLinea("VERSION=2");
    bordesTramos.GuardarEnTexto(f);
    cntTramos.GuardarEnTexto(f);
    ordenadasTramos.GuardarEnTexto(f);
    pendientesTramos.GuardarEnTexto(f);
    mediosTramos.GuardarEnTexto(f);
    PE_Tramos.GuardarEnTexto(f);
    alfa.GuardarEnTexto(f);
    vm.GuardarEnTexto(f);
    Pmax.GuardarEnTexto(f);
    DeltaP.GuardarEnTexto(f);
    alfa_varvel.GuardarEnTexto(f);
}

namespace {

constexpr std::string_view MarcaVersion = "VERSION=";

// The block's first line: "VERSION=" and the version, or (version 1) the
// edge count. Returns the version; cuentaBordes gets the count of version 1.
int32_t LeerCabeceraBloque(TLectorTexto& f, int32_t& cuentaBordes) {
    std::string linea = f.LeerLinea();
    // The header's position is kept so that a bad number is reported against this line.
    const int lineaLeida = f.Linea() - 1;
    try {
        const std::size_t posicion = linea.find(MarcaVersion);
        if (posicion != std::string::npos) {
            linea.erase(posicion, MarcaVersion.size());
            cuentaBordes = -1;
            // "VERSION=2" with the marker erased leaves "2".
            return TextoAEntero(linea);
        }
        std::string_view resto = linea;
        // A line without the marker starts with the edge count, which is passed to the edge
        // reader.
        cuentaBordes = SiguienteEntero(resto);
        return 1;
    } catch (const EConvertError& error) {
        throw EInOutError(error.what(), f.Nombre(), lineaLeida);
    }
}

void ExigirForma(bool valida, const std::string& que, const TLectorTexto& f) {
    if (!valida) f.Fallar("Bloque del modelo empírico: " + que + " de tamaño inesperado");
}

}  // namespace

std::unique_ptr<TParque_ModeloEmpirico> TParque_ModeloEmpirico::Create_LeerDeTexto(TLectorTexto& f,
                                                                                   TParque_ModeloTeorico& parque) {
    std::unique_ptr<TParque_ModeloEmpirico> modelo(new TParque_ModeloEmpirico());
    modelo->parque = &parque;
    modelo->graficar = false;
    TFormatosInvariantes invariantes;
    int32_t cuentaBordes = -1;
    const int32_t version = LeerCabeceraBloque(f, cuentaBordes);
    // For versioned blocks cuentaBordes is -1; otherwise it is the count from the header line.
    modelo->bordesTramos = TVectR::Create_LeerDeTexto(f, cuentaBordes);
    modelo->cntTramos = TMatR::Create_LeerDeTexto(f);
    modelo->ordenadasTramos = TMatR::Create_LeerDeTexto(f);
    modelo->pendientesTramos = TMatR::Create_LeerDeTexto(f);
    modelo->mediosTramos = TVectR::Create_LeerDeTexto(f);
    modelo->PE_Tramos = TMatR::Create_LeerDeTexto(f);
    modelo->alfa = TVectR::Create_LeerDeTexto(f);
    modelo->vm = TVectR::Create_LeerDeTexto(f);
    modelo->Pmax = TVectR::Create_LeerDeTexto(f);
    modelo->DeltaP = TVectR::Create_LeerDeTexto(f);
    // Blocks below version 2 have no alfa_varvel and get a zero vector as long as Pmax.
    if (version >= 2)
        modelo->alfa_varvel = TVectR::Create_LeerDeTexto(f);
    else
        modelo->alfa_varvel = TVectR(modelo->Pmax.n);

    // Every estimate indexes these tables by sector and bin.
    const int32_t nS = modelo->cntTramos.nf;
    // The bin count follows from the edges: 11 edges give 10 bins.
    const int32_t nT = modelo->bordesTramos.n - 1;
    // The sector and bin counts from the count table and the edges must match every other table,
    // or the load fails through Fallar.
    ExigirForma(nS >= 1 && nT >= 1, "la tabla de cuentas o los bordes", f);
    for (const TMatR* tabla : {&modelo->cntTramos, &modelo->ordenadasTramos, &modelo->pendientesTramos,
                               &modelo->PE_Tramos})
        ExigirForma(tabla->nf == nS && tabla->nc == nT, "una tabla de tramos", f);
    ExigirForma(modelo->mediosTramos.n == nT, "los medios de los tramos", f);
    for (const TVectR* v : {&modelo->alfa, &modelo->vm, &modelo->Pmax, &modelo->DeltaP, &modelo->alfa_varvel})
        ExigirForma(v->n == nS, "un vector de parámetros de curvas S", f);
    // Not stored: a sector fitted later on this model finds them at zero.
    modelo->PrepararEstadoDeAjuste(nS);
    return modelo;
}

// ---------------------------------------------------------------- statistics

bool TParque_ModeloEmpirico::Estadisticas(TEstadisticasModeloEmpirico& resultado) const {
    // A model read from a file has no samples, so there are no statistics.
    if (!TieneMuestras()) return false;
    TDAofNReal velocidades, direcciones;
    std::array<TRangoSerie, 7> rangos;
    const std::array<const TVectR*, 7> seriesDeRango = {Pre, PE, Vel, HumRel, fDisp, Temp, CGM};
    bool hayValidas = false;
    for (int32_t k = 1; k <= nMuestras; ++k) {
        // Samples marked by gaps, coherence, availability or distance are skipped.
        if (Filt_Huecos[k] || Filt_Coherencia[k] || Filt_Disponibilidad[k] || Filtro_Distancia[k]) continue;
        // Only speeds above 0.001 feed the Weibull fit; directions of every kept sample go in.
        if (Vel->pv[k] > 0.001) velocidades.push_back(Vel->pv[k]);
        direcciones.push_back(Ang->pv[k]);
        for (std::size_t s = 0; s < rangos.size(); ++s) {
            const double x = seriesDeRango[s]->pv[k];
            // The first kept sample seeds both the minimum and the maximum of each range.
            if (!hayValidas || x < rangos[s].minimo) rangos[s].minimo = x;
            if (!hayValidas || x > rangos[s].maximo) rangos[s].maximo = x;
        }
        hayValidas = true;
    }
    // The Weibull fit needs at least two positive speeds that are not all equal; otherwise false
    // is returned.
    if (!hayValidas || velocidades.size() < 2) return false;
    TVectR muestrasVelocidad = TVectR::Create_DesdeArreglo(velocidades);
    muestrasVelocidad.Ordenar(true);
    if (muestrasVelocidad.pv[1] == muestrasVelocidad.pv[muestrasVelocidad.n]) return false;
    resultado.distribucionVelocidad = Tf_ddp_Weibull::Create_vmuetras(muestrasVelocidad, nullptr, 1);
    resultado.distribucionDireccion =
        Tf_ddp_VectDeMuestras::Create(TVectR::Create_DesdeArreglo(direcciones), nullptr, 1);
    // The indices follow the order of seriesDeRango.
    resultado.presion = rangos[0];
    resultado.potencia = rangos[1];
    resultado.velocidad = rangos[2];
    resultado.humedad = rangos[3];
    resultado.disponibilidad = rangos[4];
    resultado.temperatura = rangos[5];
    resultado.consigna = rangos[6];
    return true;
}

double TParque_ModeloEmpirico::FrecuenciaDireccion(double direccion) const {
    // Sums the positive bin counts, truncated, of the two sectors around the direction, blends
    // them by weight and divides by the total over all sectors. For example, with counts 40 and
    // 60, weights 0.5 each and a total of 1000, the result is 0.05. Bins marked -1 add nothing.
    if (cntTramos.nf < 1) return 0;
    int32_t s1, s2;
    double w1, w2;
    SectoresYPesos(s1, s2, w1, w2, direccion);
    auto muestrasDeSector = [&](int32_t s) {
        double suma = 0;
        for (int32_t j = 1; j <= cntTramos.nc; ++j) {
            const double c = cntTramos.Elemento(s, j);
            if (c > 0) suma += std::trunc(c);
        }
        return suma;
    };
    double total = 0;
    for (int32_t s = 1; s <= cntTramos.nf; ++s) total += muestrasDeSector(s);
    if (!(total > 0)) return 0;
    return (w1 * muestrasDeSector(s1) + w2 * muestrasDeSector(s2)) / total;
}

// ---------------------------------------------------------------- tables

std::string TParque_ModeloEmpirico::CarpetaPlanta() const { return CarpetaCentral(parque->nid); }

void TParque_ModeloEmpirico::EscribirCurvasS() const {
    const TCurvaAerogen* curva = parque->curvaParque.get();
    // MT_alfa and MT_vm repeat the plant curve's k and vCentro in every row, or 0 when the plant
    // has no curve.
    const double k = curva ? curva->k : 0, vCentro = curva ? curva->vCentro : 0;
    TEscritorTexto f = TEscritorTexto::Crear(CarpetaPlanta() + "/curvas_s_.xlt");
    f.EscribirLinea("ang\talfa\tvm\talfa_varvel\terrc2\tcntMuestras\tMT_alfa\tMT_vm");
    for (int32_t s = 1; s <= nSectores(); ++s) {
        std::string linea = RealATextoDefecto(AnguloSector(s));
        for (const TVectR* v : {&alfa, &vm, &alfa_varvel, &errc2}) AgregarCampo(linea, RealATextoDefecto(v->Elemento(s)));
        AgregarCampo(linea, std::to_string(cntMuestras.Elemento(s)));
        AgregarCampo(linea, RealATextoDefecto(k));
        AgregarCampo(linea, RealATextoDefecto(vCentro));
        f.EscribirLinea(linea);
    }
    f.Cerrar();
}

void TParque_ModeloEmpirico::GraficarMuestrasFiltradas() const {
    // The filtered-series table is always written; the charts only when graficar is set.
    ExigirMuestras("GraficarMuestrasFiltradas");
    EscribirSeriesFiltradas();
    if (graficar) GraficarPlanos();
}

void TParque_ModeloEmpirico::EscribirSeriesFiltradas() const {
    TEscritorTexto f = TEscritorTexto::Crear(CarpetaPlanta() + "/series_filtradas.xlt");
    f.EscribirLinea(
        "dt\tVel[m/s]\tAng[°]\tPE[MW]\tTemp[°C]\tPre[hPA]\tHumRel[%]\tCGM[MW]\tfDisp[p.u.]\tVarVel[(m/s)^2]\t"
        "Filt_Huecos\tFilt_Coherencia\tFilt_Disponibilidad\tFilt_CGM\tFiltro_Distancia");
    const std::array<const TVectR*, 9> valores = {Vel, Ang, PE, Temp, Pre, HumRel, CGM, fDisp, VarVel};
    const std::array<const TDAOfBoolean*, 5> filtros = {&Filt_Huecos, &Filt_Coherencia, &Filt_Disponibilidad,
                                                        &Filt_CGM, &Filtro_Distancia};
    std::string linea;
    // Each number takes AnchoRealDefecto characters in the row, so the columns line up.
    char real[AnchoRealDefecto];
    for (int32_t k = 1; k <= nMuestras; ++k) {
        linea = DateTimeToStr(tiempos.pv[k]);
        for (const TVectR* serie : valores) {
            RealATextoDefectoEn(serie->pv[k], real);
            linea += '\t';
            linea.append(real, AnchoRealDefecto);
        }
        for (const TDAOfBoolean* filtro : filtros) {
            linea += '\t';
            // Each filter is written as 0 or 1 after the nine values, in the header's order.
            linea += (*filtro)[k] ? '1' : '0';
        }
        f.EscribirLinea(linea);
    }
    f.Cerrar();
}

// ---------------------------------------------------------------- charts

namespace {

// Width, height and JPEG quality shared by every chart saved here.
constexpr int AnchoGrafico = 2100, AltoGrafico = 1000, CalidadGrafico = 100;

std::unique_ptr<TGrafico> NuevoGrafico(const std::string& titulo, const char* tituloX, const char* tituloY) {
    auto grafico = TGrafico::Create("gfiltrados_pv", "", TSG_LineaConMarcadores, 0);
    grafico->Titulo = titulo;
    grafico->EjeX->Titulo = tituloX;
    grafico->EjeY->Titulo = tituloY;
    return grafico;
}

// Converts densities back to speeds for the X axis.
TDAofNReal Velocidades(const TDAofNReal& densidades) {
    TDAofNReal v(densidades.size());
    for (std::size_t i = 0; i < densidades.size(); ++i) v[i] = VelocidadDeDensidad(densidades[i]);
    return v;
}

}  // namespace

void TParque_ModeloEmpirico::GraficarPlanos() const {
    const double Paut = parque->potencia_autorizada_mw;
    // The smoothing coefficient names the files: 0.25 gives "25.jpg".
    const std::string sufijo = std::to_string(static_cast<int64_t>(std::trunc(100 * coefSuavizado))) + ".jpg";
    const TDAofNReal todas = SeleccionarMuestras({}, *Vel, false, {});
    auto marcadas = [&](const TDAOfBoolean& filtro, const TVectR& serie) {
        return SeleccionarMuestras({&filtro}, serie, true, Filt_Huecos);
    };
    struct TGrupo {
        const TDAOfBoolean* filtro;
        TAspectoSerie aspecto;
    };
    const std::array<TGrupo, 4> grupos = {TGrupo{&Filt_Coherencia, {clFucsia, 4, 2}},
                                          TGrupo{&Filt_CGM, {clRojo, 4, 2}},
                                          TGrupo{&Filt_Disponibilidad, {clAzul, 4, 2}},
                                          TGrupo{&Filtro_Distancia, {clNegro, 4, 2}}};

    auto pv = NuevoGrafico("Muestras y filtrados (plano PE-Velocidad)", "Velocidad de viento [m/s]",
                           "Potencia eléctrica [MW]");
    pv->EjeX->FijarMinimo(0);
    pv->EjeX->FijarMaximo(25);
    pv->EjeY->FijarMinimo(0);
    // Rounds the authorised power up to the next multiple of 10 above it: 47 gives 50 and 50 gives
    // 60.
    pv->EjeY->FijarMaximo((std::trunc(Paut / 10) + 1) * 10);
    AgregarPar(*pv, "vel", todas, "PE", SeleccionarMuestras({}, *PE, false, {}), {clVerde, 2, 1});
    const std::array<std::array<const char*, 2>, 4> nombresPV = {
        {{"vel_filtrados_por_coherencia", "PE_filtrados_por_Coherencia"},
         {"vel_filtrados_por_cgm", "PE_filtrados_por_cgm"},
         {"vel_filtrados_por_disp", "PE_filtrados_por_disp"},
         {"vel_filtrados_por_dist", "PE_filtrados_por_dist"}}};
    // Each filter group is drawn over all samples in its own colour, as speed against power.
    for (std::size_t g = 0; g < grupos.size(); ++g)
        AgregarPar(*pv, nombresPV[g][0], marcadas(*grupos[g].filtro, *Vel), nombresPV[g][1],
                   marcadas(*grupos[g].filtro, *PE), grupos[g].aspecto);
    pv->GuardarJPG(CarpetaPlanta() + "/muestras_filtrados_plano_pe_vel_" + sufijo, AnchoGrafico, AltoGrafico,
                   CalidadGrafico);

    auto dv = NuevoGrafico("Muestras y filtrados (plano Dir-Velocidad)", "Velocidad de viento [m/s]",
                           "Dirección [°]");
    dv->EjeX->FijarMinimo(0);
    dv->EjeX->FijarMaximo(25);
    dv->EjeY->FijarMinimo(0);
    dv->EjeY->FijarMaximo(360);
    AgregarPar(*dv, "vel", todas, "Dir", SeleccionarMuestras({}, *Ang, false, {}), {clVerde, 2, 1});
    const std::array<std::array<const char*, 2>, 4> nombresDV = {
        {{"vel_filtrados_por_coherencia_", "Dir_filtrados_por_Coherencia"},
         {"vel_filtrados_por_cgm", "Dir_filtrados_por_cgm"},
         {"vel_filtrados_por_disponibilidad", "Dir_filtrados_por_disponibilidad"},
         {"vel_filtrados_por_distancia", "Dir_filtrados_por_distancia"}}};
    // The same groups are drawn as speed against direction.
    for (std::size_t g = 0; g < grupos.size(); ++g)
        AgregarPar(*dv, nombresDV[g][0], marcadas(*grupos[g].filtro, *Vel), nombresDV[g][1],
                   marcadas(*grupos[g].filtro, *Ang), grupos[g].aspecto);
    dv->GuardarJPG(CarpetaPlanta() + "/muestras_filtrados_plano_dir_vel_" + sufijo, AnchoGrafico, AltoGrafico,
                   CalidadGrafico);
}

void TParque_ModeloEmpirico::GraficarClusterSector(int32_t k, const TMuestrasSector& muestras, int32_t pasada) const {
    const double centro = AnguloSector(k);
    // Same rounding as the other charts, over the larger of nominal and authorised power.
    const double yMaximo =
        std::trunc(std::max(parque->potencia_nominal, parque->potencia_autorizada_mw) / 10 + 1) * 10;
    auto grafico = NuevoGrafico("Muestras cluster ang: " +
                                    FormatoFijo(centro, 1, 0, AjustesFormato().DecimalSeparator) + "°",
                                "Velocidad de viento [m/s]", "Potencia eléctrica [MW]");
    grafico->EjeX->FijarMaximo(30);
    grafico->EjeY->FijarMinimo(0);
    grafico->EjeY->FijarMaximo(yMaximo);

    // Daytime (7:00 to 20:00) and night samples.
    TDAofNReal vDia, pDia, vNoche, pNoche;
    for (int32_t i = 1; i <= muestras.pv.n; ++i) {
        const int hora = DecodeDateTime(muestras.tiempo.pv[i]).hora;
        const bool deDia = hora >= 7 && hora < 20;
        (deDia ? vDia : vNoche).push_back(VelocidadDeDensidad(muestras.pv.pv[i]));
        (deDia ? pDia : pNoche).push_back(muestras.potencia.pv[i]);
    }
    AgregarPar(*grafico, "7a19hs", std::move(vDia), "PE_muestras_7a19hs", std::move(pDia), {clAzul, 2, 1});
    AgregarPar(*grafico, "20a6hs", std::move(vNoche), "PE_muestras_20a6hs", std::move(pNoche), {clNegro, 2, 1});

    // Skips element 0 of the 1-based vector.
    TDAofNReal medios(mediosTramos.pv.begin() + 1, mediosTramos.pv.end());
    TDAofNReal curvaEnMedios;
    for (double pd : medios) curvaEnMedios.push_back(PE_CurvaS(centro, pd, 0));
    AgregarPar(*grafico, "vMedio", Velocidades(medios), "F0_s", std::move(curvaEnMedios), {clRojo, 6, 2});

    TDAofNReal puntos, curva;
    // Ten points per bin, at 0, 0.1, ..., 0.9 of its width, trace the blended S-curve at the
    // sector's centre. The last edge itself is not drawn.
    for (int32_t i = 1; i <= nTramos(); ++i)
        for (int t = 1; t <= 10; ++t) {
            const double pd = bordesTramos.pv[i] + ((t - 1) / 10.0) * (bordesTramos.pv[i + 1] - bordesTramos.pv[i]);
            puntos.push_back(pd);
            curva.push_back(PE_CurvaS(centro, pd, 0));
        }
    AgregarPar(*grafico, "v_Hermit", Velocidades(puntos), "PE_Curva_s", std::move(curva), {clRojo, 0, 1, true});

    const TVectR& cuentas = cntTramos.Fila(k);
    // The bin counts, including -1 for empty bins, are drawn as a series against the midpoint
    // speeds.
    AgregarPar(*grafico, "vMedio", Velocidades(medios), "Peso", TDAofNReal(cuentas.pv.begin() + 1, cuentas.pv.end()),
               {clFucsia, 3, 1, false, true});
    const TVectR& representativas = PE_Tramos.Fila(k);
    AgregarPar(*grafico, "vMedio", Velocidades(medios), "F0",
               TDAofNReal(representativas.pv.begin() + 1, representativas.pv.end()), {clRojo, 3, 2});

    // A very thin box at each edge's speed draws the bin boundaries as vertical lines.
    for (int32_t i = 1; i <= bordesTramos.n; ++i) {
        const double v = VelocidadDeDensidad(bordesTramos.pv[i]);
        grafico->AgregarCaja(TCajaGraficoXY::Create(v, 0, v + 0.000005, yMaximo, ""));
    }
    // The file is named by the centre times 100 and the pass: a centre of 12.5° in the second pass
    // gives "1250_2.jpg".
    grafico->GuardarJPG(CarpetaPlanta() + "/" + std::to_string(static_cast<int64_t>(std::trunc(100 * centro))) + "_" +
                            std::to_string(pasada) + ".jpg",
                        AnchoGrafico, AltoGrafico, CalidadGrafico);
}
