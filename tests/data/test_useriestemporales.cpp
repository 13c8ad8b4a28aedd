// The multi-series file: every format version, line ends, errors with their
// line numbers, and series appended on demand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "ajustes_de_usuario.h"
#include "data/useriestemporales.h"
#include "numerics/formatsettings.h"
#include "numerics/uauxiliares.h"
#include "numerics/uevaluador.h"
#include "ajustes_de_usuario.h"

namespace {

namespace fs = std::filesystem;

// Joins the QUENDAL_TEST_DATA build macro with the series subfolder, so fixture files are found
// wherever the tests run from.
std::string Fixture(const char* nombre) { return std::string(QUENDAL_TEST_DATA) + "/series/" + nombre; }

// The Part's ten-line example with the given line end.
std::string EjemploV0(const std::string& fin) {
    // Lines in order: series count, first sample date, period in hours as an expression (1/6 h is
    // 1/144 day), sample count, samples per cycle (144 × 1/144 day gives a one-day cycle), names,
    // then one row per sample whose first column is the sample number; the last row separates its
    // values with a comma.
    std::string texto;
    for (const char* linea : {"2", "2017 1 1 0 0 0", "1/6", "3", "144", "v p", "1 5.5 0.3", "2 6 0.4", "3 7,0.5"})
        texto += std::string(linea) + fin;
    return texto;
}

class ArchivoDeSeries : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, which is why the string's own writable buffer is
        // passed; each test gets its own folder, removed in TearDown.
        std::string plantilla = (fs::temp_directory_path() / "quendal_sas_XXXXXX").string();
        ASSERT_NE(mkdtemp(plantilla.data()), nullptr);
        carpeta_ = plantilla;
    }
    void TearDown() override { fs::remove_all(carpeta_); }

    std::string Escribir(const std::string& contenido, const std::string& nombre = "s.sas") {
        const std::string ruta = carpeta_ + "/" + nombre;
        // Binary mode writes "\r\n" and "\r" byte for byte; a text stream could translate line
        // ends on some platforms, and the line-end cases would no longer test what they name.
        std::ofstream(ruta, std::ios::binary) << contenido;
        return ruta;
    }

    // Folder made by SetUp; every path Escribir returns lies under it.
    std::string carpeta_;
};

// Checks the header the example lines produce: 2 series, 3 samples, one chronicle, and a one-day
// cycle whose origin is the first sample's day, with zero phase.
void EsperarEjemplo(const TSeriesDeDatos& s) {
    EXPECT_EQ(s.NSeries, 2);
    EXPECT_EQ(s.NPuntos, 3);
    EXPECT_EQ(s.NCronicas, 1);
    EXPECT_DOUBLE_EQ(s.PeriodoDias, 1.0 / 144);
    EXPECT_EQ(s.dtPrimeraMuestra, EncodeDate(2017, 1, 1));
    EXPECT_EQ(s.Nombres(), (TDAofString{"v", "p"}));
    EXPECT_DOUBLE_EQ(s.DuracionCiclo(), 1.0);
    EXPECT_EQ(s.OrigenTiempo(), EncodeDate(2017, 1, 1));
    EXPECT_EQ(s.Fase(), 0);
}

// TVectR is indexed from 1 to n, so i starts at 1; the message, built after the increment, reports
// the sample's 1-based position.
void EsperarValores(TSeriesDeDatos& s, int32_t k, std::initializer_list<double> valores) {
    const TVectR& v = s.Serie(k);
    ASSERT_EQ(v.n, static_cast<int32_t>(valores.size()));
    int32_t i = 1;
    for (double x : valores) EXPECT_EQ(v.pv[i++], x) << "serie " << k << ", muestra " << i - 1;
}

// Parameterised by the line terminator; the same example must read the same way with each.
class FinesDeLinea : public ArchivoDeSeries, public ::testing::WithParamInterface<const char*> {};

TEST_P(FinesDeLinea, ElEjemploDeDiezLineasSeLeeIgual) {
    auto s = TSeriesDeDatos::Create(Escribir(EjemploV0(GetParam())));
    EsperarEjemplo(*s);
    EsperarValores(*s, 0, {5.5, 6, 7});
    EsperarValores(*s, 1, {0.3, 0.4, 0.5});
    // With no version line the file has no flags, and every series comes back as SALIDA.
    EXPECT_EQ(s->Tipos(), (TDAOfTipoSerie{SALIDA, SALIDA}));
    EXPECT_EQ(s->VersionFormato(), 0);
    EXPECT_EQ(s->NSalidas(), 2);
    EXPECT_EQ(s->NEntradas(), 0);
}

INSTANTIATE_TEST_SUITE_P(Finales, FinesDeLinea, ::testing::Values("\n", "\r\n", "\r"),
                         [](const auto& info) {
                             const std::string fin = info.param;
                             return fin == "\n" ? std::string("LF") : fin == "\r\n" ? std::string("CRLF") : std::string("CR");
                         });

TEST_F(ArchivoDeSeries, VersionUnoMarcaLasEntradasPorColumna) {
    auto s = TSeriesDeDatos::Create(Fixture("ejemplo_v1.sas"));
    EsperarEjemplo(*s);
    EXPECT_EQ(s->VersionFormato(), 1);
    // The fixture's flag line marks the first column as input; the input and output lists then
    // point at the very vectors Serie returns, not at copies.
    EXPECT_EQ(s->Tipos(), (TDAOfTipoSerie{ENTRADA, SALIDA}));
    EXPECT_EQ(s->NombresEntradas(), TDAofString{"v"});
    EXPECT_EQ(s->NombresSalidas(), TDAofString{"p"});
    ASSERT_EQ(s->SeriesEntrada().size(), 1u);
    EXPECT_EQ(s->SeriesEntrada()[0], &s->Serie(0));
    EXPECT_EQ(s->SeriesSalida()[0], &s->Serie(1));
}

TEST_F(ArchivoDeSeries, VersionDosConMarcaDeOrdenYCRLFYBanderaCorta) {
    auto s = TSeriesDeDatos::Create(Fixture("ejemplo_v2_bom.sas"));
    EsperarEjemplo(*s);
    EXPECT_EQ(s->VersionFormato(), 2);
    EXPECT_EQ(s->Tipos(), (TDAOfTipoSerie{ENTRADA, SALIDA}));  // flag line "x" alone
    EsperarValores(*s, 1, {0.3, 0.4, 0.5});
}

TEST_F(ArchivoDeSeries, BytesNoImprimiblesAntesDeLaMarcaDeVersion) {
    const std::string v1 = "VERSION_FORMATO_SERIES 2\n2\n2017 1 1 0 0 0\n1/6\n3\n144\nx-\nv p\n1 5.5 0.3\n2 6 0.4\n3 7,0.5\n";
    // Control bytes, a tab and a 0xFF byte precede the marker; the reader still finds the version
    // and the same header after them.
    auto s = TSeriesDeDatos::Create(Escribir("\x01\x7f\t\xff" + v1));
    EXPECT_EQ(s->VersionFormato(), 2);
    EsperarEjemplo(*s);
}

TEST_F(ArchivoDeSeries, VersionCeroOMenorEnLaLineaDeVersionTomaLasSeriesDeLaMismaLinea) {
    // A version of 0 or less on the marker line is read as version 0, with the series count taken
    // from the rest of that same line instead of the next one.
    auto s = TSeriesDeDatos::Create(
        Escribir("VERSION_FORMATO_SERIES 0 2\n2017 1 1 0 0 0\n1/6\n3\n144\nv p\n1 5.5 0.3\n2 6 0.4\n3 7,0.5\n"));
    EXPECT_EQ(s->VersionFormato(), 0);
    EsperarEjemplo(*s);
    EsperarValores(*s, 0, {5.5, 6, 7});
}

TEST_F(ArchivoDeSeries, VersionTresLeeCadaCronicaConLosNombresDeLaPrimera) {
    // Each chronicle repeats the samples in the file; names and types come from the first one.
    auto s = TSeriesDeDatos::Create(Fixture("ejemplo_v3.sas"));
    EXPECT_EQ(s->VersionFormato(), 3);
    EXPECT_EQ(s->NCronicas, 2);
    EXPECT_EQ(s->Nombres(), (TDAofString{"v", "p"}));
    EXPECT_EQ(s->Tipos(), (TDAOfTipoSerie{SALIDA, ENTRADA}));
    // Chronicles are numbered from 1 and the first is selected after reading; Serie returns the
    // selected chronicle's vectors, so the values change after SeleccionarCronica(2).
    EXPECT_EQ(s->CronicaActual(), 1);
    EsperarValores(*s, 0, {5.5, 6, 7});
    s->SeleccionarCronica(2);
    EsperarValores(*s, 0, {15.5, 16, 17});
    EsperarValores(*s, 1, {1.3, 1.4, 1.5});
    // After the switch the input list still points to Serie(1), which now holds the second
    // chronicle.
    EXPECT_EQ(s->SeriesEntrada()[0], &s->Serie(1));
    // Only 1 through NCronicas are accepted; 0 and 3 throw.
    EXPECT_THROW(s->SeleccionarCronica(3), EErrorQuendal);
    EXPECT_THROW(s->SeleccionarCronica(0), EErrorQuendal);
}

// Plain numbers take a fast path; each value must be bit for bit the
// evaluator's.
TEST_F(ArchivoDeSeries, LosNumerosDanElValorDelEvaluador) {
    // Covers negative zero, a trailing dot, leading zeros, exponents of either case, more digits
    // than a double holds, magnitudes near the limits of the double range, and expressions only
    // the evaluator can compute.
    const std::vector<std::string> tokens{"0.1", "-0", "-0.0", "5.", "0005", "-7.25e-3", "1.5E+003",
                                          "123456789012345678901234567890", "1e308", "2.2250738585072014E-308",
                                          "4.9E-324", "1E-400", "1e-0400", "1/3", "SQRT(2)", ".5", "-2*3"};
    // One series named x, a sample per token, period 1/6 h and a leap-day 23:50 start.
    std::string texto = "1\n2020 2 29 23 50 0\n1/6\n" + std::to_string(tokens.size()) + "\n144\nx\n";
    // A tab separates sample number and value, so each token is read whole.
    for (std::size_t k = 0; k < tokens.size(); ++k) texto += std::to_string(k) + "\t" + tokens[k] + "\n";
    auto s = TSeriesDeDatos::Create(Escribir(texto));
    const TVectR& v = s->Serie(0);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // The expected value is computed under invariant formats, pushed and popped around each
        // call, so '.' is the decimal separator whatever the user settings say.
        ApilarFormatosInvariantes();
        const double esperado = CadenaAReal(tokens[k]);
        DesapilarFormatosInvariantes();
        // Comparing bit patterns tells -0 from 0, which EXPECT_EQ on doubles would treat as equal.
        EXPECT_EQ(std::bit_cast<uint64_t>(v.pv[k + 1]), std::bit_cast<uint64_t>(esperado)) << tokens[k];
    }
    EXPECT_EQ(s->dtPrimeraMuestra, EncodeDateTime(2020, 2, 29, 23, 50, 0, 0));
}

// The settings in force with a decimal comma.
FormatSettings ConComaDecimal() {
    // Starts from the settings in force so that only the separator differs.
    FormatSettings ajustes = AjustesFormato();
    ajustes.DecimalSeparator = ',';
    return ajustes;
}

// One malformed file and the line number its error must report.
struct CasoDeError {
    const char* nombre;
    std::string contenido;
    int linea;
};

// gtest prints a parameter with this overload, so failures show the case name rather than the raw
// bytes.
void PrintTo(const CasoDeError& caso, std::ostream* os) { *os << caso.nombre; }

// Builds the nine example lines with LF ends, replacing line numero (1-based) by reemplazo; a
// number outside 1..9 leaves the example intact.
std::string ConLinea(int numero, const std::string& reemplazo) {
    std::string texto;
    int i = 1;
    for (const char* linea : {"2", "2017 1 1 0 0 0", "1/6", "3", "144", "v p", "1 5.5 0.3", "2 6 0.4", "3 7,0.5"})
        texto += (i++ == numero ? reemplazo : std::string(linea)) + "\n";
    return texto;
}

class ErroresDeLectura : public ArchivoDeSeries, public ::testing::WithParamInterface<CasoDeError> {};

TEST_P(ErroresDeLectura, DicenCuantasLineasSeLeyeronYDevuelvenElFormato) {
    const CasoDeError& caso = GetParam();
    // A user separator of ',' that the read's own switch must give back.
    const TAjustesDeUsuario comaDecimal(ConComaDecimal());
    try {
        TSeriesDeDatos::Create(Escribir(caso.contenido));
        ADD_FAILURE() << "no error";
    } catch (const ELecturaSeries& e) {
        // The message carries only the line count; e.Causa() is streamed on failure to show why
        // the read stopped.
        EXPECT_STREQ(e.what(), ("Error leyendo línea: " + std::to_string(caso.linea)).c_str()) << e.Causa();
        EXPECT_EQ(e.LineasLeidas(), caso.linea);
    }
    // The read switches formats internally even when it fails; these two checks prove the switch
    // was undone, leaving the user's ',' and no invariant format on the stack.
    EXPECT_EQ(AjustesFormato().DecimalSeparator, ',');
    EXPECT_EQ(ProfundidadFormatosInvariantes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ErroresDeLectura,
    ::testing::Values(CasoDeError{"LineaDeMuestraCorta", ConLinea(8, "2 6"), 8},
                      CasoDeError{"ArchivoTruncado", ConLinea(9, "").substr(0, ConLinea(9, "").size() - 1), 9},
                      CasoDeError{"MesTrece", ConLinea(2, "2017 13 1 0 0 0"), 9},
                      CasoDeError{"HoraInexistente", ConLinea(2, "2017 1 1 24 0 0"), 9},
                      CasoDeError{"SeriesNoEntero", ConLinea(1, "dos"), 1},
                      CasoDeError{"SeriesNegativo", ConLinea(1, "-2"), 1},
                      CasoDeError{"FechaIncompleta", ConLinea(2, "2017 1 1 0 0"), 2},
                      CasoDeError{"PeriodoCero", ConLinea(3, "0"), 3},
                      CasoDeError{"PeriodoNegativo", ConLinea(3, "-1/6"), 3},
                      CasoDeError{"MuestrasNegativo", ConLinea(4, "-3"), 4},
                      CasoDeError{"ValorQueNoSeEvalua", ConLinea(7, "1 5.5x 0.3"), 7},
                      CasoDeError{"ValorQueDesborda", ConLinea(9, "3 1E400 1"), 9},
                      // Two thousand million declared samples: nothing of that size is
                      // allocated; the read fails where the file ends.
                      CasoDeError{"MuestrasQueElArchivoNoContiene", ConLinea(4, "2000000000"), 10},
                      CasoDeError{"SeriesQueElArchivoNoContiene", ConLinea(1, "2000000000"), 1},
                      CasoDeError{"CronicasQueElArchivoNoContiene",
                                  "VERSION_FORMATO_SERIES 3\n2\n2017 1 1 0 0 0\n1/6\n0\n144\n2000000000\n-x\n", 7},
                      CasoDeError{"CronicasCero",
                                  "VERSION_FORMATO_SERIES 3\n2\n2017 1 1 0 0 0\n1/6\n3\n144\n0\n-x\n", 7},
                      CasoDeError{"Vacio", "", 1}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ArchivoDeSeries, ArchivoQueNoExisteFallaConCeroLineas) {
    const TAjustesDeUsuario comaDecimal(ConComaDecimal());
    try {
        // A missing file fails before any line is read, so the count is 0.
        TSeriesDeDatos::Create(carpeta_ + "/no_existe.sas");
        ADD_FAILURE() << "no error";
    } catch (const ELecturaSeries& e) {
        EXPECT_STREQ(e.what(), "Error leyendo línea: 0");
    }
    // The separator is restored on this path too.
    EXPECT_EQ(AjustesFormato().DecimalSeparator, ',');
}

TEST_F(ArchivoDeSeries, SerieQueFaltaSeAgregaEnCerosYLasAnterioresSiguenValidas) {
    // Nine named series with two samples each; with no version line all are outputs.
    std::string texto = "9\n2017 1 1 0 0 0\n1/6\n2\n144\nvel dir pot t p h cgm disp var\n";
    texto += "1 1 2 3 4 5 6 7 8 9\n2 11 12 13 14 15 16 17 18 19\n";
    auto s = TSeriesDeDatos::Create(Escribir(texto));
    TVectR& velocidad = s->Serie(0);
    TVectR& varianza = s->Serie(8);
    // An index inside the range only returns the existing series and grows nothing.
    s->Serie(3);
    EXPECT_EQ(s->NSeries, 9);
    // Asking for index 10 appends series 9 and 10, named sa_9 and sa_10, as zero vectors with the
    // file's sample count.
    TVectR& nueva = s->Serie(10);
    EXPECT_EQ(s->NSeries, 11);
    EXPECT_EQ(s->Nombres()[9], "sa_9");
    EXPECT_EQ(s->Nombres()[10], "sa_10");
    EXPECT_EQ(s->Tipos()[10], SALIDA);
    EXPECT_EQ(nueva.n, 2);
    EXPECT_EQ(nueva.pv[1], 0);
    EXPECT_EQ(nueva.pv[2], 0);
    // References taken before the additions still hold the file's values.
    EXPECT_EQ(&velocidad, &s->Serie(0));
    EXPECT_EQ(velocidad.pv[2], 11);
    EXPECT_EQ(varianza.pv[1], 9);
    EXPECT_EQ(s->NSalidas(), 11);
    // Negative indices throw instead of appending.
    EXPECT_THROW(s->Serie(-1), EErrorQuendal);
}

TEST_F(ArchivoDeSeries, AgregarSerieTomaLosVectoresDadosOLosRechaza) {
    // The fixture holds two chronicles, so AgregarSerie takes one vector per chronicle, in
    // chronicle order.
    auto s = TSeriesDeDatos::Create(Fixture("ejemplo_v3.sas"));
    std::vector<TVectR> vectores;
    vectores.push_back(TVectR::Create_ConValor(3, 1.0));
    vectores.push_back(TVectR::Create_ConValor(3, 2.0));
    s->AgregarSerie("nueva", std::move(vectores), ENTRADA);
    EXPECT_EQ(s->NSeries, 3);
    EXPECT_EQ(s->NEntradas(), 2);
    // The fixture's second series is already an input, so the new input lands after it.
    EXPECT_EQ(s->NombresEntradas(), (TDAofString{"p", "nueva"}));
    EsperarValores(*s, 2, {1, 1, 1});
    s->SeleccionarCronica(2);
    EsperarValores(*s, 2, {2, 2, 2});

    // A single vector for two chronicles is refused.
    std::vector<TVectR> uno;
    uno.push_back(TVectR::Create(3));
    EXPECT_THROW(s->AgregarSerie("corta", std::move(uno), SALIDA), EErrorQuendal);
    // Two vectors where one has 2 samples instead of 3 are refused as well; after both refusals
    // the count is still 3.
    std::vector<TVectR> cortos;
    cortos.push_back(TVectR::Create(2));
    cortos.push_back(TVectR::Create(3));
    EXPECT_THROW(s->AgregarSerie("corta", std::move(cortos), SALIDA), EErrorQuendal);
    EXPECT_EQ(s->NSeries, 3);
}

TEST_F(ArchivoDeSeries, FechasDeLasMuestrasYDelCiclo) {
    auto s = TSeriesDeDatos::Create(Fixture("ejemplo_v0.sas"));
    // FechaMuestra counts from 1: sample 1 is the first sample's date.
    EXPECT_EQ(s->FechaMuestra(1), s->dtPrimeraMuestra);
    // Sample 145 is 144 periods of 1/144 day later, so exactly midnight of the next day.
    EXPECT_EQ(DecodeDateTime(s->FechaMuestra(145)), (TFechaHora{2017, 1, 2, 0, 0, 0, 0}));

    // A yearly cycle counts from 1 January; a cycle under 0.9 days has no phase.
    const std::string anual = "1\n2017 3 2 12 0 0\n1\n2\n8760\nx\n1 1\n2 2\n";
    auto a = TSeriesDeDatos::Create(Escribir(anual, "anual.sas"));
    EXPECT_EQ(a->OrigenTiempo(), EncodeDate(2017, 1, 1));
    // Phase is the first sample's offset from 1 January as a fraction of 365 days: 2 March 12:00
    // in 2017 is 31 + 28 + 1.5 = 60.5 days in, so 60.5 / 365.
    EXPECT_DOUBLE_EQ(a->Fase(), (EncodeDateTime(2017, 3, 2, 12, 0, 0, 0) - EncodeDate(2017, 1, 1)) / 365.0);
    // Six 1-hour samples make a quarter-day cycle, below the 0.9-day threshold.
    const std::string corto = "1\n2017 3 2 12 0 0\n1\n2\n6\nx\n1 1\n2 2\n";
    auto c = TSeriesDeDatos::Create(Escribir(corto, "corto.sas"));
    EXPECT_EQ(c->OrigenTiempo(), c->dtPrimeraMuestra);
    EXPECT_EQ(c->Fase(), 0);
    // A daily cycle counts from the first day.
    EXPECT_EQ(s->PrimerDia(), EncodeDate(2017, 1, 1));
}

// Series are ten-minute series: a period line within one second of ten
// minutes is exactly 1/144 day, so sample 145 falls on the next midnight
// whatever the line's digits; 0.1664 h is 0.96 s short of ten minutes and
// 0.1669 h 0.84 s over. The reader keeps the line as written.
TEST_F(ArchivoDeSeries, UnPeriodoAUnSegundoDeDiezMinutosEsDeDiezMinutosExactos) {
    // Each line is a period in hours; all of them lie within a second of ten minutes.
    for (const char* linea : {"1/6", "0.166666666666667", "0.1666667", "0.16667", "0.166666", "0.1664", "0.1669"}) {
        auto s = TSeriesDeDatos::Create(Escribir(ConLinea(3, linea)));
        // Returns the period in days, snapped to 1/144 when within a second of it.
        const double periodo = PeriodoDeDiezMinutos(*s);
        EXPECT_EQ(periodo, 1.0 / 144) << linea;
        // The next midnight is reached only because the period is exact; at 0.1664 h, 144 samples
        // would fall 144 × 0.96 s, over two minutes, short.
        EXPECT_EQ(FechaDeMuestra(s->dtPrimeraMuestra, periodo, 145), EncodeDate(2017, 1, 2)) << linea;
    }
    auto s = TSeriesDeDatos::Create(Escribir(ConLinea(3, "0.166666")));
    // PeriodoHoras still returns the line's value unchanged.
    EXPECT_EQ(s->PeriodoHoras(), 0.166666);
}

// Another period (1.02 s short, 1.2 s over, an hourly file) is refused with
// the empirical model builder's text, the period shown in the user's
// settings (a message, not a file), and the file's name on a line of its own.
TEST_F(ArchivoDeSeries, OtroPeriodoSeRechazaNombrandoElPeriodoYElArchivo) {
    // Each case pairs a period line, the settings it is formatted under and the expected text.
    const struct {
        const char* linea;
        FormatSettings ajustes;
        const char* mensaje;
    } casos[] = {{"0.1663", AjustesDeC(), "El periodo entre muestras es: 0.1663, y debe ser 0.16666667163372."},
                 {"0.167", AjustesDeC(), "El periodo entre muestras es: 0.167, y debe ser 0.16666667163372."},
                 {"1", AjustesDeC(), "El periodo entre muestras es: 1, y debe ser 0.16666667163372."},
                 {"0.25", AjustesDeComaDecimal(), "El periodo entre muestras es: 0,25, y debe ser 0,16666667163372."}};
    for (const auto& c : casos) {
        // These user settings stay in force for the iteration, so the number in the message
        // follows them; the last case shows a comma.
        const TAjustesDeUsuario ajustes(c.ajustes);
        const std::string ruta = Escribir(ConLinea(3, c.linea));
        // Reading accepts the period; only PeriodoDeDiezMinutos refuses it.
        auto s = TSeriesDeDatos::Create(ruta);
        try {
            PeriodoDeDiezMinutos(*s);
            ADD_FAILURE() << "se aceptó " << c.linea;
        } catch (const EErrorQuendal& e) {
            // The full message is the fixed prefix, the case text, a newline and the path.
            EXPECT_EQ(std::string(e.what()),
                      std::string("Error en el archivo de series de datos. ") + c.mensaje + "\nArchivo de series: " + ruta);
        }
    }
}

// No period at all is the reader's own refusal, whose cause names it.
TEST_F(ArchivoDeSeries, UnPeriodoQueNoEsPositivoSeRechazaAlLeerNombrandolo) {
    // Each pair is a period line and the cause the reader must give; -1/6 is shown evaluated to 15
    // significant digits.
    for (const auto& [linea, causa] : {std::pair{"0", "El período de muestreo debe ser positivo y es 0"},
                                       std::pair{"-1/6", "El período de muestreo debe ser positivo y es -0.166666666666667"}}) {
        const std::string ruta = Escribir(ConLinea(3, linea));
        try {
            TSeriesDeDatos::Create(ruta);
            ADD_FAILURE() << "se aceptó " << linea;
        } catch (const ELecturaSeries& e) {
            EXPECT_STREQ(e.what(), "Error leyendo línea: 3");
            EXPECT_EQ(e.Causa(), causa);
            EXPECT_EQ(e.Archivo(), ruta);
        }
    }
}

}  // namespace
