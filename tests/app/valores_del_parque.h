// The values of a park that its boxes are written into, at full precision:
// the five parameters and the two met-mast tables, for the window tests that
// check what an operation did, or did not do, to a park.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "models/uparques_modeloteorico.h"
#include "numerics/matreal.h"

struct TValoresDelParque {
    double alfa = 0, gamma = 0, fpv3pe = 0, perdidas = 0, limite = 0;
    std::vector<double> etha, vientos;  // rows, columns, then the elements row by row

    explicit TValoresDelParque(const TParque_ModeloTeorico& p)
        : alfa(p.alfa_terreno), gamma(p.gamma_atmosfera), fpv3pe(p.fpv3pe), perdidas(p.factor_perdidas),
          limite(p.potencia_autorizada_mw), etha(Elementos(p.meteo_etha)), vientos(Elementos(p.mat_vientos)) {}
    bool operator==(const TValoresDelParque&) const = default;
    friend void PrintTo(const TValoresDelParque& v, std::ostream* os) {
        *os << "alfa " << v.alfa << ", gamma " << v.gamma << ", fpv3pe " << v.fpv3pe << ", pérdidas " << v.perdidas
            << ", límite " << v.limite << ", meteo_etha " << v.etha[0] << " x " << v.etha[1] << ", mat_vientos "
            << v.vientos[0] << " x " << v.vientos[1];
    }

    static std::vector<double> Elementos(const TMatR& m) {
        std::vector<double> elementos{double(m.nf), double(m.nc)};
        for (int32_t i = 1; i <= m.nf; ++i) elementos.insert(elementos.end(), m.pm[i]->pv.begin() + 1, m.pm[i]->pv.end());
        return elementos;
    }
};
