#pragma once
// The user's number and date settings read from the system locale: the one
// conversion that the program's start-up and every test binary's main use.
// Only Qt's core library, so that the tests of the libraries without Qt start
// as the program starts.
#include <QLocale>
#include <QString>
#include <string>

#include "numerics/formatsettings.h"

// A date or time format of Qt's locale in the program's own dialect
// ("dd/MM/yyyy" gives "dd/mm/yyyy", "HH:mm:ss (t)" gives "hh:nn:ss"; a
// month by name, "d MMM yyyy", gives "dd/mm/yyyy").
std::string FormatoDelDialecto(const QString& formatoQt);

// The user's number and date settings read from the system locale, in the
// program's own date dialect, with single ASCII separators.
FormatSettings AjustesDelSistema();
// The same read from a given locale; under the C/POSIX locale the short date
// is "dd/mm/yyyy".
FormatSettings AjustesDelLocale(const QLocale& local);
