// The charts of the models' hidden tabs: names, titles, axes and series as
// the window draws them.
#include "charts/ugraficosmodelos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "charts/lienzograbador.h"
#include "charts/ugraficador.h"
#include "tests/soporte/ajustes_de_usuario.h"

namespace {

// The three colours the charts are expected to use; the tests compare each series' line and marker
// colours against these.
constexpr TColor kVerde = TColor::RGB(0, 128, 0);
constexpr TColor kAzul = TColor::RGB(0, 0, 255);
constexpr TColor kRojo = TColor::RGB(255, 0, 0);

// Builds a TVectR from a literal list by going through a TDAofNReal, so tests can write the
// expected values inline.
TVectR Vector(std::initializer_list<double> valores) {
    return TVectR::Create_DesdeArreglo(TDAofNReal(valores));
}

// Fills indices 1 to n with 0 to n-1, so Rampa(3) holds 0, 1, 2; pv[0] is not filled, and the
// helpers below compare from pv.begin() + 1.
TVectR Rampa(int n) {
    TVectR v(n);
    for (int i = 1; i <= n; ++i) v.pv[i] = i - 1;
    return v;
}

// Checks one series against its expected name, its values (the vector from index 1 on), its line
// and marker colours, and the fixed marker size 2, width 1 and line-with-markers kind.
// SCOPED_TRACE tags any failure with the series name.
void EsperarSerie(const TSerieGrafico& serie, const char* nombre, const TVectR& valores, TColor linea,
                  TColor marcador) {
    SCOPED_TRACE(nombre);
    EXPECT_EQ(serie.Nombre, nombre);
    EXPECT_EQ(serie.Valores, TDAofNReal(valores.pv.begin() + 1, valores.pv.end()));
    EXPECT_EQ(serie.ColorLinea, linea);
    EXPECT_EQ(serie.ColorMarcador, marcador);
    EXPECT_EQ(serie.TamanioMarcador, 2);
    EXPECT_EQ(serie.AnchoMarcador, 1);
    EXPECT_EQ(serie.TipoSerie, TSG_LineaConMarcadores);
}

// The chart must have exactly one abscissa series, named "v" with format "##.##" and the values of
// x. Every y series must point at that same object: the check compares addresses, not values.
void EsperarAbscisaV(const TGrafico& grafico, const TVectR& x) {
    ASSERT_EQ(grafico.SeriesAbscisa().size(), 1u);
    const TSerieGrafico& v = *grafico.SeriesAbscisa()[0];
    EXPECT_EQ(v.Nombre, "v");
    EXPECT_EQ(v.FormatoVisual, "##.##");
    EXPECT_EQ(v.Valores, TDAofNReal(x.pv.begin() + 1, x.pv.end()));
    for (const auto& serie : grafico.SeriesY()) EXPECT_EQ(serie->SerieX, &v);
}

// ---- Frequency charts ----

// The x axis a frequency chart must have.
struct TEjeXEsperado {
    const char* titulo;
    double maximo;
    int divisiones;
};

// One row of the frequency table: the builder under test, how many points to feed it, and the
// name, title, font size, colour and x axis the built chart must show. The one colour is expected
// for both line and marker.
struct TCasoFrecuencia {
    std::unique_ptr<TGrafico> (*construir)(const TVectR&, const TVectR&);
    int puntos;
    const char* nombre;
    const char* titulo;
    int tamanioFuente;
    TColor color;
    TEjeXEsperado ejeX;
};

class GraficoDeFrecuencia : public ::testing::TestWithParam<TCasoFrecuencia> {};

// x is a ramp of caso.puntos values and y[i] = 0.5 / i (0.5, 0.25, ...). The x axis must have a
// fixed maximum and a fixed division count, with an automatic minimum and zero digits. There must
// be a single unnamed series in the case's colour.
TEST_P(GraficoDeFrecuencia, EjeXFijoYUnaSerieSinNombre) {
    const TCasoFrecuencia& caso = GetParam();
    const TVectR x = Rampa(caso.puntos);
    TVectR y(caso.puntos);
    for (int i = 1; i <= y.n; ++i) y.pv[i] = 0.5 / i;
    auto grafico = caso.construir(x, y);
    EXPECT_EQ(grafico->Nombre(), caso.nombre);
    EXPECT_EQ(grafico->NotaPie(), "");
    EXPECT_EQ(grafico->Logo(), 0);
    EXPECT_EQ(grafico->Titulo, caso.titulo);
    EXPECT_EQ(grafico->TamanioFuente, caso.tamanioFuente);
    EXPECT_EQ(grafico->EjeX->Titulo, caso.ejeX.titulo);
    EXPECT_FALSE(grafico->EjeX->MaxAutomatico);
    EXPECT_EQ(grafico->EjeX->MaxFijo, caso.ejeX.maximo);
    EXPECT_TRUE(grafico->EjeX->MinAutomatico);
    EXPECT_FALSE(grafico->EjeX->DivisionesAutomaticas);
    EXPECT_EQ(grafico->EjeX->DivisionesFijas, caso.ejeX.divisiones);
    EXPECT_EQ(grafico->EjeX->Digitos, 0);
    EXPECT_EQ(grafico->EjeY->Titulo, "Frecuencia [p.u]");
    EsperarAbscisaV(*grafico, x);
    ASSERT_EQ(grafico->SeriesY().size(), 1u);
    EsperarSerie(*grafico->SeriesY()[0], "", y, caso.color, caso.color);
}

// Speed: 26 points, the axis fixed at 24 in 8 divisions (3 m/s each). Direction: 360 points, fixed
// at 360 in 36 divisions (10° each).
INSTANTIATE_TEST_SUITE_P(
    Tabla, GraficoDeFrecuencia,
    ::testing::Values(TCasoFrecuencia{GraficoFrecuenciaVelocidad, 26, "Frecuencia_velocidad_WB",
                                      "Frecuencia velocidad Weibull", 10, kVerde,
                                      {"Velocidad de viento [m/s]", 24, 8}},
                      TCasoFrecuencia{GraficoFrecuenciaDireccion, 360, "Frecuencia_direccion",
                                      "Frecuencia Dirección", 6, kRojo, {"Dirección del viento [º]", 360, 36}}));

// The direction frequencies of a plant lie between about 0.0075 and 0.02 per
// degree: the y labels, in the window's box as in the JPEG, read apart.
TEST(GraficoFrecuenciaDireccion, LasEtiquetasDelEjeYSeDistinguen) {
    const TVectR x = Rampa(360);
    TVectR y(360);
    // y runs from 0.0075 (at i = 270, where the sine is -1) to 0.02 (at i = 90), the span the
    // comment above describes.
    for (int i = 1; i <= y.n; ++i) y.pv[i] = 0.0075 + 0.0125 * (0.5 + 0.5 * std::sin(i * 3.14159265358979 / 180));
    auto grafico = GraficoFrecuenciaDireccion(x, y);
    // Draws at the small window size and at a large export size, since the labels must stay
    // distinct at both.
    for (const auto [ancho, alto] : {std::pair{541, 325}, std::pair{2100, 1000}}) {
        SCOPED_TRACE(std::to_string(ancho) + "x" + std::to_string(alto));
        // The recording canvas keeps every drawing operation; only the drawn texts are collected,
        // into a set.
        TLienzoGrabador lienzo;
        grafico->Dibujar(lienzo, ancho, alto);
        std::set<std::string> dibujados;
        for (const TOperacionGrabada& o : lienzo.De(TOperacionLienzo::Texto)) dibujados.insert(o.texto);
        std::set<std::string> etiquetas;
        // Each label from 0 to Divisiones inclusive must differ from the others and appear among
        // the drawn texts. At least three distinct labels are required, so a collapsed axis fails.
        for (int i = 0; i <= grafico->EjeY->Divisiones; ++i) {
            const std::string etiqueta = grafico->EjeY->Etiqueta(i);
            EXPECT_TRUE(etiquetas.insert(etiqueta).second) << etiqueta;
            EXPECT_EQ(dibujados.count(etiqueta), 1u) << etiqueta;
        }
        EXPECT_GE(etiquetas.size(), 3u);
    }
}

// ---- P(V) curves ----

TEST(GraficoCurvasPV, TresCurvasSobreLaVelocidadYElAnguloEnElTitulo) {
    const TVectR v = Vector({3, 6.5, 12});
    const TVectR me = Vector({0.5, 4, 20}), mt = Vector({0.6, 4.5, 21}), mc = Vector({0.55, 4.2, 20.5});
    // 22.46 is shown with one decimal, as "22.5", using the decimal separator in force.
    auto grafico = GraficoCurvasPV(22.46, v, me, mt, mc);
    EXPECT_EQ(grafico->Nombre(), "PE_Cluster");
    EXPECT_EQ(grafico->Logo(), 0);
    EXPECT_EQ(grafico->Titulo, "Potencias ME y MT para el ángulo: " + ConDecimalEnVigor("22.5") + "°");
    EXPECT_EQ(grafico->EjeX->Titulo, "Velocidad de viento [m/s]");
    EXPECT_EQ(grafico->EjeY->Titulo, "Potencia eléctrica [MW]");
    EXPECT_TRUE(grafico->EjeX->MaxAutomatico);
    EXPECT_TRUE(grafico->EjeX->DivisionesAutomaticas);
    EsperarAbscisaV(*grafico, v);
    ASSERT_EQ(grafico->SeriesY().size(), 3u);
    EsperarSerie(*grafico->SeriesY()[0], "MW_ME", me, kVerde, kVerde);
    EsperarSerie(*grafico->SeriesY()[1], "MW_MT", mt, kAzul, kAzul);
    // The third series has no line colour and red markers, so it is drawn as points only.
    EsperarSerie(*grafico->SeriesY()[2], "MW_MC", mc, clNinguno, kRojo);
}

// Empty vectors are enough to build the title. 270 becomes "270.0" and 0.04 rounds to "0.0", so
// one decimal is kept even when it is zero.
TEST(GraficoCurvasPV, ElTituloLlevaLaDireccionConUnDecimal) {
    const TVectR vacio(0);
    EXPECT_EQ(GraficoCurvasPV(270, vacio, vacio, vacio, vacio)->Titulo,
              "Potencias ME y MT para el ángulo: " + ConDecimalEnVigor("270.0") + "°");
    EXPECT_EQ(GraficoCurvasPV(0.04, vacio, vacio, vacio, vacio)->Titulo,
              "Potencias ME y MT para el ángulo: " + ConDecimalEnVigor("0.0") + "°");
}

}  // namespace
