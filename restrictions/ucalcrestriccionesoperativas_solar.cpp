// The solar window simulation: the plant's series read and filtered once,
// its sample tests and the simulation of one restriction window with the
// plant's model and a daylight test at its site.
#include "restrictions/ucalcrestriccionesoperativas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "data/unidades.h"
#include "models/uGranjaSolar.h"
#include "numerics/archivotexto.h"
#include "numerics/consola.h"
#include "restrictions/ucalcrestriccionesoperativas_interno.h"

using namespace restricciones_interno;

namespace {

// The fixed site of the daylight test.
constexpr double LatitudSitio = -31.8, LongitudSitio = -57.6, ZonaHorariaSitio = -3;
constexpr double UmbralDia = 0.01;  // kW/m2 of extraterrestrial irradiance

// Sample tests of the solar window simulation.
class TPruebasSolares {
public:
    // Keeps references to the model and the filtered series, so both must outlive the tests; Pa_
    // holds the model's authorised power, which the power thresholds below scale.
    TPruebasSolares(const TGeneradorSolar& modelo, const TSerieSolarFiltrada& serie)
        : modelo_(modelo), s_(serie), Pa_(modelo.potencia_autorizada_mw) {}

    // A sample is excluded when the gap or coherence filters mark it; the two flag arrays are read
    // here and nothing else.
    bool Excluida(int32_t i) const { return MuestraExcluida(s_.Filt_Huecos, s_.Filt_Coherencia, i); }
    bool ConsignaSinEfecto(int32_t i) const {
        return restricciones_interno::ConsignaSinEfecto(s_.Filt_CGM[i] != 0, s_.PE.pv[i], s_.CGM.pv[i]);
    }
    // A usable sample must not be excluded, must have a setpoint with no effect, must carry no
    // distance mark and must measure above a tenth of Pa; for example, with Pa = 50 MW it needs
    // more than 5 MW.
    bool Utilizable(int32_t i) const {
        return !Excluida(i) && ConsignaSinEfecto(i) && s_.PE.pv[i] > 0.1 * Pa_ && !modelo_.MarcaDeDistancia(i);
    }
    // Does not test exclusion, which the simulation loop checks before calling it, and asks for
    // more power than Utilizable: above a fifth of Pa, so 10 MW when Pa = 50 MW.
    bool SeEmpuja(int32_t i) const {
        return ConsignaSinEfecto(i) && s_.PE.pv[i] > 0.2 * Pa_ && !modelo_.MarcaDeDistancia(i);
    }
    // Uses only the sample's irradiance and temperature; the measured power plays no part in it.
    double PotenciaModelo(int32_t i) const { return modelo_.Potencia(s_.Rad.pv[i], s_.Temp.pv[i]); }

    // The ratio of measured to modelled power over the first u usable
    // samples from `desde` walking in direction `paso` (+1 after the window,
    // -1 before it); 1 when there is none. Only the series' samples count.
    double FactorVecino(int32_t desde, int32_t paso, int32_t u) const {
        const auto utilizable = [this](int32_t i) { return Utilizable(i); };
        return FactorJuntoAVentana(
            MuestrasJuntoAVentana(desde, paso, u, s_.n, utilizable), [this](int32_t i) { return s_.PE.pv[i]; },
            [this](int32_t i) { return PotenciaModelo(i); });
    }

    // Where the main pass starts: far enough before iS to fill the rings
    // with u usable samples, or sample 1.
    int32_t InicioPrecalentamiento(int32_t iS, int32_t u) const {
        return InicioCalentamiento(iS, s_.n, u, [this](int32_t i) { return Utilizable(i); });
    }

private:
    const TGeneradorSolar& modelo_;
    const TSerieSolarFiltrada& s_;
    double Pa_;
};

// Uses the fixed site's coordinates, so the daylight test is the same whatever plant is simulated.
bool EsDeDiaEnElSitio(TDateTime t) {
    return IrradianciaExtraterrestre(t, LatitudSitio, LongitudSitio, ZonaHorariaSitio) > UmbralDia;
}

}  // namespace

// Clones columns 0 to 4, because the series object they come from is released when this call
// returns; only the filtered flags and these clones are kept in s.
TSerieSolarFiltrada TSerieSolarFiltrada::Leer(const TGeneradorSolar& modelo, const std::string& archivoSeries) {
    const std::unique_ptr<TSeriesDeDatos> series = TSeriesDeDatos::Create(archivoSeries);
    TGeneradorSolar::ExigirSeriesSolares(*series);
    TSerieSolarFiltrada s;
    s.dt = PeriodoDeDiezMinutos(*series);
    s.PE = series->Serie(0).Clonar();
    s.fDisp = series->Serie(1).Clonar();
    s.Temp = series->Serie(2).Clonar();
    s.Rad = series->Serie(3).Clonar();
    s.CGM = series->Serie(4).Clonar();
    s.t1 = series->dtPrimeraMuestra;
    s.n = s.PE.n;
    TVectR PE_corregida = s.PE.Clonar();
    TDAOfBoolean disponibilidad, distancia, total;
    int32_t validas = 0;
    // Besides the three flag arrays kept in s, the corrected power, the availability, distance and
    // total flags and the valid count are produced but go unused once the call returns.
    modelo.FiltrarMuestras(s.PE, s.Rad, s.Temp, s.CGM, s.fDisp, PE_corregida, s.Filt_CGM, s.Filt_Coherencia,
                           disponibilidad, s.Filt_Huecos, distancia, total, validas);
    return s;
}

void SimularVentanaSolar(const TGeneradorSolar& modelo, const std::string& archivoSeries,
                         const std::string& carpeta, TDateTime fechaIni, TDateTime fechaFin,
                         TDateTime inicioVentana, TDateTime finVentana, double factorKOLM,
                         TDAofRecsEnergiaPorFecha& registros, int32_t u, TExcelFile* informe) {
    // Checked before the file is read, so a bad ring length fails without the work of reading and
    // filtering the series.
    ExigirLargoAnillo(u);
    const TSerieSolarFiltrada serie = TSerieSolarFiltrada::Leer(modelo, archivoSeries);
    SimularVentanaSolar(modelo, serie, carpeta, fechaIni, fechaFin, inicioVentana, finVentana, factorKOLM, registros,
                        u, informe);
}

void SimularVentanaSolar(const TGeneradorSolar& modelo, const TSerieSolarFiltrada& s, const std::string& carpeta,
                         TDateTime fechaIni, TDateTime fechaFin, TDateTime inicioVentana, TDateTime finVentana,
                         double factorKOLM, TDAofRecsEnergiaPorFecha& registros, int32_t u, TExcelFile* informe) {
    ExigirLargoAnillo(u);
    // With no samples, no file is written and no records are added.
    if (s.n < 1) return;
    const double Pa = modelo.potencia_autorizada_mw;
    const TPruebasSolares pruebas(modelo, s);

    // The requested span is clipped to the series: a start before t1 becomes t1, and an end past
    // the last sample becomes sample n's time.
    const TDateTime inicio = std::max(fechaIni, s.t1);
    const TDateTime fin = std::min(fechaFin, FechaDeMuestra(s.t1, s.dt, s.n));
    const int32_t iS = MuestraDeFecha(s.t1, s.dt, inicio);
    // The cap at n keeps the loop inside the arrays even when fin's sample would fall past the
    // last one.
    const int32_t iE = std::min(MuestraDeFecha(s.t1, s.dt, fin), s.n);
    TAjusteVentana ajuste;
    ajuste.iA = MuestraDeFecha(s.t1, s.dt, inicioVentana);
    ajuste.iB = MuestraDeFecha(s.t1, s.dt, finVentana);
    ajuste.fpost = pruebas.FactorVecino(ajuste.iB + 1, +1, u);
    // The backward walk for fpre starts no later than sample n, so a window that runs past the
    // series still begins on real data.
    ajuste.fpre = pruebas.FactorVecino(std::min(ajuste.iA - 1, s.n), -1, u);
    // The pass may begin before iS so that the rings already hold u pairs when output starts; the
    // max with 1 below keeps it on the first sample or later.
    const int32_t i0 = pruebas.InicioPrecalentamiento(iS, u);

    TEscritorTexto f = TEscritorTexto::Crear(RutaLocal(RutaResultadosMC(carpeta, modelo.nid, inicio, fin, u)));
    // Every row starts with its line end, so the header stands alone.
    f.Escribir("dt\tRad[W/m2]\tTemp[ºC]\tP_MW_Dato[MW]\tCGM_Dato[MW]\tf_disp[p.u.]\tP_MW_sinAjCP\tP_MW_conAjCP\t"
               "pRed_conAjCP[MW]");
    TAnilloRazon anillos(u);
    TColumnasInforme filasInforme({"dt", "Rad[W/m2]", "Temp[grC]", "P_MW_Dato[MW]", "CGM_Dato[MW]", "f_Disp[%]",
                                   "P_MS_SinAj[MW]", "P_MS_ConAj[MW]", "pRed_conAjCP[MW]"});
    double totalVentana = 0;
    for (int32_t i = std::max(i0, 1); i <= iE; ++i) {
        const TDateTime t = FechaDeMuestra(s.t1, s.dt, i);
        const double P = s.PE.pv[i], CGM = s.CGM.pv[i], R = s.Rad.pv[i], T = s.Temp.pv[i];
        double Pm = SinValor;
        double razon = 1;
        if (!pruebas.Excluida(i)) {
            Pm = pruebas.PotenciaModelo(i);
            // The ratio is read before this sample is pushed, so a sample never scales its own
            // model power.
            razon = anillos.Razon();
            if (pruebas.SeEmpuja(i)) anillos.Empujar(P, Pm);
        }
        if (i < iS) continue;  // warm-up: it only feeds the rings

        EscribirEnConsola("\rSimulando fecha: " + DateTimeToStr(t));
        const double factor = ajuste.Contiene(i) ? ajuste.Factor(i) : razon;
        // SinValor passes through unchanged; otherwise the result is capped at Pa, so Pm = 48,
        // factor = 1.1 and Pa = 50 give 50 rather than 52.8.
        const double Padj = Pm == SinValor ? SinValor : std::min(Pa, Pm * factor);
        const bool esDeDia = EsDeDiaEnElSitio(t);
        EscribirEnConsola(esDeDia ? "->TRUE\n" : "->FALSE\n");

        double pRed = 0;
        // Only samples inside the window, in daylight and with a restricting setpoint are
        // recorded; if the measurement is 8 % of Pa or more away from the setpoint, pRed stays 0
        // and a zero energy is recorded.
        if (inicioVentana <= t && t <= finVentana && ConsignaRestringeEstimacion(CGM, Pa) && esDeDia) {
            if (Pm == SinValor)
                pRed = SinValor;
            else if (std::fabs(P - CGM) < 0.08 * Pa)
                pRed = PositivoEnSimple(Padj - P);
            if (pRed == SinValor) {
                // A sample without model power is still recorded, with SinValor as its energy, and
                // adds nothing to the window total.
                AgregarEnergiaPorFecha(t, SinValor, R, T, P, Padj, CGM, registros);
            } else {
                // Each sample spans ten minutes, so pRed / 6 is its energy in MWh; 3 MW, for
                // example, gives 0.5 MWh.
                AgregarEnergiaPorFecha(t, pRed / 6, R, T, P, Padj, CGM, registros);
                totalVentana += pRed / 6;
            }
        }
        f.Escribir("\n" + DateTimeToStr(t) + Tab(R) + Tab(T) + Tab(P) + Tab(CGM) + Tab(s.fDisp.pv[i]) + Tab(Pm) +
                   Tab(Padj) + Tab(pRed));
        if (informe) filasInforme.Agregar({R, T, P, CGM, s.fDisp.pv[i], Pm, Padj, pRed});
    }
    EscribirEnConsola("\n\n");
    // Ends the last data row, because each row writes its line end before its values.
    f.EscribirLinea();
    EscribirResumenDeVentana(f, inicioVentana, finVentana, totalVentana, factorKOLM);
    f.Cerrar();
    if (informe) EscribirInforme(*informe, filasInforme, inicio, fin, s.dt, Pa);
    EscribirEnConsola("SIMULACION TERMINADA CON EXITO\n\n");
}
