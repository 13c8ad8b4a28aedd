// Series are ten-minute series. A period line within one second of ten
// minutes is taken as exactly ten minutes by every path that dates or sums
// samples, so that the demo plant's December gives the same restriction
// tables, and the whole-series simulation the same records and table,
// whatever form the line takes; the one-turbine plant's day likewise. Any
// other period is refused, naming it and the file, before anything is
// written. And the demo year's own run still writes the tables it always
// wrote (their SHA-256 under tests/data/restricciones).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ajustes_de_usuario.h"
#include "apoyo_simulacion.h"
#include "data/ucarpetasmodelos.h"
#include "data/useriestemporales.h"
#include "models/uparques_modelocombinado.h"
#include "numerics/errores.h"
#include "numerics/textoreal.h"
#include "periodos_prueba.h"
#include "restrictions/ucalcrestriccionesoperativas.h"
#include "tablas_prueba.h"

using namespace apoyo_simulacion;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const std::string CarpetaDemo = std::string(QUENDAL_TEST_DATA) + "/../../examples/c9001";
const std::string ModeloDemo = CarpetaDemo + "/c9001.pmc";
const std::string SeriesDemo = CarpetaDemo + "/c9001_series10min.sas";
constexpr int32_t U = 3;  // the window's "Muestras Buffer"

// The SHA-256 of a file's bytes, in hexadecimal.
std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// A file of "<sha256>  <name>" lines, as sha256sum writes them, by name.
std::map<std::string, std::string> SumasEsperadas(const std::string& ruta) {
    std::map<std::string, std::string> sumas;
    std::ifstream f(ruta);
    EXPECT_TRUE(f.good()) << ruta;
    for (std::string suma, nombre; f >> suma >> nombre;) sumas[nombre] = suma;
    return sumas;
}

class PeriodoDeLaSerie : public ConPlantaDeMano {
protected:
    void SetUp() override {
        ConPlantaDeMano::SetUp();
        unsetenv(VariableServicioMedicion);  // no metering: the day tables are not clipped
        textoDemo_ = LeerTexto(SeriesDemo);
    }

    // A folder on drive C: for one run's files, named after a period line
    // (whose '/' becomes '_').
    std::string Carpeta(std::string nombre) const {
        std::replace(nombre.begin(), nombre.end(), '/', '_');
        const std::string carpeta = unidad_ + "/" + nombre;
        fs::create_directories(carpeta);
        return carpeta;
    }

    // The demo year with its period line (line 4) written as given, in a
    // folder of its own named `nombre`.
    std::string SerieDemoConPeriodo(const std::string& linea, const std::string& nombre) const {
        const std::string ruta = Carpeta(nombre) + "/c9001_series10min.sas";
        std::ofstream(ruta, std::ios::binary) << ConLinea(textoDemo_, 4, linea);
        return ruta;
    }

    // "Calcular solo las R.O." over December 2018 (1 to 31 December).
    void CorrerDiciembre(const std::string& series, const std::string& carpeta) const {
        testing::internal::CaptureStdout();
        try {
            ProcesarRestriccionesEolico(ModeloDemo, series, carpeta, false, false, U, EncodeDate(2018, 12, 1),
                                        EncodeDate(2019, 1, 1));
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
    }

    // "Calcular con todos los datos" over 1 to 31 December 2018, with a new
    // copy of the demo model.
    TDAofRecsEnergiaPorFecha SimularDiciembre(const std::string& series, const std::string& carpeta) const {
        auto modelo = TParque_ModeloCombinado::Create_LeerDeArchivo(ModeloDemo);
        const TDateTime ini = EncodeDate(2018, 12, 1), fin = EncodeDate(2018, 12, 31);
        TDAofRecsEnergiaPorFecha registros;
        testing::internal::CaptureStdout();
        try {
            SimularSerieConModeloCombinado(false, *modelo, series, carpeta, false, ini, fin, ini, fin,
                                           modelo->Parque->factor_kolm_scada, registros, U, false, false, true);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
        return registros;
    }

    // The one-turbine plant's restriction run over its day.
    void CorrerDiaDeMano(const std::string& carpeta) const {
        testing::internal::CaptureStdout();
        try {
            ProcesarRestriccionesEolico(RutaCalibrador(NidDeMano), archivoSeries_, carpeta, false, false, U, Dia(),
                                        Dia() + 1);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
    }

    // The operation fails with a message that names the period and the
    // file, and leaves the folder empty.
    template <class TOperacion>
    void EsperarRechazo(TOperacion operacion, const TPeriodoRechazado& caso, const std::string& series,
                        const std::string& carpeta) const {
        try {
            operacion();
            ADD_FAILURE() << "se aceptó el período " << caso.linea;
        } catch (const std::exception& e) {
            EXPECT_THAT(TextoDelError(e), HasSubstr(caso.dice));
            EXPECT_THAT(TextoDelError(e), HasSubstr("Archivo de series: " + series));
        }
        EXPECT_TRUE(fs::is_empty(carpeta)) << caso.linea;
    }

    std::string textoDemo_;
};

TEST_F(PeriodoDeLaSerie, CadaLineaDeDiezMinutosDaLasTablasDeDiciembreDeLaLineaExacta) {
    const std::string exacta = Carpeta("exacta");
    CorrerDiciembre(SeriesDemo, exacta);
    // The day table holds December's 159.08 MWh.
    double total = 0;
    const auto diaria = TablaDeArchivo(exacta + "/c9001_RO_DTE_3m.xlt");
    for (std::size_t d = 1; d < diaria.size(); ++d) total += ValorDeCelda(diaria[d][1]);
    EXPECT_NEAR(total, 159.08, 0.005);
    for (const char* linea : LineasDeDiezMinutos) {
        SCOPED_TRACE(linea);
        const std::string carpeta = Carpeta(std::string("corrida ") + linea);
        CorrerDiciembre(SerieDemoConPeriodo(linea, std::string("series ") + linea), carpeta);
        EsperarMismosArchivos(exacta, carpeta);
    }
}

TEST_F(PeriodoDeLaSerie, CadaLineaDeDiezMinutosSimulaDiciembreConLosMismosRegistros) {
    const std::string exacta = Carpeta("exacta");
    const TDAofRecsEnergiaPorFecha esperados = SimularDiciembre(SeriesDemo, exacta);
    ASSERT_GT(esperados.size(), 100u);
    for (const char* linea : LineasDeDiezMinutos) {
        SCOPED_TRACE(linea);
        const std::string carpeta = Carpeta(std::string("simulacion ") + linea);
        EsperarMismosRegistros(esperados,
                               SimularDiciembre(SerieDemoConPeriodo(linea, std::string("series ") + linea), carpeta));
        // The table, its totals row included.
        EsperarMismosArchivos(exacta, carpeta);
    }
}

TEST_F(PeriodoDeLaSerie, OtroPeriodoSeRechazaSinEscribirNada) {
    for (const TPeriodoRechazado& caso : PeriodosRechazados()) {
        SCOPED_TRACE(caso.linea);
        const std::string series = SerieDemoConPeriodo(caso.linea, std::string("series ") + caso.linea);
        const std::string corrida = Carpeta(std::string("corrida ") + caso.linea);
        EsperarRechazo([&] { CorrerDiciembre(series, corrida); }, caso, series, corrida);
        const std::string serie = Carpeta(std::string("simulacion ") + caso.linea);
        EsperarRechazo([&] { SimularDiciembre(series, serie); }, caso, series, serie);
        const std::string ventana = Carpeta(std::string("ventana ") + caso.linea);
        EsperarRechazo(
            [&] {
                auto modelo = TParque_ModeloCombinado::Create_LeerDeArchivo(ModeloDemo);
                TDAofRecsEnergiaPorFecha registros;
                const TDateTime dia = EncodeDate(2018, 12, 5);
                SimularVentanaEolica(false, *modelo, series, ventana, false, dia, dia + 1, dia + 0.5, dia + 0.6, 1,
                                     registros, U, false, false, true);
            },
            caso, series, ventana);
    }
}

// A small plant (one turbine, 1.5 MW authorised): its hand-made day, whose
// restricted samples from 14:10 fall into the hour of 14:00 only when they
// are dated on the ten minutes.
TEST_F(PeriodoDeLaSerie, LaPlantaDeUnMolinoDaLasMismasTablasOSeRechaza) {
    DiaDeMano().Escribir(archivoSeries_);
    const std::string exacta = Carpeta("exacta");
    CorrerDiaDeMano(exacta);
    EXPECT_EQ(TablaDeArchivo(exacta + "/c12_Restricciones_horarias_3m.xlt").size(), 3u);  // one hour, totals
    for (const char* linea : LineasDeDiezMinutos) {
        SCOPED_TRACE(linea);
        DiaDeMano().Escribir(archivoSeries_, linea);
        const std::string carpeta = Carpeta(std::string("corrida ") + linea);
        CorrerDiaDeMano(carpeta);
        EsperarMismosArchivos(exacta, carpeta);
    }
    for (const TPeriodoRechazado& caso : PeriodosRechazados()) {
        SCOPED_TRACE(caso.linea);
        DiaDeMano().Escribir(archivoSeries_, caso.linea);
        const std::string carpeta = Carpeta(std::string("corrida ") + caso.linea);
        EsperarRechazo([&] { CorrerDiaDeMano(carpeta); }, caso, archivoSeries_, carpeta);
    }
}

// The demo year's restriction run, as the window runs it (1 January to
// 31 December, "Muestras Buffer" 3), writes its 91 files byte for byte as
// they were before the period rule. The tables follow the user's number and
// date settings, so the run is made under those the checksums were taken
// with: the C settings.
TEST_F(PeriodoDeLaSerie, ElAnioDeLaPlantaDemoEscribeLasTablasDeSiempre) {
    const TAjustesDeUsuario ajustesDeC(AjustesDeC());
    const std::string carpeta = Carpeta("anio");
    testing::internal::CaptureStdout();
    ProcesarRestriccionesEolico(ModeloDemo, SeriesDemo, carpeta, false, false, U, EncodeDate(2018, 1, 1),
                                EncodeDate(2019, 1, 1));
    testing::internal::GetCapturedStdout();
    const std::map<std::string, std::string> esperadas =
        SumasEsperadas(std::string(QUENDAL_TEST_DATA) + "/restricciones/c9001_anio_2018_3m.sha256");
    ASSERT_EQ(esperadas.size(), 91u);
    const std::map<std::string, std::string> escritos = ArchivosConSusBytes(carpeta);
    EXPECT_EQ(escritos.size(), esperadas.size());
    for (const auto& [nombre, suma] : esperadas) {
        ASSERT_TRUE(escritos.count(nombre)) << nombre;
        EXPECT_EQ(Sha256(escritos.at(nombre)), suma) << nombre;
    }
}

}  // namespace
