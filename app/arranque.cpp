/*
 * Sets the user's format settings, then starts the program's modules in a fixed order. Any
 * std::exception thrown while starting is written to standard error, passed to a caller-given
 * callback, and turned into false. Finalizar closes UTSDBTypes and then UAuxiliares.
 */
#include "app/arranque.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <exception>

#include "data/inicio.h"
#include "data/utsdbTypes.h"
#include "numerics/inicio.h"
#include "numerics/uauxiliares.h"

void Arrancar(const FormatSettings& ajustesUsuario) {
    // The settings are stored first, so every start-up step after this line runs with them in
    // place.
    AjustesFormato() = ajustesUsuario;
    InicializarNumericos();
    InicializarDatos();
    InicializarUTSDBTypes();
}

bool ArrancarOAvisar(const FormatSettings& ajustesUsuario,
                     const std::function<void(const QString& mensaje)>& mostrarError) {
    try {
        Arrancar(ajustesUsuario);
        return true;
    } catch (const std::exception& e) {
        // Standard error gets the message whatever the callback does with it.
        std::fprintf(stderr, "%s\n", e.what());
        mostrarError(QString::fromUtf8(e.what()));
        return false;
    }
}

void CuadroDeArranqueFallido(const QString& mensaje) {
    QMessageBox::critical(nullptr, QStringLiteral("quendal"),
                          QStringLiteral("El programa no puede iniciarse:\n\n") + mensaje);
}

void Finalizar() {
    FinalizarUTSDBTypes();
    FinalizarUAuxiliares();
}
