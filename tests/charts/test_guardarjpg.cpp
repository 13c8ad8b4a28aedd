// Charts drawn through Qt: the canvas over a QPainter and the JPEG file. Text
// on a QImage needs a QGuiApplication; this file's global environment makes
// one for the whole binary, on the offscreen platform when none is set.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "charts/lienzoqt.h"
#include "archivos_de_prueba.h"
#include "charts/ugraficador.h"
#include "limite_de_tamanio.h"
#include "numerics/errores.h"

namespace {

class CarpetaTemporal : public ::testing::Test {
protected:
    void SetUp() override {
        carpeta_ = std::filesystem::temp_directory_path() /
                   ("quendal_graficos_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(carpeta_);
    }
    void TearDown() override { std::filesystem::remove_all(carpeta_); }
    std::filesystem::path carpeta_;
};

// A chart as the empirical model saves its power curves.
std::unique_ptr<TGrafico> GraficoDeCurvas() {
    auto g = TGrafico::Create("PE_Cluster", "", TSG_LineaConMarcadores, 0);
    g->Titulo = "Potencias ME y MT para el ángulo: 270.0°";
    g->EjeX->Titulo = "Velocidad de viento [m/s]";
    g->EjeY->Titulo = "Potencia eléctrica [MW]";
    TDAofNReal v, me, mt;
    for (int i = 0; i <= 25; ++i) {
        const double x = i;
        v.push_back(x);
        const double s = 1 / (1 + std::exp(-(x - 9) / 1.6));
        mt.push_back(i < 3 ? 0 : 50 * s);
        me.push_back(i < 3 ? 0 : 47 * s + (i % 3 - 1) * 0.8);
    }
    TSerieGrafico* x = g->AgregarSerie(TSerieGrafico::Create("v", v, nullptr, nullptr, "##.##", true));
    TSerieGrafico* a = g->AgregarSerie(TSerieGrafico::Create("MW_ME", me, x, g.get(), "", false));
    a->ColorLinea = a->ColorMarcador = TColor::RGB(0, 128, 0);
    TSerieGrafico* b = g->AgregarSerie(TSerieGrafico::Create("MW_MT", mt, x, g.get(), "", false));
    b->ColorLinea = b->ColorMarcador = TColor::RGB(0, 0, 255);
    TDAofNReal peso;
    for (int i = 0; i <= 25; ++i) peso.push_back(i * 0.04);
    TSerieGrafico* w = g->AgregarSerie(TSerieGrafico::Create("peso", peso, x, g.get(), "", false));
    w->EjeDerecho = true;
    w->ColorLinea = clNinguno;
    g->EjeY2->Titulo = "Peso [p.u.]";
    return g;
}

TEST(FuenteDelSistema, DejaVuSansEstaInstalada) {
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(CarpetaTemporal, GuardaUnJpegDe2100Por1000) {
    const std::string archivo = (carpeta_ / "curvas_MW_PE_MT_27000.jpg").string();
    GraficoDeCurvas()->GuardarJPG(archivo, 2100, 1000, 100);
    QFile f(QString::fromStdString(archivo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(3).startsWith(QByteArray("\xFF\xD8\xFF", 3)));  // JPEG start of image
    QImageReader lector(QString::fromStdString(archivo));
    EXPECT_EQ(lector.format(), "jpeg");
    EXPECT_EQ(lector.size(), QSize(2100, 1000));
}

TEST_F(CarpetaTemporal, GuardarEnUnaCarpetaQueNoExisteFalla) {
    const std::string archivo = (carpeta_ / "no_existe" / "g.jpg").string();
    try {
        GraficoDeCurvas()->GuardarJPG(archivo, 2100, 1000, 100);
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede crear el archivo: " + archivo + " (la carpeta no existe)");
    }
    EXPECT_FALSE(std::filesystem::exists(archivo));
}

std::vector<std::string> NombresEn(const std::filesystem::path& carpeta) {
    std::vector<std::string> nombres;
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta)) nombres.push_back(entrada.path().filename());
    return nombres;
}

// The chart saved as Qt's JPEG writer saved it in place into its file: the
// drawing GuardarJPG makes, written straight to the file.
std::string JpegEscritoEnSuLugar(TGrafico& g, const std::filesystem::path& ruta, int ancho, int alto, int calidad) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        QPainter pintor(&imagen);
        TLienzoQt lienzo(pintor);
        g.Dibujar(lienzo, ancho, alto);
    }
    QImageWriter escritor(QString::fromStdString(ruta.string()), "jpeg");
    escritor.setQuality(calidad);
    EXPECT_TRUE(escritor.write(imagen)) << escritor.errorString().toStdString();
    return LeerArchivo(ruta);
}

struct CasoJpeg {
    int ancho, alto, calidad;
};

class BytesDelJpeg : public CarpetaTemporal, public ::testing::WithParamInterface<CasoJpeg> {};

// Encoding in memory and writing through a temporary changes no byte.
TEST_P(BytesDelJpeg, SonLosQueElEscritorDeQtEscribiaEnSuLugar) {
    const auto [ancho, alto, calidad] = GetParam();
    const std::filesystem::path guardado = carpeta_ / "curvas.jpg";
    GraficoDeCurvas()->GuardarJPG(guardado.string(), ancho, alto, calidad);
    const std::string esperado = JpegEscritoEnSuLugar(*GraficoDeCurvas(), carpeta_ / "en_su_lugar.jpg", ancho, alto,
                                                      calidad);
    ASSERT_GT(esperado.size(), 1000u);
    EXPECT_TRUE(LeerArchivo(guardado) == esperado);
}

INSTANTIATE_TEST_SUITE_P(Tamanios, BytesDelJpeg,
                         ::testing::Values(CasoJpeg{2100, 1000, 100}, CasoJpeg{210, 100, 75}));

// A save whose writes fail after 64 KiB, as on a disk that fills up (the
// chart's JPEG holds some 400 KiB): an error naming the file and the cause,
// and the previous chart byte for byte, with nothing beside it.
TEST_F(CarpetaTemporal, UnGuardadoQueFallaAMitadDejaElGraficoAnterior) {
    const std::string archivo = (carpeta_ / "curvas_MW_PE_MT_27000.jpg").string();
    GraficoDeCurvas()->GuardarJPG(archivo, 210, 100, 100);
    const std::string anterior = LeerArchivo(archivo);
    ASSERT_LT(anterior.size(), 64u * 1024);
    std::string mensaje;
    {
        const TLimiteDeTamanioDeArchivo limite(64 * 1024);
        try {
            GraficoDeCurvas()->GuardarJPG(archivo, 2100, 1000, 100);
        } catch (const EInOutError& e) {
            mensaje = e.what();
        }
    }
    EXPECT_EQ(mensaje, "Error escribiendo el archivo: " + archivo + " (el archivo supera el tamaño máximo permitido)");
    EXPECT_TRUE(LeerArchivo(archivo) == anterior);
    EXPECT_EQ(NombresEn(carpeta_), std::vector<std::string>{"curvas_MW_PE_MT_27000.jpg"});
}

// Draws on a QImage the way a paint box is drawn.
QImage DibujarEnImagen(TGrafico& g, int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::black);
    QPainter pintor(&imagen);
    TLienzoQt lienzo(pintor);
    g.Dibujar(lienzo, ancho, alto);
    return imagen;
}

int PixelesDeColor(const QImage& imagen, QRgb color) {
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if ((imagen.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
    return n;
}

TEST(LienzoQt, PintaFondoLogoYSeries) {
    auto g = GraficoDeCurvas();
    const QImage imagen = DibujarEnImagen(*g, 1050, 500);
    // Background white all over, the corner included.
    EXPECT_EQ(imagen.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The logo's yellow square, drawn without smoothing.
    EXPECT_GT(PixelesDeColor(imagen, qRgb(255, 211, 32)), 4);
    // The blue modelled curve.
    EXPECT_GT(PixelesDeColor(imagen, qRgb(0, 0, 255)), 100);
    // The plot frame's top-left corner is black.
    EXPECT_EQ(imagen.pixel(g->PlotIzquierda, g->PlotArriba) & 0xFFFFFF, 0u);
}

bool EsNegro(QRgb pixel) { return (pixel & 0xFFFFFF) == 0; }

// Rows [desde, hasta) of a column that are black.
int NegrosEnColumna(const QImage& imagen, int x, int desde, int hasta) {
    int n = 0;
    for (int y = desde; y < hasta; ++y) n += EsNegro(imagen.pixel(x, y)) ? 1 : 0;
    return n;
}

// Columns [desde, hasta) of a row that are black.
int NegrosEnFila(const QImage& imagen, int y, int desde, int hasta) {
    int n = 0;
    for (int x = desde; x < hasta; ++x) n += EsNegro(imagen.pixel(x, y)) ? 1 : 0;
    return n;
}

// A box narrower than a pixel, as the sector charts mark a bin limit, shows
// as a black line one pixel wide; a wide box keeps its outline on its own
// corners' pixels: the left and top sides on the first column and row, the
// right and bottom ones on the last column and row before the far corner.
TEST(LienzoQt, UnaCajaMasAngostaQueUnPixelSeVeYUnaAnchaNoCambia) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, -1);
    TSerieGrafico* x = g->AgregarSerie(TSerieGrafico::Create("v", {0, 10}, nullptr, nullptr, "##.##", true));
    g->AgregarSerie(TSerieGrafico::Create("p", {0, 10}, x, g.get(), "", false))->ColorLinea = clNinguno;
    g->AgregarCaja(TCajaGraficoXY::Create(3.5, 0, 3.5 + 0.000005, 10, ""));
    g->AgregarCaja(TCajaGraficoXY::Create(5.5, 2.5, 8.5, 7.5, ""));
    const QImage imagen = DibujarEnImagen(*g, 1050, 500);

    const int limite = g->PixelX(3.5);
    ASSERT_EQ(g->PixelX(3.5 + 0.000005), limite);
    const int arriba = g->PixelY(10), abajo = g->PixelY(0);
    EXPECT_EQ(NegrosEnColumna(imagen, limite, arriba, abajo), abajo - arriba);
    EXPECT_EQ(NegrosEnColumna(imagen, limite - 1, arriba + 1, abajo - 1), 0);
    EXPECT_EQ(NegrosEnColumna(imagen, limite + 1, arriba + 1, abajo - 1), 0);

    const int p1 = g->PixelX(5.5), p2 = g->PixelX(8.5), q1 = g->PixelY(2.5), q2 = g->PixelY(7.5);
    ASSERT_GT(p2 - p1, 10);
    ASSERT_GT(q1 - q2, 10);
    EXPECT_EQ(NegrosEnColumna(imagen, p1, q2, q1), q1 - q2);
    EXPECT_EQ(NegrosEnColumna(imagen, p2 - 1, q2, q1), q1 - q2);
    EXPECT_EQ(NegrosEnFila(imagen, q2, p1, p2), p2 - p1);
    EXPECT_EQ(NegrosEnFila(imagen, q1 - 1, p1, p2), p2 - p1);
    for (int col : {p1 - 1, p1 + 1, p2 - 2, p2}) EXPECT_EQ(NegrosEnColumna(imagen, col, q2 + 1, q1 - 1), 0) << col;
    for (int fila : {q2 - 1, q2 + 1, q1 - 2, q1}) EXPECT_EQ(NegrosEnFila(imagen, fila, p1 + 1, p2 - 1), 0) << fila;
}

TEST(LienzoQt, MideElTextoEnPixelesA96Ppp) {
    QImage imagen(100, 100, QImage::Format_RGB32);
    QPainter pintor(&imagen);
    TLienzoQt lienzo(pintor);
    lienzo.Fuente.Tamanio = 12;  // 16 pixels
    const TExtensionTexto m = lienzo.ExtensionTexto("M");
    EXPECT_GE(m.alto, 16);
    EXPECT_LE(m.alto, 22);
    EXPECT_GT(lienzo.AnchoTexto("MMMM"), 3 * m.ancho);
}

TEST(LienzoQt, ElTextoConBrochaSolidaTieneFondo) {
    QImage imagen(200, 60, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        QPainter pintor(&imagen);
        TLienzoQt lienzo(pintor);
        lienzo.Brocha = TBrocha{TColor::RGB(255, 0, 0), TEstiloBrocha::Solido};
        lienzo.Texto(10, 10, "Texto");
        lienzo.Brocha.Estilo = TEstiloBrocha::Transparente;
        lienzo.Texto(110, 10, "Texto");
    }
    EXPECT_EQ(imagen.pixel(11, 11) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(imagen.pixel(111, 11) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(LienzoQt, LaOrientacionGiraElTextoSobreSuEsquina) {
    // Turned 90 degrees counter-clockwise the text runs upward from its anchor.
    QImage imagen(60, 200, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        QPainter pintor(&imagen);
        TLienzoQt lienzo(pintor);
        lienzo.Brocha = TBrocha{TColor::RGB(255, 0, 0), TEstiloBrocha::Solido};
        lienzo.Fuente.Orientacion = 900;
        lienzo.Texto(10, 150, "MMMM");
    }
    EXPECT_EQ(imagen.pixel(12, 148) & 0xFFFFFF, 0xFF0000u);  // above the anchor
    EXPECT_EQ(imagen.pixel(12, 152) & 0xFFFFFF, 0xFFFFFFu);  // below it
}

}  // namespace
