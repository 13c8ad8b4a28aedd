// The chart model and its drawing, read back from the recording canvas:
// palette and markers, series roles, tick labels, pixel mapping, legend,
// axes, grid, logo, boxes, stacked areas and bars, and the repeatability of a
// drawing.
#include "charts/ugraficador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "charts/lienzograbador.h"
#include "numerics/fechas.h"
#include "numerics/formatsettings.h"
#include "tests/soporte/ajustes_de_usuario.h"

// A point as its coordinates in the messages of failed checks.
void PrintTo(const TPunto& punto, std::ostream* os) { *os << '(' << punto.x << ", " << punto.y << ')'; }

namespace {

// A quiet NaN stands for a value that is missing from a series; the tests below check that it is
// left out of the data range and that PixelY sends it 32767 pixels below the plot.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Every drawing on the recording canvas uses kAncho by kAlto, so the box cases' far corners are
// pixels of a 2100 x 1000 chart.
constexpr int kAncho = 2100;
constexpr int kAlto = 1000;

// A chart built as the models build theirs: lines with markers, the logo,
// one abscissa series "v" with display format "##.##".
struct GraficoDeModelo {
    // Logo flag 0: ElLogoSoloConBanderaNoNegativa shows that the logo is drawn only when the flag
    // is not negative.
    std::unique_ptr<TGrafico> grafico = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    // Holds the raw pointer that AgregarSerie returns for the abscissa; the chart keeps the
    // series, so the pointer is used only while grafico is alive.
    TSerieGrafico* x = nullptr;

    // The abscissa is added first, so that each series added later through Agregar can name it as
    // its SerieX.
    explicit GraficoDeModelo(TDAofNReal xs) {
        x = grafico->AgregarSerie(TSerieGrafico::Create("v", std::move(xs), nullptr, nullptr, "##.##", true));
    }
    // Creating the series with the chart's pointer gives it the chart's next color and marker. The
    // raw pointer it returns lets a test change ColorLinea, AnchoLinea or EjeDerecho before
    // drawing.
    TSerieGrafico* Agregar(const std::string& nombre, TDAofNReal ys) {
        return grafico->AgregarSerie(TSerieGrafico::Create(nombre, std::move(ys), x, grafico.get(), "", false));
    }
    // A new recording canvas on each call, so the operations returned come from this one drawing
    // only.
    TLienzoGrabador Dibujar() {
        TLienzoGrabador lienzo;
        grafico->Dibujar(lienzo, kAncho, kAlto);
        return lienzo;
    }
};

// Texts come back in the order they were drawn; the checks below only test whether a text is
// present.
std::vector<std::string> TextosDibujados(const TLienzoGrabador& l) {
    std::vector<std::string> t;
    for (const auto& o : l.De(TOperacionLienzo::Texto)) t.push_back(o.texto);
    return t;
}

// Exact, whole-string match: "MW_ME" does not match "MW_ME " or "MW".
bool Contiene(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// ---- Model ----

TEST(Paleta, SeRepiteCadaQuinceColoresYCincoMarcadores) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    std::vector<std::unique_ptr<TSerieGrafico>> series;
    // The series are created with the chart's pointer but never added to it, and still each one
    // advances the color and marker counters.
    for (int i = 0; i < 16; ++i) series.push_back(TSerieGrafico::Create("s", {}, nullptr, g.get(), "", false));
    EXPECT_EQ(series[0]->ColorLinea, TColor::RGB(0, 0, 0));
    EXPECT_EQ(series[1]->ColorLinea, TColor::RGB(128, 0, 0));
    EXPECT_EQ(series[14]->ColorMarcador, TColor::RGB(0, 255, 255));
    // Index 15 wraps back to the first color, so the palette holds fifteen colors.
    EXPECT_EQ(series[15]->ColorRelleno, PaletaDeColores[0].color);
    EXPECT_STREQ(PaletaDeColores[0].nombre, "Negro");
    EXPECT_EQ(series[4]->TipoMarcador, TM_X);
    // Index 5 is back at the circle after five marker kinds (index 4 is TM_X).
    EXPECT_EQ(series[5]->TipoMarcador, TM_Circulo);
    EXPECT_EQ(series[5]->TipoSerie, TSG_LineaConMarcadores);
    EXPECT_STREQ(NombreMarcador(TM_Rombo), "Rombo");
}

// A series with no chart gets fixed defaults: black line, cross marker, listed type, role RS_Otra.
// The chart's counters still point at the first color and the circle afterwards.
TEST(Serie, SinGraficoEsNegraConCruzYNoAvanzaLosContadores) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    auto suelta = TSerieGrafico::Create("s", {1, 2}, nullptr, nullptr, "", false);
    EXPECT_EQ(suelta->ColorLinea, clNegro);
    EXPECT_EQ(suelta->ColorRellenoMarcador, clNinguno);
    EXPECT_EQ(suelta->TipoMarcador, TM_Cruz);
    EXPECT_EQ(suelta->TipoSerie, TSG_Listada);
    EXPECT_EQ(suelta->Rol, RS_Otra);
    EXPECT_EQ(g->SiguienteColor(), PaletaDeColores[0].color);
    EXPECT_EQ(g->SiguienteMarcador(), TM_Circulo);
}

TEST(Serie, LaLineaSinSerieXTomaLaPrimeraAbscisa) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    TSerieGrafico* a1 = g->AgregarSerie(TSerieGrafico::Create("a1", {0, 1}, nullptr, nullptr, "", true));
    TSerieGrafico* a2 = g->AgregarSerie(TSerieGrafico::Create("a2", {0, 1}, nullptr, nullptr, "", true));
    // A line series with no SerieX is tied to a1, the first abscissa added, and not to a2, the
    // most recent one.
    TSerieGrafico* sin = g->AgregarSerie(TSerieGrafico::Create("y", {0, 1}, nullptr, g.get(), "", false));
    TSerieGrafico* con = g->AgregarSerie(TSerieGrafico::Create("z", {0, 1}, a2, g.get(), "", false));
    EXPECT_EQ(a1->Rol, RS_Abscisa);
    EXPECT_EQ(sin->SerieX, a1);
    EXPECT_EQ(con->Rol, RS_ConSerieX);
    EXPECT_EQ(con->SerieX, a2);
    // Both abscissas count as abscissas; SeriesY holds only y and z.
    EXPECT_EQ(g->SeriesAbscisa().size(), 2u);
    EXPECT_EQ(g->SeriesY().size(), 2u);
}

TEST(Par, LaOrdenadaVaSobreSuAbscisaConElAspectoDado) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    // Aspect {clAzul, 4, 2}: the marker color, the marker size and the marker width, as the checks
    // below read them back.
    AgregarPar(*g, "vel", {1, 2}, "PE", {3, 4}, {clAzul, 4, 2});
    ASSERT_EQ(g->SeriesAbscisa().size(), 1u);
    ASSERT_EQ(g->SeriesY().size(), 1u);
    const TSerieGrafico& x = *g->SeriesAbscisa()[0];
    const TSerieGrafico& y = *g->SeriesY()[0];
    EXPECT_EQ(x.Nombre, "vel");
    EXPECT_EQ(x.FormatoVisual, "##.##");
    EXPECT_EQ(x.Rol, RS_Abscisa);
    EXPECT_EQ(y.Nombre, "PE");
    EXPECT_EQ(y.SerieX, &x);
    EXPECT_EQ(y.Valores, (TDAofNReal{3, 4}));
    EXPECT_EQ(y.TipoSerie, TSG_LineaConMarcadores);
    EXPECT_EQ(y.TipoMarcador, TM_Circulo);  // the chart's first marker kind
    EXPECT_EQ(y.ColorMarcador, clAzul);
    EXPECT_EQ(y.TamanioMarcador, 4);
    EXPECT_EQ(y.AnchoMarcador, 2);
    // With no connecting line requested, the ordinate shows only markers, because its line color
    // is clNinguno.
    EXPECT_EQ(y.ColorLinea, clNinguno);
    EXPECT_EQ(y.AnchoLinea, 1);
    EXPECT_FALSE(y.EjeDerecho);
}

TEST(Par, ConLineaConectoraLaLineaTomaElColorYElAnchoDelMarcador) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    // With both flags set, the line takes the marker's color and width (red, 3) and the series
    // goes on the right axis, even with a marker size of 0.
    AgregarPar(*g, "v", {1, 2}, "curva", {3, 4}, {clRojo, 0, 3, true, true});
    const TSerieGrafico& y = *g->SeriesY()[0];
    EXPECT_EQ(y.ColorLinea, clRojo);
    EXPECT_EQ(y.AnchoLinea, 3);
    EXPECT_EQ(y.TamanioMarcador, 0);
    EXPECT_TRUE(y.EjeDerecho);
}

TEST(Eje, ElTituloPierdeLosBlancosDeLosExtremos) {
    // Spaces, tab and newline are trimmed at both ends; the space inside the title stays.
    EXPECT_EQ(TEjeGrafico::Create(" \t Potencia [MW]  \n", TE_Real)->Titulo, "Potencia [MW]");
}

struct CasoEtiqueta {
    uint8_t tipo;
    double valor;
    char separador;
    const char* texto;
};

class Etiqueta : public ::testing::TestWithParam<CasoEtiqueta> {};

TEST_P(Etiqueta, EscribeLaMarca) {
    const CasoEtiqueta& c = GetParam();
    // The format settings are shared by every test, so they are saved here and restored at the
    // end. EXPECT_EQ does not return on failure, so the restore always runs.
    const FormatSettings antes = AjustesFormato();
    AjustesFormato().DecimalSeparator = c.separador;
    auto eje = TEjeGrafico::Create("", c.tipo);
    eje->Origen = c.valor;
    // Etiqueta(0) is the label of the origin tick itself.
    EXPECT_EQ(eje->Etiqueta(0), c.texto);
    AjustesFormato() = antes;
}

// The integer cases show halves going to the even neighbour, 2.5 to 2 and 3.5 to 4. The date case
// shows the fraction .75 of a day written as 18:00.
INSTANTIATE_TEST_SUITE_P(Tipos, Etiqueta,
                         ::testing::Values(CasoEtiqueta{TE_Entero, 2.5, '.', "2"},
                                           CasoEtiqueta{TE_Entero, 3.5, '.', "4"},
                                           CasoEtiqueta{TE_Real, 12.5, '.', "12.50"},
                                           CasoEtiqueta{TE_Real, 12.5, ',', "12,50"},
                                           CasoEtiqueta{TE_FechaHora, 45356.75, '.', "2024/03/05 18:00"}));

// Tick 3 is Origen + 3 * Paso = -5 + 15 = 10, written with Digitos 0.
TEST(Eje, LaMarcaIesOrigenMasIPasos) {
    auto eje = TEjeGrafico::Create("", TE_Real);
    eje->Origen = -5;
    eje->Paso = 5;
    eje->Digitos = 0;
    EXPECT_EQ(eje->Etiqueta(3), "10");
}

// An axis whose step is finer than its labels' decimals labels its ticks
// with the decimals that tell them apart; a coarser step keeps the axis'
// own decimals.
struct CasoDecimales {
    double origen;
    double paso;
    int digitos;
    // The expected labels are written with '.', and ConDecimalEnVigor swaps it for the separator
    // in force before the comparison.
    std::vector<std::string> etiquetas;  // ticks 0, 1, 2, ..., with '.' for the separator in force
};

class DecimalesDeEtiquetas : public ::testing::TestWithParam<CasoDecimales> {};

TEST_P(DecimalesDeEtiquetas, CadaMarcaSeDistingueDeLaSiguiente) {
    const CasoDecimales& c = GetParam();
    auto eje = TEjeGrafico::Create("", TE_Real);
    eje->Origen = c.origen;
    eje->Paso = c.paso;
    eje->Digitos = c.digitos;
    // Divisiones is set to the label count minus one, so ticks 0..Divisiones give exactly one
    // label each.
    eje->Divisiones = static_cast<int>(c.etiquetas.size()) - 1;
    std::vector<std::string> etiquetas;
    std::vector<std::string> esperadas;
    for (int i = 0; i <= eje->Divisiones; ++i) {
        etiquetas.push_back(eje->Etiqueta(i));
        esperadas.push_back(ConDecimalEnVigor(c.etiquetas[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(etiquetas, esperadas);
}

// Step 0.0025 needs four decimals to tell 0.0075 from 0.0100, even at origin 1000. Step 0.01/3
// gets three decimals and rounds 0.00667 to 0.007. Step 0.25 with Digitos 0 gets two, and step 10
// keeps the axis' own zero.
INSTANTIATE_TEST_SUITE_P(
    Pasos, DecimalesDeEtiquetas,
    ::testing::Values(CasoDecimales{0.0075, 0.0025, 2, {"0.0075", "0.0100", "0.0125", "0.0150", "0.0175", "0.0200"}},
                      CasoDecimales{0, 0.005, 2, {"0.000", "0.005", "0.010", "0.015"}},
                      CasoDecimales{0, 0.002, 2, {"0.000", "0.002", "0.004"}},
                      CasoDecimales{0, 0.02, 2, {"0.00", "0.02", "0.04"}},
                      CasoDecimales{0, 0.01, 2, {"0.00", "0.01", "0.02"}},
                      CasoDecimales{0, 0.25, 0, {"0.00", "0.25", "0.50"}},
                      CasoDecimales{0, 10, 0, {"0", "10", "20"}},
                      CasoDecimales{0, 0.01 / 3, 2, {"0.000", "0.003", "0.007", "0.010"}},
                      CasoDecimales{1000, 0.0025, 2, {"1000.0000", "1000.0025", "1000.0050"}}));

// The origin is left at its default, so tick 3 is 3 * 0.0025; the four decimals this fine step
// needs are written with the comma in force.
TEST(Eje, LasMarcasMasFinasQueSusDecimalesSiguenElSeparadorEnVigor) {
    const FormatSettings antes = AjustesFormato();
    AjustesFormato().DecimalSeparator = ',';
    auto eje = TEjeGrafico::Create("", TE_Real);
    eje->Paso = 0.0025;
    EXPECT_EQ(eje->Etiqueta(3), "0,0075");
    AjustesFormato() = antes;
}

// ---- Pixels ----

struct CasoPixel {
    double t;
    int pixel;
};

class Acotar : public ::testing::TestWithParam<CasoPixel> {};

// AcotarPixel truncates toward zero (3.7 gives 3, -3.7 gives -3) and clamps to ±32767; NaN gives
// the low end, -32767.
TEST_P(Acotar, TruncaYAcota) { EXPECT_EQ(AcotarPixel(GetParam().t), GetParam().pixel); }

INSTANTIATE_TEST_SUITE_P(Valores, Acotar,
                         ::testing::Values(CasoPixel{kNan, -32767}, CasoPixel{-1e9, -32767}, CasoPixel{1e9, 32767},
                                           CasoPixel{3.7, 3}, CasoPixel{-3.7, -3}, CasoPixel{32767, 32767}));

// The NaN point widens neither MinDatos nor MaxDatos, so the range is 1 to 3 from the other three
// values.
TEST(Dibujo, UnValorNoNumericoQuedaFueraDelRangoYDelRecorte) {
    GraficoDeModelo m({0, 1, 2, 3});
    m.Agregar("p", {1, kNan, 3, 2});
    m.Dibujar();
    EXPECT_EQ(m.grafico->EjeY->MinDatos, 1);
    EXPECT_EQ(m.grafico->EjeY->MaxDatos, 3);
    EXPECT_EQ(m.grafico->PixelY(kNan), m.grafico->PlotAbajo + 32767);
}

// ---- Lines, markers and legend ----

TEST(Dibujo, SinColorDeLineaNoHayPolilinea) {
    // Three points per series; only the first series draws a polyline, because the second has no
    // line color and the third has line width 0.
    GraficoDeModelo m({0, 1, 2});
    m.Agregar("con", {1, 2, 3});
    m.Agregar("sin", {3, 2, 1})->ColorLinea = clNinguno;
    m.Agregar("ancho0", {2, 2, 2})->AnchoLinea = 0;
    const TLienzoGrabador l = m.Dibujar();
    ASSERT_EQ(l.De(TOperacionLienzo::Polilinea).size(), 1u);
    EXPECT_EQ(l.De(TOperacionLienzo::Polilinea)[0].pluma.Color, PaletaDeColores[0].color);
    // Markers of the three series: circles, squares, diamonds (and the legend's).
    EXPECT_EQ(l.De(TOperacionLienzo::Elipse).size(), 3u + 1u);
    // Each of these marker kinds is recorded once per point of its series and once more for its
    // legend entry.
    EXPECT_EQ(l.De(TOperacionLienzo::Poligono).size(), 3u + 1u);
}

// "listada" is created with no chart, so it is a listed series. It enters the legend and the Y
// range, while the abscissa "v" stays out of the legend.
TEST(Dibujo, LaLeyendaListaLasSeriesYNuncaLasAbscisas) {
    GraficoDeModelo m({0, 1, 2});
    m.Agregar("MW_ME", {1, 2, 3});
    auto listada = TSerieGrafico::Create("listada", {5, 6}, nullptr, nullptr, "", false);
    m.grafico->AgregarSerie(std::move(listada));
    const TLienzoGrabador l = m.Dibujar();
    const auto textos = TextosDibujados(l);
    EXPECT_TRUE(Contiene(textos, "MW_ME"));
    EXPECT_TRUE(Contiene(textos, "listada"));
    EXPECT_FALSE(Contiene(textos, "v"));
    // The listed series widens the range without being drawn.
    EXPECT_EQ(m.grafico->EjeY->MaxDatos, 6);
}

// The polyline stops at the shorter of the two series: 3 abscissas against 5 ordinates gives 3
// points.
TEST(Dibujo, UnaAbscisaMasCortaDibujaSoloLosPuntosComunes) {
    GraficoDeModelo m({0, 1, 2});
    m.Agregar("p", {1, 2, 3, 4, 5});
    const TLienzoGrabador l = m.Dibujar();
    ASSERT_EQ(l.De(TOperacionLienzo::Polilinea).size(), 1u);
    EXPECT_EQ(l.De(TOperacionLienzo::Polilinea)[0].puntos.size(), 3u);
}

// Each line series has its own abscissa, and EjeX's data range is the union of both, 0 to 20.
TEST(Dibujo, ElRangoXCubreTodasLasAbscisas) {
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    TSerieGrafico* a = g->AgregarSerie(TSerieGrafico::Create("a", {0, 10}, nullptr, nullptr, "##.##", true));
    TSerieGrafico* b = g->AgregarSerie(TSerieGrafico::Create("b", {5, 20}, nullptr, nullptr, "##.##", true));
    g->AgregarSerie(TSerieGrafico::Create("y", {1, 2}, a, g.get(), "", false));
    g->AgregarSerie(TSerieGrafico::Create("z", {1, 2}, b, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_EQ(g->EjeX->MinDatos, 0);
    EXPECT_EQ(g->EjeX->MaxDatos, 20);
    EXPECT_EQ(g->EjeX->TipoEtiqueta, TE_Real);
}

// The '/' in the abscissa's format makes EjeX a date axis, with the format stored trimmed. A
// 30-day span gets a step of 7 days, and ticks are written as dd/mm/yyyy.
TEST(Dibujo, UnFormatoConBarraHaceDeFechasElEjeX) {
    const double d = EncodeDate(2024, 3, 1);
    auto g = TGrafico::Create("g", "", TSG_LineaConMarcadores, 0);
    g->AgregarSerie(TSerieGrafico::Create("t", {d, d + 30}, nullptr, nullptr, " dd/mm/yyyy ", true));
    g->AgregarSerie(TSerieGrafico::Create("y", {1, 2}, nullptr, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_EQ(g->EjeX->TipoEtiqueta, TE_FechaHora);
    EXPECT_EQ(g->EjeX->FormatoFecha, "dd/mm/yyyy");
    EXPECT_DOUBLE_EQ(g->EjeX->Paso, 7);
    EXPECT_TRUE(Contiene(TextosDibujados(l), "02/03/2024"));  // a Saturday
}

// The left axis picks 11 divisions for -3.2..47.9. The right axis copies that count and has its
// automatic divisions turned off, so both axes share the same tick rows.
TEST(Dibujo, ElEjeDerechoCopiaLasDivisionesDelIzquierdo) {
    GraficoDeModelo m({0, 1, 2, 3});
    m.Agregar("izq", {-3.2, 47.9, 10, 20});
    m.Agregar("der", {0.1, 0.37, 0.2, 0.3})->EjeDerecho = true;
    const TLienzoGrabador l = m.Dibujar();
    EXPECT_EQ(m.grafico->EjeY->Divisiones, 11);
    EXPECT_EQ(m.grafico->EjeY2->Divisiones, 11);
    EXPECT_FALSE(m.grafico->EjeY2->DivisionesAutomaticas);
    // The right ticks carry a short red dotted mark each.
    int marcas = 0;
    for (const auto& o : l.De(TOperacionLienzo::Linea))
        if (o.pluma.Color == clRojo && o.pluma.Estilo == TEstiloPluma::Punteado) ++marcas;
    // 12 marks: one for each of the 11 + 1 ticks of the right axis.
    EXPECT_EQ(marcas, 12);
}

// Guion is the recorded script as text and Borrar empties it. An equal second script shows that
// nothing left over from the first drawing, such as the palette counters, changes the second.
TEST(Dibujo, DibujarDosVecesGrabaLoMismo) {
    GraficoDeModelo m({0, 1, 2, 3});
    m.Agregar("a", {-3.2, 47.9, 10, 20});
    m.Agregar("b", {0.1, 0.37, 0.2, 0.3})->EjeDerecho = true;
    auto caja = TCajaGraficoXY::Create(0.5, 10, 1.5, 20, "caja");
    caja->ColorTexto = clRojo;
    m.grafico->AgregarCaja(std::move(caja));
    TLienzoGrabador lienzo;
    m.grafico->Dibujar(lienzo, kAncho, kAlto);
    const std::string primera = lienzo.Guion();
    lienzo.Borrar();
    m.grafico->Dibujar(lienzo, kAncho, kAlto);
    EXPECT_EQ(lienzo.Guion(), primera);
}

TEST(Dibujo, TituloDeBlancosNoReservaEspacioPeroSeDibuja) {
    GraficoDeModelo m({0, 1});
    m.Agregar("p", {0, 1});
    m.grafico->Titulo = "   ";
    const TLienzoGrabador l = m.Dibujar();
    const int u = 2 * m.grafico->TamanioFuente / 2;  // half the recorded height of "M"
    // The plot top is only the margin u, so no title row is reserved for the blank title.
    EXPECT_EQ(m.grafico->PlotArriba, u);
    EXPECT_TRUE(Contiene(TextosDibujados(l), "   "));
}

// The logo's text is drawn only with flag 0; the note "nota" is drawn with either flag.
TEST(Dibujo, ElLogoSoloConBanderaNoNegativa) {
    for (int bandera : {-1, 0}) {
        auto g = TGrafico::Create("g", "nota", TSG_LineaConMarcadores, bandera);
        TLienzoGrabador l;
        g->Dibujar(l, kAncho, kAlto);
        EXPECT_EQ(Contiene(TextosDibujados(l), "Tarnek"), bandera == 0) << bandera;
        EXPECT_TRUE(Contiene(TextosDibujados(l), "nota"));
    }
}

TEST(Dibujo, LaGrillaHorizontalOmiteLosExtremosYLaVerticalNo) {
    GraficoDeModelo m({0, 97});
    m.Agregar("p", {0, 97});
    const TLienzoGrabador l = m.Dibujar();
    int verticales = 0, horizontales = 0;
    for (const auto& o : l.De(TOperacionLienzo::Linea)) {
        // Grid lines are the ones with a gray pen; a line whose two ends share x is vertical.
        if (o.pluma.Color != clGris) continue;
        (o.puntos[0].x == o.puntos[1].x ? verticales : horizontales)++;
    }
    EXPECT_EQ(verticales, m.grafico->EjeX->Divisiones + 1);
    // The vertical grid has one line per X tick, both ends included; the horizontal grid skips the
    // first and last Y ticks.
    EXPECT_EQ(horizontales, m.grafico->EjeY->Divisiones - 1);
}

// Every value is 1e7, so both data ranges have zero width, and the scales must still come out
// finite, with EscalaY positive.
TEST(Dibujo, UnRangoNuloNoDivideEntreCero) {
    GraficoDeModelo m({1e7, 1e7});
    m.Agregar("p", {1e7, 1e7});
    m.Dibujar();
    EXPECT_TRUE(std::isfinite(m.grafico->EscalaX));
    EXPECT_TRUE(std::isfinite(m.grafico->EscalaY));
    EXPECT_GT(m.grafico->EscalaY, 0);
}

TEST(Dibujo, LaCajaCentraSuTexto) {
    GraficoDeModelo m({0, 10});
    m.Agregar("p", {0, 10});
    auto caja = TCajaGraficoXY::Create(2, 2, 4, 4, "ab");
    m.grafico->AgregarCaja(std::move(caja));
    const TLienzoGrabador l = m.Dibujar();
    const TGrafico& g = *m.grafico;
    for (const auto& o : l.De(TOperacionLienzo::Texto)) {
        if (o.texto != "ab") continue;
        // The size the recording canvas is expected to give "ab": 2 * 12 * 6 / 10 = 14 wide after
        // integer division, and 24 high. The text's corner is the box's pixel centre minus half of
        // each, rounded to nearest.
        const int ancho = 2 * 12 * 6 / 10, alto = 24;
        EXPECT_EQ(o.puntos[0].x, std::nearbyint((g.PixelX(2) + g.PixelX(4)) * 0.5 - ancho * 0.5));
        EXPECT_EQ(o.puntos[0].y, std::nearbyint((g.PixelY(2) + g.PixelY(4)) * 0.5 - alto * 0.5));
        return;
    }
    FAIL() << "no se dibujó el texto de la caja";
}

// A box whose sides fall on one pixel would cover no pixel: it is drawn one
// pixel wide (high), like the bin limits of the sector charts; a box of one
// pixel or more keeps its own corners, whichever way it is drawn. The far
// corner is checked in pixels of the 2100 x 1000 chart with axes 0 to 10.
struct CasoDeCaja {
    const char* nombre;
    double x1, y1, x2, y2;
    bool unPixelDeAncho, unPixelDeAlto;
    TPunto esquina;  // the far corner that the rectangle reaches
};

// Failure messages name the case instead of dumping its fields.
void PrintTo(const CasoDeCaja& caso, std::ostream* os) { *os << caso.nombre; }

class CajaDibujada : public ::testing::TestWithParam<CasoDeCaja> {};

TEST_P(CajaDibujada, CubreAlMenosUnPixelEnCadaSentido) {
    const CasoDeCaja& caso = GetParam();
    GraficoDeModelo m({0, 10});
    m.Agregar("p", {0, 10});
    m.grafico->AgregarCaja(TCajaGraficoXY::Create(caso.x1, caso.y1, caso.x2, caso.y2, ""));
    const TLienzoGrabador l = m.Dibujar();
    const TGrafico& g = *m.grafico;
    std::vector<TOperacionGrabada> cajas;
    // In this chart only the box is recorded with no brush color, as the check for exactly one
    // rectangle confirms.
    for (const auto& o : l.De(TOperacionLienzo::Rectangulo))
        if (o.brocha.Color == clNinguno) cajas.push_back(o);
    ASSERT_EQ(cajas.size(), 1u);
    const int p1 = g.PixelX(caso.x1), q1 = g.PixelY(caso.y1);
    // These two checks guard each case's premise: whether its two x (y) values really fall on one
    // column (row).
    ASSERT_EQ(p1 == g.PixelX(caso.x2), caso.unPixelDeAncho) << "the case does not fall on one column";
    ASSERT_EQ(q1 == g.PixelY(caso.y2), caso.unPixelDeAlto) << "the case does not fall on one row";
    // The first corner is always the pixel of (x1, y1), even when the box is given from its far
    // corner.
    EXPECT_EQ(cajas[0].puntos[0], (TPunto{p1, q1}));
    EXPECT_EQ(cajas[0].puntos[1], caso.esquina);
}

// The reversed case shows PixelX(2) = 456 and PixelY(2) = 754; a wide box ends exactly at the
// pixel of (x2, y2). In "Rasante", 5 and 5.000001 both fall on row 476, so the corner moves one
// row down to 477. In "UnPixelHaciaArriba", 5.01 falls on 475 and is kept as it is.
const CasoDeCaja kCasosDeCaja[] = {
    {"Ancha", 2, 2, 4, 8, false, false, {853, 198}},
    {"AnchaAlReves", 4, 8, 2, 2, false, false, {456, 754}},
    {"LimiteDeTramo", 3, 0, 3.000005, 10, true, false, {656, 12}},
    {"Rasante", 2, 5, 8, 5.000001, false, true, {1646, 477}},
    {"Punto", 6, 6, 6, 6, true, true, {1250, 384}},
    // One pixel apart toward -y (-x): the box keeps its one pixel, on its own side.
    {"UnPixelHaciaArriba", 2, 5, 8, 5.01, false, false, {1646, 475}},
    {"UnPixelHaciaLaIzquierda", 3.005, 0, 3, 10, false, false, {655, 12}},
};

// Each instance is named after its case, for example Dibujo/CajaDibujada.Rasante/Punto.
INSTANTIATE_TEST_SUITE_P(Dibujo, CajaDibujada, ::testing::ValuesIn(kCasosDeCaja),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- Areas and bars ----

std::unique_ptr<TGrafico> GraficoDeTipo(uint8_t tipo) { return TGrafico::Create("g", "", tipo, -1); }

// Stacked, the sums are 1+3 = 4 and 2+4 = 6, so the Y range runs from 0 to 6.
TEST(Areas, SeApilanSobreLasSumas) {
    auto g = GraficoDeTipo(TSG_AreaApilada);
    TSerieGrafico* x = g->AgregarSerie(TSerieGrafico::Create("x", {0, 1}, nullptr, nullptr, "", true));
    g->AgregarSerie(TSerieGrafico::Create("a", {1, 2}, x, g.get(), "", false));
    g->AgregarSerie(TSerieGrafico::Create("b", {3, 4}, x, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_EQ(g->EjeY->MinDatos, 0);
    EXPECT_EQ(g->EjeY->MaxDatos, 6);
    std::vector<TOperacionGrabada> areas;
    for (const auto& o : l.De(TOperacionLienzo::Poligono))
        if (o.puntos.size() == 4) areas.push_back(o);
    ASSERT_EQ(areas.size(), 2u);
    // The second area runs along its own tops (4, 6) and comes back over the first area's tops (2,
    // 1), so it fills the band between the two sums.
    const auto& segunda = areas[1].puntos;
    EXPECT_EQ(segunda[0].y, g->PixelY(4));
    EXPECT_EQ(segunda[1].y, g->PixelY(6));
    EXPECT_EQ(segunda[2].y, g->PixelY(2));
    EXPECT_EQ(segunda[3].y, g->PixelY(1));
    EXPECT_EQ(areas[1].brocha.Color, PaletaDeColores[1].color);
    EXPECT_EQ(areas[1].pluma.Ancho, 2);
}

// b has only its first value, and its missing points count as 0: the sums are 6, 2 and 3, and the
// maximum is 6.
TEST(Areas, UnaSerieMasCortaCuentaCero) {
    auto g = GraficoDeTipo(TSG_AreaApilada);
    TSerieGrafico* x = g->AgregarSerie(TSerieGrafico::Create("x", {0, 1, 2}, nullptr, nullptr, "", true));
    g->AgregarSerie(TSerieGrafico::Create("a", {1, 2, 3}, x, g.get(), "", false));
    g->AgregarSerie(TSerieGrafico::Create("b", {5}, x, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_EQ(g->EjeY->MaxDatos, 6);
}

// An empty first series leaves no polygon at all, even though b has values.
TEST(Areas, UnaPrimeraSerieVaciaNoDibujaNada) {
    auto g = GraficoDeTipo(TSG_AreaApilada);
    TSerieGrafico* x = g->AgregarSerie(TSerieGrafico::Create("x", {}, nullptr, nullptr, "", true));
    g->AgregarSerie(TSerieGrafico::Create("a", {}, x, g.get(), "", false));
    g->AgregarSerie(TSerieGrafico::Create("b", {1, 2}, x, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_TRUE(l.De(TOperacionLienzo::Poligono).empty());
}

// Three series over four categories give 12 bars. Each bar is 0.9 of one twelfth of the plot
// width, truncated.
TEST(Barras, AgrupadasPorCategoria) {
    auto g = GraficoDeTipo(TSG_BarrasAgrupadas);
    for (const char* nombre : {"a", "b", "c"}) {
        auto s = TSerieGrafico::Create(nombre, {1, 2, 3, 4}, nullptr, g.get(), "", false);
        s->Etiquetas = {"e1", "e2", "e3", "e4"};
        g->AgregarSerie(std::move(s));
    }
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_FALSE(g->EjeX->EtiquetasVerticales);
    std::vector<TOperacionGrabada> barras;
    for (const auto& o : l.De(TOperacionLienzo::Rectangulo))
        if (o.brocha.Color != clBlanco && o.pluma.Ancho == 1 && o.puntos[1].y == g->PixelY(0))
            barras.push_back(o);
    ASSERT_EQ(barras.size(), 12u);
    const int w = static_cast<int>((g->PlotDerecha - g->PlotIzquierda) / 12.0 * 0.9);
    for (const auto& b : barras) EXPECT_EQ(b.puntos[1].x - b.puntos[0].x, w);
    // Series a's bars of categories 1 and 2 are one category apart.
    const int g10 = static_cast<int>(w * 0.9 / 10);
    // Bars are recorded series by series, so barras[1] is a's second category: the three bars of
    // one category plus a gap of w * 0.9 / 10, truncated.
    EXPECT_EQ(barras[1].puntos[0].x - barras[0].puntos[0].x, 3 * w + g10);
    // Within a category the series are adjacent: b's first bar starts where a's ends.
    EXPECT_EQ(barras[4].puntos[0].x, barras[0].puntos[1].x);
    int rotadas = 0;
    for (const auto& o : l.De(TOperacionLienzo::Texto))
        if (o.fuente.Orientacion == 3150) ++rotadas;
    // One label per category, each drawn with orientation 3150.
    EXPECT_EQ(rotadas, 4);
}

// The data start at 1, but the bar axis is shown from 0, so the zero row is the plot's bottom.
TEST(Barras, ElEjeMuestraLaBaseCero) {
    auto g = GraficoDeTipo(TSG_BarrasAgrupadas);
    g->AgregarSerie(TSerieGrafico::Create("a", {1, 4}, nullptr, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_DOUBLE_EQ(g->EjeY->MinMostrado, 0);
    EXPECT_EQ(g->PixelY(0), g->PlotAbajo);
}

// Neither series has labels, and b is empty; no rotated text is drawn.
TEST(Barras, SinEtiquetasNoSeDibujanEtiquetas) {
    auto g = GraficoDeTipo(TSG_BarrasAgrupadas);
    g->AgregarSerie(TSerieGrafico::Create("a", {1, 2}, nullptr, g.get(), "", false));
    g->AgregarSerie(TSerieGrafico::Create("b", {}, nullptr, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    for (const auto& o : l.De(TOperacionLienzo::Texto)) EXPECT_NE(o.fuente.Orientacion, 3150);
}

// 50 + 30 + 20 fills the bar up to 100.
TEST(Barras, AcumuladaHasta100ConEtiquetasMenosLaUltima) {
    auto g = GraficoDeTipo(TSG_BarraAcumulada);
    auto s = TSerieGrafico::Create("acum", {50, 30, 20}, nullptr, g.get(), "", false);
    s->Etiquetas = {"uno", "dos", "tres"};
    g->AgregarSerie(std::move(s));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_DOUBLE_EQ(g->EjeY->MaxMostrado, 100);
    std::vector<TOperacionGrabada> segmentos;
    for (const auto& o : l.De(TOperacionLienzo::Rectangulo))
        if (o.pluma.Ancho == 2 && o.puntos[0].x == g->PlotIzquierda + 1) segmentos.push_back(o);
    ASSERT_EQ(segmentos.size(), 3u);
    // The first segment has no fill; the next ones take palette colors 1 and 2.
    EXPECT_EQ(segmentos[0].brocha.Color, clNinguno);
    EXPECT_EQ(segmentos[1].brocha.Color, PaletaDeColores[1].color);
    EXPECT_EQ(segmentos[2].brocha.Color, PaletaDeColores[2].color);
    EXPECT_EQ(segmentos[2].puntos[0].y, g->PixelY(100));
    const auto textos = TextosDibujados(l);
    EXPECT_TRUE(Contiene(textos, "uno 50 %"));
    EXPECT_TRUE(Contiene(textos, "dos 30 %"));
    // Every value but the last is labelled with its name and percent.
    EXPECT_FALSE(Contiene(textos, "tres 20 %"));
    // The palette is left as found: the next drawing paints the same.
    const std::string primera = l.Guion();
    l.Borrar();
    g->Dibujar(l, kAncho, kAlto);
    EXPECT_EQ(l.Guion(), primera);
}

TEST(Barras, AcumuladaDeUnoOMenosNoDibujaSegmento) {
    auto g = GraficoDeTipo(TSG_BarraAcumulada);
    // The value 1 is at the limit and draws no segment, so only 60 and 39 are drawn.
    g->AgregarSerie(TSerieGrafico::Create("acum", {1, 60, 39}, nullptr, g.get(), "", false));
    TLienzoGrabador l;
    g->Dibujar(l, kAncho, kAlto);
    std::vector<TOperacionGrabada> segmentos;
    for (const auto& o : l.De(TOperacionLienzo::Rectangulo))
        if (o.pluma.Ancho == 2 && o.puntos[0].x == g->PlotIzquierda + 1) segmentos.push_back(o);
    ASSERT_EQ(segmentos.size(), 2u);
    // The skipped value still moved the palette on.
    EXPECT_EQ(segmentos[0].brocha.Color, PaletaDeColores[1].color);
}

}  // namespace
