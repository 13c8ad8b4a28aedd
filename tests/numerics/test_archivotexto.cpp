/*
 * Tests the text reader, the text writer, the atomic save and whole-file replacement, along with
 * the wording of I/O errors. A reader comes from a string (DesdeTexto) or from a file (Abrir). The
 * tests check each value read together with the Linea() counter, which the error messages quote. A
 * writer either collects text in memory or writes to disk. A writer made by Crear leaves the
 * target unchanged until Cerrar. Disk tests use a fresh mkdtemp folder and list its entries to
 * prove that no temporary or unexpected copy is left behind.
 */
#include "numerics/archivotexto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "../soporte/limite_de_tamanio.h"
#include "numerics/errores.h"
#include "numerics/textoreal.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR, LF and byte-order-mark bytes exactly as stored, so expected strings can
// spell out "\r\n" and "\xEF\xBB\xBF".
std::string LeerBytes(const fs::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>());
}

// Binary mode stops "\r\n" from being translated, and the default out mode truncates an existing
// file, so the file holds exactly these bytes.
void EscribirBytes(const fs::path& ruta, const std::string& bytes) {
    std::ofstream archivo(ruta, std::ios::binary);
    archivo << bytes;
}

// A fresh folder per test, removed afterwards.
class CarpetaTemporal : public ::testing::Test {
protected:
    // mkdtemp swaps the XXXXXX for unique characters in the buffer itself and creates the folder,
    // which is why the template is passed as a writable std::string buffer and then copied into
    // carpeta_.
    void SetUp() override {
        std::string plantilla = (fs::temp_directory_path() / "archivotexto_XXXXXX").string();
        ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
        carpeta_ = plantilla;
    }
    // remove_all also deletes anything a failing test left behind, such as temporaries or
    // .anterior copies, so tests do not affect one another.
    void TearDown() override { fs::remove_all(carpeta_); }

    std::string Ruta(const std::string& nombre) const { return (carpeta_ / nombre).string(); }
    // Sorting makes the comparison independent of directory iteration order. Only direct entries
    // are listed, which is enough to show that no temporary remains beside a saved file.
    std::vector<std::string> NombresEnCarpeta() const {
        std::vector<std::string> nombres;
        for (const auto& entrada : fs::directory_iterator(carpeta_)) nombres.push_back(entrada.path().filename());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }

    fs::path carpeta_;
};

// ---- Line ends, byte-order mark, line counting ----

struct CasoLineas {
    const char* descripcion;
    std::string contenido;
    std::vector<std::string> lineas;
    // The value of Linea() once every line has been read. It starts at 1 and counts one per line
    // end: "a\nb\n" gives 3, "a\nb" gives 2 and "" gives 1.
    int lineaFinal;
};

class LineasDelLector : public ::testing::TestWithParam<CasoLineas> {};

// Reads with LeerLinea until Eof, so the lines collected show how each kind of line end splits the
// text.
TEST_P(LineasDelLector, CuentaYSeparaLineas) {
    const auto& caso = GetParam();
    auto lector = TLectorTexto::DesdeTexto(caso.contenido, "prueba.txt");
    std::vector<std::string> leidas;
    while (!lector.Eof()) leidas.push_back(lector.LeerLinea());
    EXPECT_EQ(leidas, caso.lineas);
    EXPECT_EQ(lector.Linea(), caso.lineaFinal);
}

// "a\r\r\nb" yields a lone CR followed by a CRLF, which are two line ends and so an empty middle
// line. The byte-order mark is dropped only at the very start, and every other byte, including
// non-ASCII and control bytes, passes through unchanged. Each description becomes a test name, so
// descriptions must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineasDelLector,
    ::testing::Values(CasoLineas{"LF", "a\nb\n", {"a", "b"}, 3}, CasoLineas{"CRLF", "a\r\nb\r\n", {"a", "b"}, 3},
                      CasoLineas{"CR", "a\rb\r", {"a", "b"}, 3},
                      CasoLineas{"SinFinalDeLinea", "a\nb", {"a", "b"}, 2},
                      CasoLineas{"LineasVacias", "a\r\n\r\n\nb\n", {"a", "", "", "b"}, 5},
                      CasoLineas{"CRSeguidoDeCRLF", "a\r\r\nb", {"a", "", "b"}, 3},
                      CasoLineas{"Bom", "\xEF\xBB\xBF" "a\nb\n", {"a", "b"}, 3},
                      CasoLineas{"BomSoloAlInicio", "a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}, 2},
                      CasoLineas{"BytesIntactos", "a\xC3\xB1o\t\x01\n", {"a\xC3\xB1o\t\x01"}, 2},
                      CasoLineas{"Vacio", "", {}, 1}),
    [](const auto& info) { return std::string(info.param.descripcion); });

// LeerCaracter turns CRLF, CR and LF each into one '\n' and advances Linea right after it. It
// returns bytes as 0..255, so 0xFF comes back as 255 and -1 can only mean end of file.
TEST(LectorTexto, CaracteresYFinesDeLinea) {
    auto lector = TLectorTexto::DesdeTexto("a\r\nb\rc\n\xFF", "c.txt");
    std::vector<int> esperados{'a', '\n', 'b', '\n', 'c', '\n', 0xFF, -1};
    // Entry i is Linea() after reading esperados[i]. The count goes 1 to 2 on the CRLF, to 3 on
    // the CR and to 4 on the LF, then stays at 4 for 0xFF and for the end.
    std::vector<int> lineas{1, 2, 2, 3, 3, 4, 4, 4};
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(lector.LeerCaracter(), esperados[i]) << i;
        EXPECT_EQ(lector.Linea(), lineas[i]) << i;
    }
}

// LeerRealLinea takes the first number and discards the rest of its line, terminator included.
// Each call therefore advances Linea by exactly one, whatever words or numbers follow on that
// line.
TEST(LectorTexto, LeerRealLineaSaltaElRestoDeLaLinea) {
    auto lector = TLectorTexto::DesdeTexto("1.5 comentario 9\n  -2\t7 x\r\n 3.25E+000\n", "v.txt");
    EXPECT_EQ(lector.LeerRealLinea(), 1.5);
    EXPECT_EQ(lector.Linea(), 2);
    EXPECT_EQ(lector.LeerRealLinea(), -2.0);
    EXPECT_EQ(lector.Linea(), 3);
    EXPECT_EQ(lector.LeerRealLinea(), 3.25);
    EXPECT_TRUE(lector.Eof());
    EXPECT_EQ(lector.Linea(), 4);
}

TEST(LectorTexto, LeerRealSaltaBlancosYLineasPeroNoElResto) {
    auto lector = TLectorTexto::DesdeTexto("\n\n  7\t8 \n9", "v.txt");
    EXPECT_EQ(lector.LeerEntero(), 7);
    EXPECT_EQ(lector.Linea(), 3);
    EXPECT_EQ(lector.LeerReal(), 8.0);
    EXPECT_FALSE(lector.Eoln());
    EXPECT_EQ(lector.LeerLinea(), " ");
    EXPECT_EQ(lector.LeerEnteroLinea(), 9);
    EXPECT_TRUE(lector.Eof());
    EXPECT_TRUE(lector.Eoln());
}

// The values are a fraction with no exact binary form, negative zero, a subnormal, the lowest
// finite double and infinity. The writer's text must read back to the same doubles.
TEST(LectorTexto, LeeLoQueEscribeElEscritor) {
    const std::vector<double> valores{0.1, -0.0, 1e-310, -1.7976931348623157e308,
                                      std::numeric_limits<double>::infinity()};
    auto escritor = TEscritorTexto::EnMemoria();
    escritor.EscribirEnteroLinea(static_cast<long long>(valores.size()));
    for (double x : valores) escritor.EscribirRealLinea(x);
    // NaN is written and checked separately because NaN never compares equal, even to itself.
    escritor.EscribirRealLinea(std::nan(""));

    auto lector = TLectorTexto::DesdeTexto(escritor.Contenido(), "memoria");
    ASSERT_EQ(lector.LeerEnteroLinea(), static_cast<int>(valores.size()));
    for (double x : valores) EXPECT_EQ(lector.LeerRealLinea(), x);
    EXPECT_TRUE(std::isnan(lector.LeerRealLinea()));
    EXPECT_TRUE(lector.Eof());
}

// LeerLineaTolerante returns "" past the end and still advances Linea on each call. SaltarLinea,
// in contrast, leaves Linea unchanged once the end is reached.
TEST(LectorTexto, LecturaToleranteMasAllaDelFin) {
    auto lector = TLectorTexto::DesdeTexto("a\n", "t.txt");
    EXPECT_EQ(lector.LeerLineaTolerante(), "a");
    EXPECT_EQ(lector.Linea(), 2);
    EXPECT_EQ(lector.LeerLineaTolerante(), "");
    EXPECT_EQ(lector.Linea(), 3);
    EXPECT_EQ(lector.LeerLineaTolerante(), "");
    EXPECT_EQ(lector.Linea(), 4);
    lector.SaltarLinea();  // nothing to skip at end of file
    EXPECT_EQ(lector.Linea(), 4);
}

// ---- Read errors name the file and the line ----

struct CasoError {
    const char* descripcion;
    std::string contenido;
    // Performs reads that are expected to throw. mensaje is the text before the " (archivo, línea
    // N)" suffix that the error adds.
    std::function<void(TLectorTexto&)> leer;
    int linea;
    std::string mensaje;
};

class ErroresDelLector : public ::testing::TestWithParam<CasoError> {};

TEST_P(ErroresDelLector, NombranArchivoYLinea) {
    const auto& caso = GetParam();
    auto lector = TLectorTexto::DesdeTexto(caso.contenido, "modelo.pmt");
    try {
        caso.leer(lector);
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Archivo(), "modelo.pmt");
        EXPECT_EQ(e.Linea(), caso.linea);
        // The suffix names the reader's name as given to DesdeTexto and the line current when the
        // error was raised.
        EXPECT_EQ(std::string(e.what()),
                  caso.mensaje + " (modelo.pmt, línea " + std::to_string(caso.linea) + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ErroresDelLector,
    ::testing::Values(
        CasoError{"FaltaUnNumero", "1\n\n  \n",
                  [](TLectorTexto& l) {
                      l.LeerRealLinea();
                      l.LeerReal();
                  },
                  4, "Lectura más allá del fin del archivo"},
        CasoError{"RealMalFormado", "1\n2,5 x\n",
                  [](TLectorTexto& l) {
                      l.LeerRealLinea();
                      l.LeerRealLinea();
                  },
                  2, "Valor real no válido: \"2,5\""},
        CasoError{"EnteroMalFormado", "\r\n\r\n1.0\r\n", [](TLectorTexto& l) { l.LeerEnteroLinea(); }, 3,
                  "Valor entero no válido: \"1.0\""},
        CasoError{"EnteroFueraDeRango", "4294967296", [](TLectorTexto& l) { l.LeerEntero(); }, 1,
                  "Valor entero no válido: \"4294967296\""},
        CasoError{"LineaMasAllaDelFin", "a\n",
                  [](TLectorTexto& l) {
                      l.LeerLinea();
                      l.LeerLinea();
                  },
                  2, "Lectura más allá del fin del archivo"},
        CasoError{"Fallar", "a\rb", [](TLectorTexto& l) {
                      l.SaltarLinea();
                      l.Fallar("Error leyendo línea: 1");
                  },
                  2, "Error leyendo línea: 1"}),
    [](const auto& info) { return std::string(info.param.descripcion); });

// ---- Files on disk ----

using ArchivosDeTexto = CarpetaTemporal;

// Opening errors carry only the path, with no line suffix.
TEST_F(ArchivosDeTexto, AbrirUnArchivoQueFalta) {
    const std::string ruta = Ruta("no_existe.txt");
    try {
        TLectorTexto::Abrir(ruta);
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede abrir el archivo: " + ruta);
    }
}

// A byte-order mark followed by CRLF lines, as written on disk, is read like the in-memory cases,
// and Nombre() returns the path exactly as it was passed.
TEST_F(ArchivosDeTexto, AbrirLeeTodoElArchivo) {
    EscribirBytes(Ruta("serie.txt"), "\xEF\xBB\xBF" "2\r\n 1.0000000000000000E+000\r\n-2.5\r\n");
    auto lector = TLectorTexto::Abrir(Ruta("serie.txt"));
    EXPECT_EQ(lector.Nombre(), Ruta("serie.txt"));
    EXPECT_EQ(lector.LeerEnteroLinea(), 2);
    EXPECT_EQ(lector.LeerRealLinea(), 1.0);
    EXPECT_EQ(lector.LeerRealLinea(), -2.5);
    EXPECT_TRUE(lector.Eof());
    EXPECT_EQ(lector.Linea(), 4);
}

// Reals are written with 17 significant digits, an explicit exponent sign and three exponent
// digits. Integers go through long long, so values past 32 bits survive. Crear on an existing file
// replaces its contents, and any write after Cerrar throws EInOutError.
TEST_F(ArchivosDeTexto, CrearYAgregar) {
    {
        auto escritor = TEscritorTexto::Crear(Ruta("a.txt"));
        escritor.EscribirLinea("uno");
        escritor.EscribirReal(-2.5);
        escritor.EscribirLinea();
        escritor.Cerrar();
        escritor.Cerrar();  // a second close does nothing
    }
    {
        auto escritor = TEscritorTexto::Agregar(Ruta("a.txt"));
        escritor.EscribirEnteroLinea(-12345678901LL);
        // Closed by its destructor.
    }
    EXPECT_EQ(LeerBytes(Ruta("a.txt")), "uno\n-2.5000000000000000E+000\n-12345678901\n");

    auto escritor = TEscritorTexto::Crear(Ruta("a.txt"));
    escritor.Escribir("x");
    escritor.Cerrar();
    EXPECT_EQ(LeerBytes(Ruta("a.txt")), "x");
    EXPECT_THROW(escritor.Escribir("y"), EInOutError);
}

// Agregar on a missing path creates the file instead of failing.
TEST_F(ArchivosDeTexto, AgregarCreaElArchivo) {
    auto escritor = TEscritorTexto::Agregar(Ruta("nuevo.txt"));
    escritor.EscribirLinea("hola");
    escritor.Cerrar();
    EXPECT_EQ(LeerBytes(Ruta("nuevo.txt")), "hola\n");
}

// The error adds a cause in parentheses after the path.
TEST_F(ArchivosDeTexto, CrearEnUnaCarpetaQueFalta) {
    const std::string ruta = Ruta("falta/a.txt");
    try {
        TEscritorTexto::Crear(ruta);
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede crear el archivo: " + ruta + " (la carpeta no existe)");
    }
}

// /dev/full accepts the open and fails every flush, as a full disk does; a
// device is written in place, there is nothing beside it to rename.
TEST(EscritorTexto, CerrarCompruebaLaEscritura) {
    // The test is skipped, not failed, on systems without the device.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "sin /dev/full";
    auto escritor = TEscritorTexto::Crear("/dev/full");
    escritor.EscribirLinea("datos");
    try {
        // The buffered line only reaches the device at Cerrar, so the full-disk error surfaces
        // there and names the cause.
        escritor.Cerrar();
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Error escribiendo el archivo: /dev/full (el disco está lleno)");
    }
}

// Escribir adds no line end. A positive real is written with a leading blank where a negative one
// has '-'.
TEST(EscritorTexto, EnMemoria) {
    auto escritor = TEscritorTexto::EnMemoria();
    escritor.Escribir("a\t");
    escritor.EscribirRealLinea(1e-300);
    escritor.EscribirEnteroLinea(0);
    escritor.Cerrar();
    EXPECT_EQ(escritor.Contenido(), "a\t 1.0000000000000000E-300\n0\n");
}

// Moving a writer carries over the text it has already collected.
TEST(EscritorTexto, SeMueve) {
    auto escritor = TEscritorTexto::EnMemoria();
    escritor.Escribir("a");
    TEscritorTexto otro = std::move(escritor);
    otro.Escribir("b");
    EXPECT_EQ(otro.Contenido(), "ab");
}

// ---- Atomic save ----

using GuardadoAtomico = CarpetaTemporal;

TEST_F(GuardadoAtomico, CreaElArchivo) {
    // GuardarArchivoAtomico hands the callback a writer, then puts the result at the path. With no
    // earlier file, no .anterior copy is made.
    GuardarArchivoAtomico(Ruta("c5.pmc"), [](TEscritorTexto& f) {
        f.EscribirLinea("VERSION=4");
        f.EscribirRealLinea(0.5);
    });
    EXPECT_EQ(LeerBytes(Ruta("c5.pmc")), "VERSION=4\n 5.0000000000000000E-001\n");
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"c5.pmc"});
    // A new file gets the usual permissions, not the temporary's private ones.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    EXPECT_EQ(fs::status(Ruta("c5.pmc")).permissions(), static_cast<fs::perms>(0666 & ~mascara));
}

// Replacing an existing file prints where the old version was kept. The new file keeps the old
// file's 0640 mode rather than taking new-file permissions.
TEST_F(GuardadoAtomico, ReemplazaElArchivoYConservaSusPermisos) {
    EscribirBytes(Ruta("c5.pmc"), "viejo\n");
    fs::permissions(Ruta("c5.pmc"), static_cast<fs::perms>(0640));
    ::testing::internal::CaptureStdout();
    GuardarArchivoAtomico(Ruta("c5.pmc"), [](TEscritorTexto& f) { f.EscribirLinea("nuevo"); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "El archivo anterior se conserva en: " + Ruta("c5.pmc.anterior") + "\n");
    EXPECT_EQ(LeerBytes(Ruta("c5.pmc")), "nuevo\n");
    EXPECT_EQ(fs::status(Ruta("c5.pmc")).permissions(), static_cast<fs::perms>(0640));
    // The replaced file stays beside it, as it was.
    EXPECT_EQ(NombresEnCarpeta(), (std::vector<std::string>{"c5.pmc", "c5.pmc.anterior"}));
    EXPECT_EQ(LeerBytes(Ruta("c5.pmc.anterior")), "viejo\n");
    EXPECT_EQ(fs::status(Ruta("c5.pmc.anterior")).permissions(), static_cast<fs::perms>(0640));
}

// Only the version just replaced is kept: each save that changes the file
// replaces the copy of the one before.
TEST_F(GuardadoAtomico, CadaReemplazoConservaSoloLaVersionQueReemplaza) {
    // Three saves, with stdout captured each time so the notices stay off the console; only "dos",
    // the version that "tres" replaced, remains as the copy.
    for (const char* version : {"uno", "dos", "tres"}) {
        ::testing::internal::CaptureStdout();
        GuardarArchivoAtomico(Ruta("c5.clp"), [version](TEscritorTexto& f) { f.EscribirLinea(version); });
        ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(LeerBytes(Ruta("c5.clp")), "tres\n");
    EXPECT_EQ(LeerBytes(Ruta("c5.clp.anterior")), "dos\n");
    EXPECT_EQ(NombresEnCarpeta(), (std::vector<std::string>{"c5.clp", "c5.clp.anterior"}));
}

// Writing the bytes the file already holds keeps no copy, says nothing and
// leaves an older copy as it was.
TEST_F(GuardadoAtomico, UnaReescrituraIgualNoConservaCopia) {
    // CRLF content is written through Escribir unchanged, so the bytes match the file exactly and
    // the save counts as no change.
    const std::string modelo = "VERSION=5\r\n 1.0000000000000000E+000\r\n";
    EscribirBytes(Ruta("c5.pmt"), modelo);
    ::testing::internal::CaptureStdout();
    GuardarArchivoAtomico(Ruta("c5.pmt"), [&modelo](TEscritorTexto& f) { f.Escribir(modelo); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"c5.pmt"});

    EscribirBytes(Ruta("c5.pmt.anterior"), "mas viejo\n");
    ::testing::internal::CaptureStdout();
    GuardarArchivoAtomico(Ruta("c5.pmt"), [&modelo](TEscritorTexto& f) { f.Escribir(modelo); });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(LeerBytes(Ruta("c5.pmt")), modelo);
    EXPECT_EQ(LeerBytes(Ruta("c5.pmt.anterior")), "mas viejo\n");
}

// When the old version cannot be kept, the file is not replaced.
TEST_F(GuardadoAtomico, SinPoderConservarLaVersionAnteriorNoLaReemplaza) {
    // A non-empty folder occupies the name the copy would take, so the old version cannot be kept
    // there. The save must then fail before touching c5.pmc.
    EscribirBytes(Ruta("c5.pmc"), "viejo\n");
    fs::create_directory(Ruta("c5.pmc.anterior"));
    EscribirBytes(Ruta("c5.pmc.anterior/dentro"), "x");
    try {
        GuardarArchivoAtomico(Ruta("c5.pmc"), [](TEscritorTexto& f) { f.EscribirLinea("nuevo"); });
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se puede conservar la versión anterior en: " + Ruta("c5.pmc.anterior") + " (es una carpeta)");
    }
    EXPECT_EQ(LeerBytes(Ruta("c5.pmc")), "viejo\n");
    EXPECT_EQ(NombresEnCarpeta(), (std::vector<std::string>{"c5.pmc", "c5.pmc.anterior"}));
}

// 100000 lines push bytes out of the stream buffer before the throw. The callback's own exception
// type passes through unchanged, the target stays byte for byte, and no temporary remains.
TEST_F(GuardadoAtomico, UnFalloDejaElArchivoAnteriorIntacto) {
    const std::string anterior = "VERSION=3\r\n 1.0000000000000000E+000\r\n\xC3\xB1";
    EscribirBytes(Ruta("c5.pmc"), anterior);
    auto escribirYFallar = [](TEscritorTexto& f) {
        f.EscribirLinea("VERSION=4");
        for (int k = 0; k < 100000; ++k) f.EscribirRealLinea(k);  // past the stream's buffer
        throw std::runtime_error("fallo al escribir");
    };
    EXPECT_THROW(GuardarArchivoAtomico(Ruta("c5.pmc"), escribirYFallar), std::runtime_error);
    EXPECT_EQ(LeerBytes(Ruta("c5.pmc")), anterior);
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"c5.pmc"});
}

// The folder check happens before the callback runs, so llamado stays false and nothing is
// created.
TEST_F(GuardadoAtomico, EnUnaCarpetaQueFalta) {
    const std::string ruta = Ruta("falta/c5.pmc");
    bool llamado = false;
    try {
        GuardarArchivoAtomico(ruta, [&](TEscritorTexto&) { llamado = true; });
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede crear el archivo: " + ruta + " (la carpeta no existe)");
    }
    EXPECT_FALSE(llamado);
    EXPECT_TRUE(NombresEnCarpeta().empty());
}

// The error names the final path, not any temporary, and gives the cause "el archivo ya se cerró".
TEST_F(GuardadoAtomico, LosErroresDelEscritorNombranElArchivoGuardado) {
    try {
        GuardarArchivoAtomico(Ruta("c5.pmc"), [](TEscritorTexto& f) {
            f.Cerrar();
            f.Escribir("tarde");
        });
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Error escribiendo el archivo: " + Ruta("c5.pmc") + " (el archivo ya se cerró)");
    }
    // The callback's own close put nothing in place.
    EXPECT_TRUE(NombresEnCarpeta().empty());
}

// ---- A created file is replaced whole or not at all ----

using ArchivoEntero = CarpetaTemporal;

// 20000 lines go well past the stream buffer, yet the target still shows the old run until Cerrar.
// The new file then takes the replaced file's 0640 mode.
TEST_F(ArchivoEntero, ElArchivoAnteriorSigueHastaQueSeCierra) {
    EscribirBytes(Ruta("tabla.xlt"), "corrida anterior\n");
    fs::permissions(Ruta("tabla.xlt"), static_cast<fs::perms>(0640));
    auto escritor = TEscritorTexto::Crear(Ruta("tabla.xlt"));
    escritor.EscribirLinea("corrida nueva");
    for (int k = 0; k < 20000; ++k) escritor.EscribirRealLinea(k);  // past the stream's buffer
    EXPECT_EQ(LeerBytes(Ruta("tabla.xlt")), "corrida anterior\n");
    escritor.Cerrar();
    EXPECT_TRUE(LeerBytes(Ruta("tabla.xlt")).starts_with("corrida nueva\n 0.0000000000000000E+000\n"));
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"tabla.xlt"});
    EXPECT_EQ(fs::status(Ruta("tabla.xlt")).permissions(), static_cast<fs::perms>(0640));
}

// An exception between the first write and Cerrar: the writer is destroyed
// unclosed, the old file stays byte for byte and no temporary is left.
TEST_F(ArchivoEntero, UnaExcepcionAntesDeCerrarDejaElArchivoAnterior) {
    const std::string anterior = "Fecha\tTotal\r\n01-12-2018\t3.5\n\xC3\xB1";
    // Runs once over an existing file and once with no file. fs::remove on a missing path simply
    // returns false, so the first step is harmless on either pass.
    for (const bool existia : {true, false}) {
        SCOPED_TRACE(existia ? "sobre un archivo" : "sin archivo");
        fs::remove(Ruta("tabla.xlt"));
        if (existia) EscribirBytes(Ruta("tabla.xlt"), anterior);
        // The writer goes out of scope during stack unwinding without Cerrar, and that path must
        // leave nothing behind.
        try {
            auto escritor = TEscritorTexto::Crear(Ruta("tabla.xlt"));
            escritor.EscribirLinea("Fecha\tTotal");
            for (int k = 0; k < 20000; ++k) escritor.EscribirRealLinea(k);
            throw std::runtime_error("fallo a mitad de la corrida");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(NombresEnCarpeta(), existia ? std::vector<std::string>{"tabla.xlt"} : std::vector<std::string>{});
        if (existia) {
            EXPECT_EQ(LeerBytes(Ruta("tabla.xlt")), anterior);
        }
    }
}

// Moving a writer hands its temporary over: only the last owner's Cerrar or
// destruction counts.
TEST_F(ArchivoEntero, UnEscritorMovidoLlevaSuTemporal) {
    // After both moves, tercero's own b.txt writer is dropped by the assignment without a commit,
    // so b.txt never appears. a.txt gets the text from both owners.
    auto primero = TEscritorTexto::Crear(Ruta("a.txt"));
    primero.Escribir("uno");
    TEscritorTexto segundo = std::move(primero);
    segundo.Escribir(" dos");
    auto tercero = TEscritorTexto::Crear(Ruta("b.txt"));
    tercero.Escribir("abandonado");
    tercero = std::move(segundo);  // b.txt's writer goes without a close
    tercero.Cerrar();
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(LeerBytes(Ruta("a.txt")), "uno dos");
}

// Two writers of one name at once, as two runs into one folder: each close
// leaves one writer's whole text, never a mixture.
TEST_F(ArchivoEntero, DosEscritoresDeUnNombreDejanElTextoEnteroDeUno) {
    // Each writer keeps separate text. The extra closing line of b makes its text longer than a's,
    // so any mixture of the two would fail one of the two comparisons.
    auto a = TEscritorTexto::Crear(Ruta("tabla.xlt"));
    auto b = TEscritorTexto::Crear(Ruta("tabla.xlt"));
    std::string textoA, textoB;
    for (int k = 0; k < 5000; ++k) {
        const std::string filaA = "a\t" + std::to_string(k) + "\n", filaB = "b\t" + std::to_string(2 * k) + "\n";
        a.Escribir(filaA);
        b.Escribir(filaB);
        textoA += filaA;
        textoB += filaB;
    }
    b.Escribir("fin de b\n");
    textoB += "fin de b\n";
    a.Cerrar();
    EXPECT_EQ(LeerBytes(Ruta("tabla.xlt")), textoA);
    b.Cerrar();
    EXPECT_EQ(LeerBytes(Ruta("tabla.xlt")), textoB);
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"tabla.xlt"});
}

// The folder stays untouched and no temporary is left beside it.
TEST_F(ArchivoEntero, UnaCarpetaNoSeReemplaza) {
    fs::create_directory(Ruta("tabla.xlt"));
    try {
        TEscritorTexto::Crear(Ruta("tabla.xlt"));
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "No se puede crear el archivo: " + Ruta("tabla.xlt") + " (es una carpeta)");
    }
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"tabla.xlt"});
}

// Writes that fail after some bytes, as on a disk that fills up: the error
// names the file and the cause, the old file stays, no temporary is left. A
// table, a model file through the atomic save, and whole bytes.
struct CasoEscrituraFallida {
    const char* descripcion;
    // Performs one complete write of texto to ruta, by whichever path the case exercises.
    std::function<void(const std::string& ruta, const std::string& texto)> escribir;
};

// Gives gtest the description to print instead of the raw bytes of the std::function.
void PrintTo(const CasoEscrituraFallida& caso, std::ostream* salida) { *salida << caso.descripcion; }

class EscrituraQueFallaAMitad : public CarpetaTemporal,
                                public ::testing::WithParamInterface<CasoEscrituraFallida> {};

TEST_P(EscrituraQueFallaAMitad, NombraElArchivoYLaCausaYDejaElAnterior) {
    const std::string ruta = Ruta("c5.pmc");
    const std::string anterior = "VERSION=3\n" + std::string(100, 'v');
    EscribirBytes(ruta, anterior);
    std::string texto;
    // The limit is 64 * 1024 = 65536 bytes. The old file is only 110 bytes, so it fits, while the
    // new text of 20000 lines cannot.
    for (int k = 0; k < 20000; ++k) texto += RealATextoDefecto(k) + "\n";  // well past the limit and a buffer
    std::string mensaje;
    {
        // The limit object lives only in this inner block, so the checks that follow read files
        // outside its scope.
        const TLimiteDeTamanioDeArchivo limite(64 * 1024);
        try {
            GetParam().escribir(ruta, texto);
        } catch (const EInOutError& e) {
            mensaje = e.what();
        }
    }
    EXPECT_EQ(mensaje, "Error escribiendo el archivo: " + ruta + " (el archivo supera el tamaño máximo permitido)");
    EXPECT_EQ(LeerBytes(ruta), anterior);
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"c5.pmc"});
}

// TablaQueFallaAlCerrar writes 65526 bytes and then 100 bytes, 65626 in all, which is 90 bytes
// past the limit. Modelo goes through the atomic save and Bytes through GuardarBytesEnArchivo; all
// four must give the same message and keep the old file.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscrituraQueFallaAMitad,
    ::testing::Values(
        CasoEscrituraFallida{"Tabla",
                             [](const std::string& ruta, const std::string& texto) {
                                 auto f = TEscritorTexto::Crear(ruta);
                                 f.Escribir(texto);
                                 f.Cerrar();
                             }},
        // The failure comes from the flush at Cerrar: every write fitted the buffer.
        CasoEscrituraFallida{"TablaQueFallaAlCerrar",
                             [](const std::string& ruta, const std::string&) {
                                 auto f = TEscritorTexto::Crear(ruta);
                                 f.Escribir(std::string(64 * 1024 - 10, 'x'));
                                 f.Escribir(std::string(100, 'y'));
                                 f.Cerrar();
                             }},
        CasoEscrituraFallida{"Modelo",
                             [](const std::string& ruta, const std::string& texto) {
                                 GuardarArchivoAtomico(ruta, [&texto](TEscritorTexto& f) { f.Escribir(texto); });
                             }},
        CasoEscrituraFallida{"Bytes", [](const std::string& ruta,
                                         const std::string& texto) { GuardarBytesEnArchivo(ruta, texto); }}),
    [](const ::testing::TestParamInfo<CasoEscrituraFallida>& info) { return std::string(info.param.descripcion); });

TEST_F(ArchivoEntero, GuardarBytesEscribeElArchivoEntero) {
    // The length is given explicitly because of the embedded NUL byte; without it, the string
    // would stop at three bytes.
    const std::string bytes("\xFF\xD8\xFF\x00\r\n\x1A", 7);
    GuardarBytesEnArchivo(Ruta("g.jpg"), bytes);
    // A second save over an existing file replaces it whole, and, unlike GuardarArchivoAtomico,
    // keeps no .anterior copy.
    GuardarBytesEnArchivo(Ruta("g.jpg"), bytes + bytes);
    EXPECT_EQ(LeerBytes(Ruta("g.jpg")), bytes + bytes);
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"g.jpg"});  // no copy of an older chart
}

// A writer that opens the file by its own name (the workbook library does)
// writes into the replacement's temporary.
TEST_F(ArchivoEntero, UnReemplazoSinConfirmarSeDescarta) {
    EscribirBytes(Ruta("libro.xlsx"), "anterior");
    {
        // While the object lives, its temporary sits beside the target, hence two entries.
        // Destroying it without Confirmar removes the temporary and leaves the target as it was.
        TReemplazoDeArchivo reemplazo(Ruta("libro.xlsx"));
        EscribirBytes(reemplazo.Temporal(), "a medias");
        EXPECT_EQ(NombresEnCarpeta().size(), 2u);
    }
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"libro.xlsx"});
    EXPECT_EQ(LeerBytes(Ruta("libro.xlsx")), "anterior");

    TReemplazoDeArchivo reemplazo(Ruta("libro.xlsx"));
    EscribirBytes(reemplazo.Temporal(), "nuevo");
    // Confirmar puts the temporary's bytes in place, leaving only the target name.
    reemplazo.Confirmar();
    EXPECT_EQ(LeerBytes(Ruta("libro.xlsx")), "nuevo");
    EXPECT_EQ(NombresEnCarpeta(), std::vector<std::string>{"libro.xlsx"});
}

// The cause in the program's own words, whatever the C library's language.
TEST(CausaDelError, EnPalabrasDelPrograma) {
    // CausaDelError maps an errno to a parenthesised suffix with a leading blank, returns "" for
    // 0, and gives a numbered generic text for any code it does not map, such as EOWNERDEAD.
    EXPECT_EQ(CausaDelError(0), "");
    EXPECT_EQ(CausaDelError(ENOSPC), " (el disco está lleno)");
    EXPECT_EQ(CausaDelError(EDQUOT), " (se agotó la cuota de disco)");
    EXPECT_EQ(CausaDelError(EFBIG), " (el archivo supera el tamaño máximo permitido)");
    EXPECT_EQ(CausaDelError(EACCES), " (permiso denegado)");
    EXPECT_EQ(CausaDelError(EROFS), " (el disco es de solo lectura)");
    EXPECT_EQ(CausaDelError(EOWNERDEAD), " (error del sistema " + std::to_string(EOWNERDEAD) + ")");
}

// ---- Symbolic links ----

// A plant folder whose model file is a link to a shared copy in another folder.
class EnlaceAUnModelo : public CarpetaTemporal {
protected:
    // The base SetUp runs first so that carpeta_ exists before the subfolders and the shared model
    // are created inside it.
    void SetUp() override {
        CarpetaTemporal::SetUp();
        fs::create_directories(carpeta_ / "compartida");
        fs::create_directories(carpeta_ / "planta");
        EscribirBytes(Ruta("compartida/c9001.pmc"), "modelo viejo\n");
    }
    std::vector<std::string> NombresEn(const std::string& carpeta) const {
        std::vector<std::string> nombres;
        for (const auto& entrada : fs::directory_iterator(carpeta_ / carpeta))
            nombres.push_back(entrada.path().filename());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }
    // Captures stdout around the save and returns what was printed. If the save throws, the
    // capture stays open, and the caller must end it, as the cycle test does in its catch.
    std::string Guardar(const std::string& ruta, const std::string& texto) {
        ::testing::internal::CaptureStdout();
        GuardarArchivoAtomico(ruta, [&texto](TEscritorTexto& f) { f.Escribir(texto); });
        return ::testing::internal::GetCapturedStdout();
    }
};

struct CasoEnlace {
    const char* descripcion;
    std::vector<std::pair<std::string, std::string>> enlaces;  // (link, what it holds), last made first
};

void PrintTo(const CasoEnlace& caso, std::ostream* salida) { *salida << caso.descripcion; }

class EnlacesAUnModelo : public EnlaceAUnModelo, public ::testing::WithParamInterface<CasoEnlace> {
protected:
    // What a link holds; "ABSOLUTO" stands for the shared copy's absolute path.
    std::string Destino(const std::string& texto) const {
        return texto == "ABSOLUTO" ? Ruta("compartida/c9001.pmc") : texto;
    }
};

// The save replaces the link's target: the link stays a link, the target
// holds the new model and its old version is kept beside it as a file.
TEST_P(EnlacesAUnModelo, ElGuardadoReemplazaElDestinoYElEnlaceSigue) {
    // Links are created in vector order, so in the chain case enlace.pmc already exists when
    // c9001.pmc is made to point at it.
    for (const auto& [enlace, destino] : GetParam().enlaces) fs::create_symlink(Destino(destino), carpeta_ / enlace);
    const std::string consola = Guardar(Ruta("planta/c9001.pmc"), "modelo nuevo\n");

    // Each link must still be a link holding exactly its original text. The copy of the old
    // version must be a regular file beside the shared target, not in planta, and planta must hold
    // no temporary.
    for (const auto& [enlace, destino] : GetParam().enlaces) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(carpeta_ / enlace))) << enlace;
        EXPECT_EQ(fs::read_symlink(carpeta_ / enlace), Destino(destino)) << enlace;
    }
    EXPECT_EQ(LeerBytes(Ruta("compartida/c9001.pmc")), "modelo nuevo\n");
    EXPECT_EQ(LeerBytes(Ruta("planta/c9001.pmc")), "modelo nuevo\n");
    EXPECT_EQ(fs::symlink_status(Ruta("compartida/c9001.pmc.anterior")).type(), fs::file_type::regular);
    EXPECT_EQ(LeerBytes(Ruta("compartida/c9001.pmc.anterior")), "modelo viejo\n");
    EXPECT_EQ(consola, "El archivo anterior se conserva en: " + Ruta("compartida/c9001.pmc.anterior") + "\n");
    EXPECT_FALSE(fs::exists(Ruta("planta/c9001.pmc.anterior")));
    for (const std::string& nombre : NombresEn("planta")) EXPECT_EQ(nombre.find(".tmp"), std::string::npos);
    EXPECT_EQ(NombresEn("compartida"), (std::vector<std::string>{"c9001.pmc", "c9001.pmc.anterior"}));
}

// Relative, absolute and two-step links must all resolve to the same shared file.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnlacesAUnModelo,
    ::testing::Values(CasoEnlace{"Relativo", {{"planta/c9001.pmc", "../compartida/c9001.pmc"}}},
                      CasoEnlace{"Absoluto", {{"planta/c9001.pmc", "ABSOLUTO"}}},
                      // planta/c9001.pmc -> enlace.pmc (in its own folder) -> ../compartida/c9001.pmc
                      CasoEnlace{"Cadena",
                                 {{"planta/enlace.pmc", "../compartida/c9001.pmc"}, {"planta/c9001.pmc", "enlace.pmc"}}}),
    [](const ::testing::TestParamInfo<CasoEnlace>& info) { return std::string(info.param.descripcion); });

// Crear follows a dangling link and creates the file it names, leaving the link itself in place.
TEST_F(EnlaceAUnModelo, UnEnlaceSinDestinoCreaSuDestino) {
    fs::create_symlink("../compartida/nuevo.pmc", carpeta_ / "planta/nuevo.pmc");
    auto f = TEscritorTexto::Crear(Ruta("planta/nuevo.pmc"));
    f.EscribirLinea("modelo");
    f.Cerrar();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Ruta("planta/nuevo.pmc"))));
    EXPECT_EQ(LeerBytes(Ruta("compartida/nuevo.pmc")), "modelo\n");
}

// Two links that point at each other make the name impossible to resolve. Creation fails with the
// cause "demasiados enlaces simbólicos", and both links remain with nothing added.
TEST_F(EnlaceAUnModelo, UnCicloDeEnlacesSeRechaza) {
    fs::create_symlink("b.pmc", carpeta_ / "planta/a.pmc");
    fs::create_symlink("a.pmc", carpeta_ / "planta/b.pmc");
    try {
        Guardar(Ruta("planta/a.pmc"), "modelo");
        FAIL() << "no lanzó";
    } catch (const EInOutError& e) {
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(e.what()),
                  "No se puede crear el archivo: " + Ruta("planta/a.pmc") + " (demasiados enlaces simbólicos)");
    }
    EXPECT_EQ(NombresEn("planta"), (std::vector<std::string>{"a.pmc", "b.pmc"}));
}

}  // namespace
