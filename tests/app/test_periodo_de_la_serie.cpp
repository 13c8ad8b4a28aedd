// A series file whose period is not ten minutes, picked for "Calcular solo
// las R.O." or for "Calcular con todos los datos" with the demo's combined
// model: one error box that names the period and the file, and no table in
// the plant folder. One whose line is ten minutes to within a second runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../restrictions/periodos_prueba.h"
#include "../restrictions/tablas_prueba.h"
#include "app/uQuendal.h"
#include "controles.h"
#include "data/ucarpetasmodelos.h"
#include "unidad_temporal.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const fs::path kPlantaDemo = fs::path(QUENDAL_TEST_DATA) / ".." / ".." / "examples" / "c9001";

class PeriodoDeLaSerieEnLaVentana : public UnidadCTemporal {
protected:
    void SetUp() override {
        UnidadCTemporal::SetUp();
        unsetenv("QUENDAL_SERVICIO_MEDICION");
        InicializarCarpetaModelos();
        carpeta_ = CarpetaCentral(9001);
        fs::copy_file(kPlantaDemo / "c9001.pmc", fs::path(carpeta_) / "c9001.pmc");
        serieDemo_ = LeerTexto((kPlantaDemo / "c9001_series10min.sas").string());
        ventana_ = std::make_unique<TFormQuendal>();
        ventana_->FijarCuadroDeError([this](const QString& mensaje) {
            errores_ << mensaje;
            return TRespuestaError::Continuar;
        });
        Responder(fs::path(carpeta_) / "c9001.pmc");
        Pulsar("btCargarMC1");
        ASSERT_TRUE(errores_.isEmpty()) << errores_.join(QLatin1Char('\n')).toStdString();
        ControlDe<QDateEdit>(*ventana_, "FechaDesde1")->setDate(QDate(2018, 12, 1));
        ControlDe<QDateEdit>(*ventana_, "FechaHasta1")->setDate(QDate(2018, 12, 31));
    }
    void TearDown() override {
        ventana_.reset();
        UnidadCTemporal::TearDown();
    }

    // The file dialogs answer with this file.
    void Responder(const fs::path& archivo) {
        ventana_->FijarDialogoDeArchivo(
            [archivo](const TPeticionDialogo&) { return QString::fromStdString(archivo.string()); });
    }
    void Pulsar(const char* boton) {
        ::testing::internal::CaptureStdout();
        QTest::mouseClick(ControlDe<QPushButton>(*ventana_, boton), Qt::LeftButton);
        ::testing::internal::GetCapturedStdout();
    }

    // The demo year, its period line (line 4) as given, in the plant folder.
    std::string SerieConPeriodo(const std::string& linea) {
        const std::string ruta = carpeta_ + "/c9001_serie_" + std::to_string(++series_) + ".sas";
        std::ofstream(ruta, std::ios::binary) << ConLinea(serieDemo_, 4, linea);
        return ruta;
    }

    // The tables in the plant folder.
    int Tablas() const {
        int tablas = 0;
        for (const auto& e : fs::directory_iterator(carpeta_))
            tablas += e.path().extension() == ".xlt" || e.path().extension() == ".txt";
        return tablas;
    }

    std::string carpeta_, serieDemo_;
    int series_ = 0;
    std::unique_ptr<TFormQuendal> ventana_;
    QStringList errores_;
};

TEST_F(PeriodoDeLaSerieEnLaVentana, OtroPeriodoDaUnaCajaQueLoNombraYNoEscribeTablas) {
    for (const TPeriodoRechazado& caso : PeriodosRechazados()) {
        const std::string serie = SerieConPeriodo(caso.linea);
        Responder(serie);
        for (const char* boton : {"btProcesarRestricciones1", "btProcesarSeriesConMC1"}) {
            SCOPED_TRACE(std::string(caso.linea) + ", " + boton);
            errores_.clear();
            Pulsar(boton);
            ASSERT_EQ(errores_.size(), 1);
            const std::string mensaje = errores_.front().toStdString();
            EXPECT_THAT(mensaje, HasSubstr(caso.dice));
            EXPECT_THAT(mensaje, HasSubstr("Archivo de series: " + serie));
            EXPECT_EQ(Tablas(), 0);
        }
    }
}

TEST_F(PeriodoDeLaSerieEnLaVentana, UnaLineaDeDiezMinutosAUnSegundoCorre) {
    Responder(SerieConPeriodo("0.166666"));
    Pulsar("btProcesarRestricciones1");
    EXPECT_TRUE(errores_.isEmpty()) << errores_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fs::exists(carpeta_ + "/c9001_RO_DTE_3m.xlt"));
}

}  // namespace
