// The data-service download against a real local HTTPS server, the
// extraterrestrial irradiance and the text helpers.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "data/uherramientas.h"
#include "data/utsdbTypes.h"
#include "numerics/errores.h"
#include "numerics/formatsettings.h"
#include "ajustes_de_usuario.h"
#include "servidor_https.h"

namespace {

const std::string RutaVentana = "/cgi-bin/IntranetApp/ventanaEAS_Horaria";
const std::string ConsultaFebrero2018 = "?central=25&dtIni=20180201&dtFin=20180303";

class DescargaHTTPS : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = TServidorHTTPSPrueba::Iniciar(error_); }
    static void TearDownTestSuite() { servidor_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(servidor_) << "No se pudo iniciar el servidor HTTPS de prueba: " << error_;
    }

    TOpcionesDescarga Opciones(long esperaMs = 20000) const { return {servidor_->ArchivoCA(), esperaMs}; }
    std::string ConClave(const std::string& ruta) const {
        return servidor_->UrlBase(TServidorHTTPSPrueba::Usuario, TServidorHTTPSPrueba::Clave) + ruta;
    }

    // Downloads and captures what the download prints.
    bool Descargar(const std::string& url, std::unique_ptr<std::stringstream>& flujo, std::string& consola,
                   const TOpcionesDescarga& opciones, std::string* motivo = nullptr) const {
        ::testing::internal::CaptureStdout();
        const bool hecho = DescargarURL(url, flujo, opciones, motivo);
        consola = ::testing::internal::GetCapturedStdout();
        return hecho;
    }

    static std::unique_ptr<TServidorHTTPSPrueba> servidor_;
    static std::string error_;
};

std::unique_ptr<TServidorHTTPSPrueba> DescargaHTTPS::servidor_;
std::string DescargaHTTPS::error_;

TEST_F(DescargaHTTPS, LaVentanaDeUnaCentralLlegaConSuConsultaYSuClave) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    ASSERT_TRUE(Descargar(ConClave(RutaVentana + ConsultaFebrero2018), flujo, consola, Opciones()));
    const std::size_t bytes = 20 + 8760 * 17;
    EXPECT_EQ(consola, std::to_string(bytes) + "\n");
    ASSERT_TRUE(flujo);
    EXPECT_EQ(flujo->str().size(), bytes);
    EXPECT_EQ(flujo->tellg(), 0);

    const auto ventana = TVentanaKOLMHoraria::CreateFromStream(*flujo);
    EXPECT_EQ(ventana->id, 25);
    EXPECT_EQ(ventana->start, EncodeDate(2018, 1, 1));
    const TVectR valores = ventana->toVectR();
    ASSERT_EQ(valores.n, 8760);
    EXPECT_EQ(valores.pv[1], 0.0);
    EXPECT_EQ(valores.pv[8760], 8759 / 2.0);
    EXPECT_EQ(servidor_->Peticiones().back(), "GET " + RutaVentana + ConsultaFebrero2018 + " HTTP/1.0");
}

TEST_F(DescargaHTTPS, UnaVentanaDeAnioBisiestoImprime149348) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    ASSERT_TRUE(Descargar(ConClave(RutaVentana + "?central=3&dtIni=20200105&dtFin=20200110"), flujo, consola,
                          Opciones()));
    EXPECT_EQ(consola, "149348\n");
    EXPECT_EQ(flujo->str().size(), 149348u);
    EXPECT_EQ(TVentanaKOLMHoraria::CreateFromStream(*flujo)->count(), 8784);
}

TEST_F(DescargaHTTPS, UnCuerpoServidoSeEntregaTalCual) {
    const std::string cuerpo = std::string("\x01\0\0\0\x07\0\0\0", 8) + std::string(8, '\0') + std::string(4, '\0');
    servidor_->ServirVentana(31, cuerpo);
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    ASSERT_TRUE(Descargar(ConClave(RutaVentana + "?central=31&dtIni=20180201&dtFin=20180303"), flujo, consola,
                          Opciones()));
    EXPECT_EQ(flujo->str(), cuerpo);
    EXPECT_EQ(TVentanaKOLMHoraria::CreateFromStream(*flujo)->count(), 0);
}

TEST_F(DescargaHTTPS, UnDoscientosVacioDaUnFlujoDeCeroBytes) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    ASSERT_TRUE(Descargar(servidor_->UrlBase() + "/vacio", flujo, consola, Opciones()));
    EXPECT_EQ(consola, "0\n");
    EXPECT_EQ(flujo->str().size(), 0u);
    EXPECT_THROW(TVentanaKOLMHoraria::CreateFromStream(*flujo), EInOutError);
}

TEST_F(DescargaHTTPS, UnaPaginaHTMLConDoscientosNoSeVuelveVentana) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    ASSERT_TRUE(Descargar(servidor_->UrlBase() + "/html", flujo, consola, Opciones()));
    EXPECT_NE(flujo->str().find("<html>"), std::string::npos);
    EXPECT_THROW(TVentanaKOLMHoraria::CreateFromStream(*flujo), EInOutError);
}

struct CasoFallo {
    const char* nombre;
    std::string ruta;
    bool conClave;
};

void PrintTo(const CasoFallo& c, std::ostream* os) { *os << c.nombre; }


class DescargaFallida : public DescargaHTTPS, public ::testing::WithParamInterface<CasoFallo> {};

TEST_P(DescargaFallida, DaFalsoSinTocarElFlujoNiImprimir) {
    const CasoFallo c = GetParam();
    auto previo = std::make_unique<std::stringstream>("previo");
    const std::stringstream* original = previo.get();
    std::string consola;
    const std::string url = (c.conClave ? ConClave("") : servidor_->UrlBase()) + c.ruta;
    EXPECT_FALSE(Descargar(url, previo, consola, Opciones()));
    EXPECT_EQ(previo.get(), original);
    EXPECT_EQ(previo->str(), "previo");
    EXPECT_EQ(consola, "");
}

INSTANTIATE_TEST_SUITE_P(
    Respuestas, DescargaFallida,
    ::testing::Values(CasoFallo{"sin_credenciales", RutaVentana + ConsultaFebrero2018, false},
                      CasoFallo{"no_encontrado", "/no_existe", true}, CasoFallo{"error_interno", "/error", true},
                      CasoFallo{"movido_301", "/movido", true}, CasoFallo{"temporal_302", "/temporal", true},
                      CasoFallo{"anuncia_mas_de_64_MiB", "/grande", true},
                      CasoFallo{"envia_mas_de_64_MiB", "/grande_sin_largo", true}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(DescargaHTTPS, LasRedireccionesNoSeSiguen) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    const std::size_t antes = servidor_->Peticiones().size();
    EXPECT_FALSE(Descargar(servidor_->UrlBase() + "/movido", flujo, consola, Opciones()));
    EXPECT_FALSE(Descargar(servidor_->UrlBase() + "/temporal", flujo, consola, Opciones()));
    const auto peticiones = servidor_->Peticiones();
    ASSERT_EQ(peticiones.size(), antes + 2);
    EXPECT_EQ(peticiones[antes], "GET /movido HTTP/1.0");
    EXPECT_EQ(peticiones[antes + 1], "GET /temporal HTTP/1.0");
}

TEST_F(DescargaHTTPS, LaClaveEquivocadaFallaYNoApareceEnElMotivo) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola, motivo;
    const std::string url =
        servidor_->UrlBase(TServidorHTTPSPrueba::Usuario, "clave-equivocada") + RutaVentana + ConsultaFebrero2018;
    EXPECT_FALSE(Descargar(url, flujo, consola, Opciones(), &motivo));
    EXPECT_FALSE(flujo);
    EXPECT_NE(motivo.find("401"), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("(https://***:***@127.0.0.1"), std::string::npos) << motivo;
    EXPECT_EQ(motivo.find("clave-equivocada"), std::string::npos) << motivo;
    EXPECT_EQ(motivo.find("medidor"), std::string::npos) << motivo;
}

// The address in a message is rebuilt from its parsed parts with the user
// and the password each "***": the rest of the message is never searched
// for the password, so a password that is a letter of the message, or a
// piece of its host, gives nothing away and masks nothing else; a user name
// alone (a token) is masked too.
struct CasoUsuarioOculto {
    const char* nombre;
    const char* usuarioYClave;
    const char* mostrado;
};

void PrintTo(const CasoUsuarioOculto& c, std::ostream* os) { *os << c.nombre; }

class UsuarioOculto : public DescargaHTTPS, public ::testing::WithParamInterface<CasoUsuarioOculto> {};

TEST_P(UsuarioOculto, ElMotivoMuestraLaDireccionConUsuarioYClaveOcultos) {
    const CasoUsuarioOculto& c = GetParam();
    const std::string hostPuerto = "127.0.0.1:" + std::to_string(servidor_->Puerto());
    const std::string url = std::string("https://") + c.usuarioYClave + "@" + hostPuerto + RutaVentana +
                            ConsultaFebrero2018;
    std::unique_ptr<std::stringstream> flujo;
    std::string consola, motivo;
    EXPECT_FALSE(Descargar(url, flujo, consola, Opciones(), &motivo));
    const std::string mostrada = std::string("https://") + c.mostrado + "@" + hostPuerto + RutaVentana +
                                 ConsultaFebrero2018;
    EXPECT_EQ(motivo, "El servidor respondió con el código 401 (" + mostrada + ")");
    EXPECT_EQ(URLSinClave(url), mostrada);
    EXPECT_EQ(consola, "");
}

INSTANTIATE_TEST_SUITE_P(
    Credenciales, UsuarioOculto,
    ::testing::Values(CasoUsuarioOculto{"clave_de_una_letra", "medidor:e", "***:***"},
                      CasoUsuarioOculto{"clave_parte_del_host", "medidor:127", "***:***"},
                      CasoUsuarioOculto{"clave_igual_al_usuario", "medidor:medidor", "***:***"},
                      CasoUsuarioOculto{"clave_codificada", "medidor:pa%2Fss", "***:***"},
                      CasoUsuarioOculto{"clave_con_por_ciento", "medidor:100%25", "***:***"},
                      CasoUsuarioOculto{"solo_un_token", "TOKEN", "***"},
                      CasoUsuarioOculto{"clave_sin_usuario", ":s3cr3t0", ":***"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The decoded password is no more shown than the written one: neither
// appears in what the download gives back or prints.
TEST(DescargaSinServidor, LaClaveDecodificadaNoApareceEnNingunTexto) {
    std::unique_ptr<std::stringstream> flujo;
    std::string motivo;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(DescargarURL("https://u:pa%2Fss@127.0.0.1:1/x", flujo, {"", 2000}, &motivo));
    const std::string consola = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(flujo);
    EXPECT_EQ(consola, "");
    EXPECT_NE(motivo.find("(https://***:***@127.0.0.1:1/x)"), std::string::npos) << motivo;
    for (const char* trozo : {"pa/ss", "pa%2Fss", "u:"}) {
        EXPECT_EQ(motivo.find(trozo), std::string::npos) << trozo << " en " << motivo;
        EXPECT_EQ(URLSinClave("https://u:pa%2Fss@127.0.0.1:1/x").find(trozo), std::string::npos) << trozo;
    }
    // The path is the address's own and is shown as written, even when it
    // reads like the password: nothing is searched and replaced.
    EXPECT_EQ(URLSinClave("https://u:pa%2Fss@127.0.0.1:1/pa/ss"), "https://***:***@127.0.0.1:1/pa/ss");
}

TEST_F(DescargaHTTPS, LaPeticionEsHTTP10ConElAgenteYLaAutenticacionBasica) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    ASSERT_TRUE(Descargar(ConClave("/eco"), flujo, consola, Opciones()));
    const std::string eco = flujo->str();
    EXPECT_EQ(eco.rfind("GET /eco HTTP/1.0\r\n", 0), 0u) << eco;
    EXPECT_NE(eco.find("User-Agent: Mozilla/4.0 (compatible; Synapse)"), std::string::npos) << eco;
    // base64 of "medidor:s3cr3t0"
    EXPECT_NE(eco.find("Authorization: Basic bWVkaWRvcjpzM2NyM3Qw"), std::string::npos) << eco;

    ASSERT_TRUE(Descargar(servidor_->UrlBase() + "/eco", flujo, consola, Opciones()));
    EXPECT_EQ(flujo->str().find("Authorization"), std::string::npos) << flujo->str();
}

TEST_F(DescargaHTTPS, UnCertificadoQueNoSeConfiaFalla) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola, motivo;
    EXPECT_FALSE(Descargar(servidor_->UrlBase() + "/vacio", flujo, consola, TOpcionesDescarga{"", 20000}, &motivo));
    EXPECT_FALSE(flujo);
    EXPECT_NE(motivo.find("Sin respuesta"), std::string::npos) << motivo;
}

TEST_F(DescargaHTTPS, UnServidorQueNoRespondeAgotaLaEspera) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_FALSE(Descargar(servidor_->UrlBase() + "/mudo", flujo, consola, Opciones(1000)));
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - antes).count();
    EXPECT_LT(segundos, 20);  // far below the default 90 s, even on a loaded machine
    EXPECT_FALSE(flujo);
    EXPECT_EQ(consola, "");
}

// A server that keeps sending, one byte every half second, never trips a
// lowest-speed limit: the whole transfer still ends at the time-out.
TEST_F(DescargaHTTPS, UnServidorQueGoteaTerminaDentroDeLaEspera) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola, motivo;
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_FALSE(Descargar(servidor_->UrlBase() + "/goteo", flujo, consola, Opciones(1500), &motivo));
    const std::chrono::duration<double> transcurrido = std::chrono::steady_clock::now() - antes;
    EXPECT_LT(transcurrido.count(), 10);  // the server would trickle for 30 s
    EXPECT_FALSE(flujo);
    EXPECT_EQ(consola, "");
    const std::string esperado = "Se agotó la espera de 1500 ms sin la respuesta completa del servidor (" +
                                 servidor_->UrlBase() + "/goteo)";
    EXPECT_EQ(motivo, esperado);
}

TEST_F(DescargaHTTPS, UnPuertoCerradoFalla) {
    // A port that was free a moment ago and now has nobody listening.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion), 0);
    socklen_t largo = sizeof direccion;
    getsockname(s, reinterpret_cast<sockaddr*>(&direccion), &largo);
    close(s);
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    EXPECT_FALSE(Descargar("https://127.0.0.1:" + std::to_string(ntohs(direccion.sin_port)) + "/vacio", flujo,
                           consola, Opciones(2000)));
    EXPECT_FALSE(flujo);
}

// A password holding a reserved character that is not percent-encoded: the
// address does not parse, or parses with the password's tail in the path.
// Every message of the download shows it with "***" from "://" to the last
// '@', and nothing is sent.
class ClaveConCaracterReservado : public DescargaHTTPS, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClaveConCaracterReservado, SeRechazaSinMostrarLaClaveNiPedirNada) {
    const std::string clave = GetParam();
    const std::string hostPuerto = "127.0.0.1:" + std::to_string(servidor_->Puerto());
    const std::string url = "https://medidor:" + clave + "@" + hostPuerto + "/x";
    const std::size_t peticiones = servidor_->Peticiones().size();
    auto previo = std::make_unique<std::stringstream>("previo");
    std::string consola, motivo;
    EXPECT_FALSE(Descargar(url, previo, consola, Opciones(), &motivo));
    EXPECT_EQ(previo->str(), "previo");
    EXPECT_EQ(consola, "");
    EXPECT_EQ(servidor_->Peticiones().size(), peticiones);
    EXPECT_NE(motivo.find("La dirección no es válida"), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("(https://***@" + hostPuerto + "/x)"), std::string::npos) << motivo;
    EXPECT_EQ(URLSinClave(url), "https://***@" + hostPuerto + "/x");
    // No piece of the password: neither its halves nor the user beside it.
    for (const std::string& trozo : {clave, clave.substr(0, 3), clave.substr(2) + "@", std::string("medidor")}) {
        EXPECT_EQ(motivo.find(trozo), std::string::npos) << trozo << " en " << motivo;
        EXPECT_EQ(URLSinClave(url).find(trozo), std::string::npos) << trozo;
    }
}

INSTANTIATE_TEST_SUITE_P(Claves, ClaveConCaracterReservado, ::testing::Values("pa/ss", "pa?ss", "pa#ss", "12/ss"),
                         [](const auto& info) { return "clave_" + std::to_string(info.index); });

// The same password percent-encoded is the password "pa/ss", sent decoded.
TEST_F(DescargaHTTPS, UnaClaveCodificadaSeEnviaDecodificada) {
    std::unique_ptr<std::stringstream> flujo;
    std::string consola;
    const std::string url = servidor_->UrlBase("medidor", "pa%2Fss") + "/eco";
    ASSERT_TRUE(Descargar(url, flujo, consola, Opciones()));
    // base64 of "medidor:pa/ss"
    EXPECT_NE(flujo->str().find("Authorization: Basic bWVkaWRvcjpwYS9zcw=="), std::string::npos) << flujo->str();
    EXPECT_EQ(URLSinClave(url), servidor_->UrlBase().insert(8, "***:***@") + "/eco");

    std::string motivo;
    EXPECT_FALSE(Descargar(servidor_->UrlBase("medidor", "pa%2Fss") + RutaVentana + ConsultaFebrero2018, flujo,
                           consola, Opciones(), &motivo));
    EXPECT_NE(motivo.find("401"), std::string::npos) << motivo;
    EXPECT_EQ(motivo.find("pa%2Fss"), std::string::npos) << motivo;
    EXPECT_EQ(motivo.find("pa/ss"), std::string::npos) << motivo;
}

// Only https: the password must not cross the network unencrypted.
TEST_F(DescargaHTTPS, OtroEsquemaQueHttpsSeRechazaSinPedirNada) {
    const std::string hostPuerto = "127.0.0.1:" + std::to_string(servidor_->Puerto());
    for (const std::string esquema : {"http", "ftp", "HTTP"}) {
        const std::string url = esquema + "://medidor:s3cr3t0@" + hostPuerto + "/eco";
        const std::size_t peticiones = servidor_->Peticiones().size();
        std::unique_ptr<std::stringstream> flujo;
        std::string consola, motivo;
        EXPECT_FALSE(Descargar(url, flujo, consola, Opciones(), &motivo));
        EXPECT_FALSE(flujo);
        EXPECT_EQ(consola, "");
        EXPECT_EQ(servidor_->Peticiones().size(), peticiones);
        EXPECT_NE(motivo.find("Solo se admiten direcciones https"), std::string::npos) << motivo;
        EXPECT_NE(motivo.find("://***:***@" + hostPuerto + "/eco)"), std::string::npos) << motivo;
        EXPECT_EQ(motivo.find("s3cr3t0"), std::string::npos) << motivo;
        EXPECT_EQ(motivo.find("medidor"), std::string::npos) << motivo;
    }
}

TEST(URLSinClave, OcultaUsuarioYClaveDeLaDireccionQueLeeLibcurl) {
    const struct {
        const char* url;
        const char* mostrada;
    } casos[] = {
        {"https://u:p4ss@host:8443/a?b=c", "https://***:***@host:8443/a?b=c"},
        {"https://u@host/", "https://***@host/"},
        {"https://TOKEN@host/x", "https://***@host/x"},
        {"https://host/x?y=1", "https://host/x?y=1"},
        {"https://u:p:q@host/x", "https://***:***@host/x"},     // the password runs to the '@'
        {"https://u:pa%40ss@host/x", "https://***:***@host/x"},  // an encoded '@'
        {"https://s:s@host/s?s=s#s", "https://***:***@host/s?s=s#s"},
        // What libcurl cannot part shows no user part at all.
        {"https://u:pa ss@host/x", "https://***@host/x"},
        {"https://u:p@a:b@host/x", "https://***@host/x"},
        {"https://host/a@b", "https://***@b"},
        {"sin esquema u:clave@host", "***@host"},
    };
    for (const auto& c : casos) EXPECT_EQ(URLSinClave(c.url), c.mostrada) << c.url;
}

// ---- Extraterrestrial irradiance ----

struct CasoIrradiancia {
    int mes, dia, hora;
    double esperado;
};

void PrintTo(const CasoIrradiancia& c, std::ostream* os) { *os << c.dia << "/" << c.mes << " " << c.hora << " h"; }


class IrradianciaEnElSitio : public ::testing::TestWithParam<CasoIrradiancia> {};

TEST_P(IrradianciaEnElSitio, CoincideConLosValoresDeReferencia) {
    const CasoIrradiancia c = GetParam();
    const TDateTime t = EncodeDateTime(2018, c.mes, c.dia, c.hora, 0, 0, 0);
    EXPECT_NEAR(IrradianciaExtraterrestre(t, -31.8, -57.6, -3), c.esperado, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Fechas, IrradianciaEnElSitio,
                         ::testing::Values(CasoIrradiancia{12, 21, 12, 1.371}, CasoIrradiancia{12, 21, 0, -0.780},
                                           CasoIrradiancia{6, 21, 12, 0.727}));

TEST(Irradiancia, EnElEcuadorAlMediodiaSolarDelEquinoccioEsLaConstanteSolar) {
    // At the March equinox the declination is near 0; at the equator and
    // apparent solar noon the sun is overhead, so the result is close to
    // 1.367 times the distance correction (about 1.0 in March).
    const TDateTime mediodia = EncodeDateTime(2018, 3, 20, 12, 0, 0, 0);
    double maximo = -1;
    for (int minuto = -30; minuto <= 30; ++minuto)
        maximo = std::max(maximo, IrradianciaExtraterrestre(mediodia + minuto / 1440.0, 0, 0, 0));
    EXPECT_NEAR(maximo, 1.367, 0.015);
}

// ---- Text helpers ----

struct CasoNombreHoja {
    std::string texto, esperado;
};

void PrintTo(const CasoNombreHoja& c, std::ostream* os) { *os << c.texto; }


class NombreDeHoja : public ::testing::TestWithParam<CasoNombreHoja> {};

TEST_P(NombreDeHoja, LimpiaElTexto) { EXPECT_EQ(NombreHojaValido(GetParam().texto), GetParam().esperado); }

INSTANTIATE_TEST_SUITE_P(
    Textos, NombreDeHoja,
    ::testing::Values(CasoNombreHoja{"  Prom. 95%: 2018-01", "Prom_95_2018_01"},
                      CasoNombreHoja{"Todas las crónicas", "Todas_las_crnicas"}, CasoNombreHoja{"abc.", "abc_"},
                      CasoNombreHoja{"abcdefghijklmnopqrstuvwxyzABCD", "abcdefghijklmnopqrstuvwxy"},
                      CasoNombreHoja{" . . ", ""}, CasoNombreHoja{"a$-.:_b/(c,)", "a_bc"}));

TEST(FormatoDeDecimales, CerosTrasElSeparadorEnVigor) {
    EXPECT_EQ(FormatoDecimales(0), "0");
    EXPECT_EQ(FormatoDecimales(-2), "0");
    const FormatSettings previo = AjustesFormato();
    for (const char separador : {',', '.'}) {
        AjustesFormato().DecimalSeparator = separador;
        EXPECT_EQ(FormatoDecimales(3), std::string("0") + separador + "000");
    }
    AjustesFormato() = previo;
    EXPECT_EQ(FormatoDecimales(1000).size(), 255u);
}

}  // namespace
