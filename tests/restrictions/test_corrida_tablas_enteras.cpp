// The wind restriction run over December of the demo plant leaves each table
// whole or not at all. A child run of this binary whose writes fail after some
// bytes (a limit on the size of its files, as a disk that fills up) runs over
// a folder that holds an earlier run's tables: every file under a table's name
// is afterwards this run's whole table or the earlier one, byte for byte, and
// no temporary is left. The earlier run is the same run without the factor
// matrix, so that its tables have the same names and other bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "archivos_de_prueba.h"
#include "data/ucarpetasmodelos.h"
#include "limite_de_tamanio.h"
#include "numerics/fechas.h"
#include "prueba_hija.h"
#include "restrictions/ucalcrestriccionesoperativas.h"
#include "unidad_temporal.h"
#include "variable_entorno.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* VariableCarpeta = "QUENDAL_PRUEBA_CARPETA_CORRIDA";
constexpr const char* VariableLimite = "QUENDAL_PRUEBA_LIMITE_ARCHIVOS";
constexpr const char* MarcaDeError = "ERROR DE LA CORRIDA: ";
constexpr int32_t U = 3;

void CorrerDiciembre(const std::string& carpeta, bool sinFactores) {
    unsetenv(VariableServicioMedicion);
    ProcesarRestriccionesEolico(CarpetaDemo + "/c9001.pmc", CarpetaDemo + "/c9001_series10min.sas", carpeta,
                                sinFactores, false, U, EncodeDate(2018, 12, 1), EncodeDate(2019, 1, 1));
}

using TArchivos = std::map<std::string, std::string>;  // name -> bytes

TArchivos ArchivosDe(const fs::path& carpeta) {
    TArchivos archivos;
    for (const auto& entrada : fs::directory_iterator(carpeta))
        archivos[entrada.path().filename()] = LeerArchivo(entrada.path());
    return archivos;
}

// The child: December into the folder named by its variable, no file of the
// process growing past the limit; the run's error goes to the pipe.
TEST(HijaCorridaLimitada, DISABLED_Diciembre) {
    if (!TPruebaHija::SoyHija()) GTEST_SKIP() << "only as a child run";
    const char* carpeta = std::getenv(VariableCarpeta);
    const char* limite = std::getenv(VariableLimite);
    ASSERT_TRUE(carpeta && limite);
    const TLimiteDeTamanioDeArchivo limiteDeArchivos(std::strtoull(limite, nullptr, 10));
    try {
        CorrerDiciembre(carpeta, false);
    } catch (const std::exception& e) {
        std::printf("\n%s%s\n", MarcaDeError, e.what());
    }
    std::fflush(stdout);
}

class TablasEnteras : public UnidadCTemporal, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        UnidadCTemporal::SetUp();
        carpeta_ = unidad_;
        for (const char* nombre : {"nueva", "anterior", "corrida"}) fs::create_directory(carpeta_ / nombre);
    }

    // This run's tables and the earlier run's, by name.
    void CorrerLasDos() {
        ::testing::internal::CaptureStdout();
        CorrerDiciembre((carpeta_ / "nueva").string(), false);
        CorrerDiciembre((carpeta_ / "anterior").string(), true);
        ::testing::internal::GetCapturedStdout();
        nuevas_ = ArchivosDe(carpeta_ / "nueva");
        anteriores_ = ArchivosDe(carpeta_ / "anterior");
    }

    fs::path carpeta_;
    TArchivos nuevas_, anteriores_;
};

TEST_P(TablasEnteras, UnaCorridaQueFallaAMitadDejaCadaTablaEnteraDeUnaCorridaODeLaOtra) {
    CorrerLasDos();
    ASSERT_EQ(nuevas_.size(), 14u);  // eleven windows, the hourly and day tables, the ten-minute table
    for (const auto& [nombre, bytes] : nuevas_) ASSERT_EQ(anteriores_.count(nombre), 1u) << nombre;
    for (const auto& entrada : fs::directory_iterator(carpeta_ / "anterior"))
        fs::copy_file(entrada.path(), carpeta_ / "corrida" / entrada.path().filename());

    std::string salida;
    {
        const VariableDeEntornoFija carpeta(VariableCarpeta, (carpeta_ / "corrida").c_str());
        const VariableDeEntornoFija limite(VariableLimite, std::to_string(GetParam()).c_str());
        TPruebaHija hija("HijaCorridaLimitada.DISABLED_Diciembre");
        ASSERT_TRUE(hija.LeerHastaElFin(120000)) << hija.Salida();
        ASSERT_TRUE(hija.Esperar(10000).has_value());
        salida = hija.Salida();
    }
    // The run stopped at the table that outgrew the limit, and said which.
    const std::size_t marca = salida.find(MarcaDeError);
    ASSERT_NE(marca, std::string::npos) << salida.substr(salida.size() > 2000 ? salida.size() - 2000 : 0);
    const std::size_t inicio = marca + std::string(MarcaDeError).size();
    const std::string error = salida.substr(inicio, salida.find('\n', inicio) - inicio);
    const std::string prefijo = "Error escribiendo el archivo: " + (carpeta_ / "corrida").string() + "/";
    ASSERT_EQ(error.rfind(prefijo, 0), 0u) << error;
    const std::string causa = " (el archivo supera el tamaño máximo permitido)";
    ASSERT_TRUE(error.ends_with(causa)) << error;
    const std::string fallida = error.substr(prefijo.size(), error.size() - prefijo.size() - causa.size());
    ASSERT_EQ(nuevas_.count(fallida), 1u) << fallida;
    EXPECT_GT(nuevas_[fallida].size(), static_cast<std::size_t>(GetParam()));

    int deEstaCorrida = 0, deLaAnterior = 0;
    for (const auto& [nombre, bytes] : ArchivosDe(carpeta_ / "corrida")) {
        ASSERT_EQ(nuevas_.count(nombre), 1u) << "un archivo que no es una tabla: " << nombre;
        if (bytes == nuevas_[nombre] && bytes != anteriores_[nombre])
            ++deEstaCorrida;
        else if (bytes == anteriores_[nombre])
            ++deLaAnterior;
        else
            ADD_FAILURE() << nombre << " no es la tabla entera de ninguna corrida (" << bytes.size() << " bytes)";
    }
    EXPECT_NE(nuevas_[fallida], anteriores_[fallida]);
    EXPECT_EQ(ArchivosDe(carpeta_ / "corrida")[fallida], anteriores_[fallida]);
    EXPECT_GT(deEstaCorrida, 0);
    EXPECT_EQ(deEstaCorrida + deLaAnterior, 14);
}

// 15000 bytes: the run fails at the fifth window's table (15444 bytes); 100000
// bytes: at the ten-minute table, written last (some 745 KB).
INSTANTIATE_TEST_SUITE_P(Limites, TablasEnteras, ::testing::Values(15000, 100000));

}  // namespace
