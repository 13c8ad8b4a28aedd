#pragma once
// The period lines of the ten-minute rule's tests: lines within one second
// of ten minutes, which every run takes as exactly ten minutes, and lines of
// another period, which every run refuses, with what the refusal says.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "data/useriestemporales.h"
#include "numerics/textoreal.h"

// Period lines (hours) within one second of ten minutes.
inline const char* const LineasDeDiezMinutos[] = {"1/6", "0.166666666666667", "0.1666667", "0.16667", "0.166666"};

// A period line of another period and what its refusal says: the period as
// the ten-minute rule shows it (in the settings in force), or, for 0, which
// the reader refuses as no period at all, as the reader's cause gives it.
struct TPeriodoRechazado {
    const char* linea;
    std::string dice;
};

inline std::vector<TPeriodoRechazado> PeriodosRechazados() {
    const auto dice = [](double horas) {
        return "El periodo entre muestras es: " + FormatoGeneral(horas, 15) + ", y debe ser ";
    };
    return {{"0.17", dice(0.17)}, {"1", dice(1)}, {"0", "El período de muestreo debe ser positivo y es 0"}};
}

// The text of a file with its line `numero` (from 1) replaced: a series
// file with another period line (line 4 of a file with a version line, line
// 3 of one without).
inline std::string ConLinea(const std::string& texto, int numero, const std::string& linea) {
    std::size_t inicio = 0;
    for (int k = 1; k < numero; ++k) inicio = texto.find('\n', inicio) + 1;
    const std::size_t fin = texto.find('\n', inicio);
    return texto.substr(0, inicio) + linea + texto.substr(fin);
}

// What the window's error box shows of a failure: a series read's failure
// with its file and cause below the message.
inline std::string TextoDelError(const std::exception& e) {
    if (const auto* lectura = dynamic_cast<const ELecturaSeries*>(&e)) return lectura->TextoCompleto();
    return e.what();
}
