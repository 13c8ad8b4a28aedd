// A model file that is a symbolic link to a shared copy in another folder,
// as a plant folder may hold it: a save replaces the copy the link names, so
// the link stays a link, the shared copy holds the new model and reads back,
// and the old model is kept beside the shared copy as a file of its own. For
// the park, the calibrator and the combined model of the demo plant.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "models/ucalibrador.h"
#include "models/uparques_modelocombinado.h"
#include "models/uparques_modeloteorico.h"
#include "archivos_de_prueba.h"
#include "captura_salida.h"
#include "unidad_temporal.h"

namespace fs = std::filesystem;

namespace {

constexpr double FactorNuevo = 0.875;

struct CasoModelo {
    const char* archivo;  // in the demo plant's folder
    // Reads the model through `ruta`, gives it FactorNuevo as its metering
    // factor and saves it through `ruta`.
    std::function<void(const std::string& ruta)> cambiarYGuardar;
    // The metering factor of the model that `ruta` holds.
    std::function<double(const std::string& ruta)> leerFactor;
};

void PrintTo(const CasoModelo& caso, std::ostream* salida) { *salida << caso.archivo; }

TParque_ModeloTeorico& ParqueDe(TParque_ModeloTeorico& parque) { return parque; }
TParque_ModeloTeorico& ParqueDe(TCalibradorParque& modelo) { return *modelo.Parque; }

template <class TModelo>
CasoModelo Caso(const char* archivo) {
    return {archivo,
            [](const std::string& ruta) {
                auto modelo = TModelo::Create_LeerDeArchivo(ruta);
                ParqueDe(*modelo).factor_kolm_scada = FactorNuevo;
                modelo->GuardarEnArchivo(ruta);
            },
            [](const std::string& ruta) { return ParqueDe(*TModelo::Create_LeerDeArchivo(ruta)).factor_kolm_scada; }};
}

class ModeloEnlazado : public UnidadCTemporal, public ::testing::WithParamInterface<CasoModelo> {
protected:
    void SetUp() override {
        UnidadCTemporal::SetUp();
        carpeta_ = unidad_;
        fs::create_directories(carpeta_ / "compartida");
        fs::create_directories(carpeta_ / "c9001");
    }
    fs::path carpeta_;
};

TEST_P(ModeloEnlazado, ElGuardadoReemplazaLaCopiaCompartidaYElEnlaceSigue) {
    const std::string nombre = GetParam().archivo;
    const fs::path compartida = carpeta_ / "compartida" / nombre, enlace = carpeta_ / "c9001" / nombre;
    fs::copy_file(fs::path(CarpetaDemo) / nombre, compartida);
    fs::create_symlink(fs::path("..") / "compartida" / nombre, enlace);
    const std::string anterior = LeerArchivo(compartida);
    ASSERT_NE(GetParam().leerFactor(enlace.string()), FactorNuevo);

    TCapturaSalida captura;
    GetParam().cambiarYGuardar(enlace.string());
    const std::string consola = captura.Texto();

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(enlace)));
    EXPECT_EQ(fs::read_symlink(enlace), fs::path("..") / "compartida" / nombre);
    EXPECT_EQ(GetParam().leerFactor(compartida.string()), FactorNuevo);
    EXPECT_EQ(GetParam().leerFactor(enlace.string()), FactorNuevo);
    const fs::path copia = carpeta_ / "compartida" / (nombre + ".anterior");
    EXPECT_EQ(fs::symlink_status(copia).type(), fs::file_type::regular);
    EXPECT_EQ(LeerArchivo(copia), anterior);
    EXPECT_NE(consola.find("El archivo anterior se conserva en: " + copia.string()), std::string::npos) << consola;
    // Nothing beside the link: no copy, no temporary.
    int enLaPlanta = 0;
    for ([[maybe_unused]] const auto& entrada : fs::directory_iterator(carpeta_ / "c9001")) ++enLaPlanta;
    EXPECT_EQ(enLaPlanta, 1);
}

INSTANTIATE_TEST_SUITE_P(ModelosDeLaPlantaDemo, ModeloEnlazado,
                         ::testing::Values(Caso<TParque_ModeloTeorico>("c9001_parque_mt.pmt"),
                                           Caso<TCalibradorParque>("c9001_calibrador.clp"),
                                           Caso<TParque_ModeloCombinado>("c9001.pmc")),
                         [](const ::testing::TestParamInfo<CasoModelo>& info) {
                             const std::string archivo = info.param.archivo;
                             return archivo.substr(archivo.rfind('.') + 1);
                         });

}  // namespace
