// Finding a window's widget by its object name, as the window tests do.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <string>

#include "numerics/uevaluador.h"
#include "tests/soporte/ajustes_de_usuario.h"

// The child of ventana named nombre, of type T; a missing one fails the test
// that asked for it (and gives nullptr).
template <class T>
T* ControlDe(const QObject& ventana, const char* nombre) {
    T* control = ventana.findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(control, nullptr) << nombre;
    return control;
}

// A number written with '.' as the window writes and reads it under the
// settings in force (those of the environment the tests started in).
inline QString EnVigor(const char* numero) { return QString::fromStdString(ConDecimalEnVigor(numero)); }

// The number a box shows, read as the window reads it.
inline double NumeroDeCaja(const QString& texto) { return CadenaAReal(texto.toStdString()); }
