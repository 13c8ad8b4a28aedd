#pragma once
// Saving an in-memory workbook as an ".xlsx" file (Office Open XML) with
// libxlsxwriter: every sheet in the workbook's order, worksheets with their
// values and number formats, chart sheets with their chart, and the active
// sheet kept active.
//
// A chart takes the type the chart holds (76 stacked area, 74 scatter with
// lines and markers, 75 scatter with lines, -4169 scatter, 65 line with
// markers, 4 line, 1 area); its title, axis titles, bounds, number formats,
// tick marks, gridlines, units, and the series' colours and markers follow
// the model. What the file format's writer cannot express stays only in the
// model: a series whose type differs from its chart's is drawn with the
// chart's type, a series on the secondary axis is drawn on the primary one,
// the category axis of a line or area chart takes no bounds or units (only
// label and tick spacing), a scatter chart's x axis takes no label or tick
// spacing, and unit scales (MajorUnitScale, MinorUnitScale) are left out.
//
// The file is written whole or not at all: the library writes it into a
// temporary beside the target (TReemplazoDeArchivo), renamed over it once
// checked, so a failed save leaves an existing file as it was.
#include <string>

#include "charts/libroexcel.h"

// Raises EInOutError naming the file when the workbook cannot be saved.
// Every number format is written in the file's notation
// (FormatoEnNotacionDelArchivo), whatever separators it was made with.
void GuardarLibroXlsx(const TLibroEnMemoria& libro, const std::string& ruta);

// A number format in the file's own notation, where '.' marks the decimals
// and ',' the thousands: the decimal and thousands separators it was made
// with become '.' and ',' (so a decimal comma's "0,000" becomes "0.000" and
// "#.##0,00" becomes "#,##0.00"), and any other '.' or ',' was a literal and
// is written as one ("\."). A date format keeps its dates: the separators
// that its "/" and ":" stand for are written as literals where they differ,
// and the dialect's minutes "n" become "m". Quoted texts, escaped characters
// and codes in brackets are kept as they are.
std::string FormatoEnNotacionDelArchivo(const TFormatoNumeroExcel& formato);
