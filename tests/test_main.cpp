// Shared main of the test binaries. Every binary starts as the program
// starts: the C library's locale from the environment (the program's Qt
// application sets it so), and the program's own number and date settings
// read from the system locale. Under C they are '.' and "dd/mm/yyyy"; under
// es_ES.UTF-8 a decimal comma, so that a reader or writer that depends on the
// user's settings fails that pass of its binary. A test whose expected text
// depends on the user's separators computes it from the settings in force or
// pins its own (tests/soporte/ajustes_de_usuario.h).
// Binaries that draw (charts and above) also get a Qt application, offscreen
// unless the environment chooses a platform; the window's binary gets a
// QApplication, which widgets need. No capture of standard output or error
// outlives the test that opened it (tests/soporte/captura_salida.h), and no
// test leaves its number settings behind (tests/soporte/guardian_de_ajustes.h).
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

#include "app/ajustesdelsistema.h"
#include "numerics/formatsettings.h"
#include "numerics/inicio.h"
#include "tests/soporte/captura_salida.h"
#include "tests/soporte/guardian_de_ajustes.h"

#if defined(QUENDAL_TEST_CON_WIDGETS)
#include <QApplication>
using TAplicacionDePrueba = QApplication;
#elif defined(QUENDAL_TEST_CON_QT)
#include <QGuiApplication>
using TAplicacionDePrueba = QGuiApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<TLiberadorDeCapturas>().release());
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<TGuardianDeAjustes>().release());
    std::setlocale(LC_ALL, "");
#ifdef QUENDAL_TEST_CON_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacionDePrueba aplicacion(argc, argv);
#endif
    AjustesFormato() = AjustesDelSistema();
    InicializarNumericos();
    return RUN_ALL_TESTS();
}
