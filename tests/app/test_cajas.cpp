// Reading a real from a box: whatever the evaluator raises names the box and
// keeps its type. A box holding a text copied from another is named after
// that other box while, and only while, it holds that text.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>
#include <ostream>
#include <string>

#include "app/cajas.h"
#include "numerics/errores.h"
#include "numerics/formatsettings.h"

namespace {

struct TCasoDesborde {
    const char* texto;
    const char* mensaje;
};

void PrintTo(const TCasoDesborde& caso, std::ostream* os) { *os << caso.texto; }

// Under a comma separator, so that a note about it would show: it belongs to
// the conversion error only, and a number beyond a double is no slip of the
// separator.
class RealQueDesborda : public ::testing::TestWithParam<TCasoDesborde> {
protected:
    void SetUp() override {
        previos_ = AjustesFormato();
        AjustesFormato().DecimalSeparator = ',';
    }
    void TearDown() override { AjustesFormato() = previos_; }

private:
    FormatSettings previos_;
};

TEST_P(RealQueDesborda, EsElErrorDePuntoFlotanteConElNombreDeLaCaja) {
    QLineEdit caja(QString::fromLatin1(GetParam().texto));
    NombrarEnMensajes(&caja, QStringLiteral("Alfa terreno:"));
    try {
        RealDe(&caja);
        FAIL() << "se esperaba un error";
    } catch (const EMathError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().mensaje);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RealQueDesborda,
    ::testing::Values(TCasoDesborde{"1E400", "Alfa terreno: Error de punto flotante en el número 1E400"},
                      TCasoDesborde{"1E300*1E300", "Alfa terreno: Error de punto flotante en el producto"},
                      TCasoDesborde{"EXP(710)", "Alfa terreno: Error de punto flotante en EXP"}));

// The program writes another text into a box after a copy (as loading a
// model writes its table): the box's messages name the box itself.
TEST(TextoCopiado, NombraLaCajaDeOrigenSoloMientrasLaCajaLoConserva) {
    const std::unique_ptr<QLineEdit> a(NuevaCaja("a", QString()));
    const std::unique_ptr<QLineEdit> b(NuevaCaja("b", QString()));
    NombrarEnMensajes(a.get(), QStringLiteral("Caja A:"));
    NombrarEnMensajes(b.get(), QStringLiteral("Caja B:"));
    a->setText(QStringLiteral("abc"));
    CopiarTexto(a.get(), b.get());
    EXPECT_EQ(NombreEnMensajes(b.get()), "Caja A");

    b->setText(QStringLiteral("def"));
    EXPECT_EQ(NombreEnMensajes(b.get()), "Caja B");
    try {
        RealDe(b.get());
        FAIL() << "se esperaba un error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Caja B: ", 0), 0u) << e.what();
    }
}

}  // namespace
