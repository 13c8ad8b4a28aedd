// Every test binary starts as the program starts (tests/test_main.cpp): the
// C library's locale and the program's own number settings both come from
// the environment, so that under es_ES.UTF-8 a reader or writer that depends
// on the user's settings fails its binary's tests.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "app/ajustesdelsistema.h"
#include "numerics/formatsettings.h"

namespace {

TEST(ArranqueDeLasPruebas, ElLocaleDeCYLosAjustesVienenDelEntorno) {
    const std::string enVigor = std::setlocale(LC_ALL, nullptr);
    // Taking the environment's locale again changes nothing.
    EXPECT_EQ(std::setlocale(LC_ALL, ""), enVigor);
    EXPECT_EQ(AjustesFormato(), AjustesDelSistema());
}

}  // namespace
