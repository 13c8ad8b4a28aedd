// The mast speed for a power, at both ends of the plant sizes: on a plant of
// one 3.6 MW turbine the speed found gives the asked power within 2 % of the
// plant's authorised power; on a park of 25 MW or more every speed is that of
// the search that stops within 0.5 MW, bit for bit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "models/uauxdensidad.h"
#include "models/uparques_modeloteorico.h"
#include "models/uplantasintetica.h"
#include "numerics/archivotexto.h"
#include "numerics/uauxiliares.h"
#include "test_calibrador_apoyo.h"
#include "test_estela_referencia.h"

using apoyo_calibrador::CrearParqueDeUnMolino;
using referencia_estela::MismosBits;

namespace {

constexpr int32_t Sectores = 72;
constexpr int32_t Niveles = 10;

// Level j of the met-mast calibration: ((j − 1)·0.9 + 1) / 10 of the
// authorised power (10 %, 19 %, ... 91 %).
double PotenciaDelNivel(int32_t j, double autorizada) { return ((j - 1) * 0.9 + 1) / 10 * autorizada; }

// The park's power for a mast speed at the base density, capped at its
// authorised power: what the search matches.
double PotenciaParaVelocidad(TParque_ModeloTeorico& parque, double velocidad) {
    return parque.PotenciaDesdeEstacion(DensidadBase, PotenciaDelViento(velocidad, DensidadBase),
                                        parque.potencia_autorizada_mw);
}

// A 30 MW park: the synthetic plant's twelve 2 MW turbines and a third row of
// three, 600 m south of the second.
std::unique_ptr<TParque_ModeloTeorico> ParqueDe30MW() {
    auto parque = CrearParqueSintetico(9030);
    for (int32_t i = 0; i < 3; ++i) {
        auto molino = std::make_unique<TMolino>();
        molino->nid = 13 + i;
        molino->nro = 13 + i;
        molino->nid_curvaaero = 1;
        molino->nidcentral = parque->nid;
        molino->curva = TCurvaAerogen::Create_Clonar(parque->molinos[0]->curva);
        molino->posicion = TPosicion::Create((i - 1) * 350.0, 1100);
        parque->molinos.push_back(std::move(molino));
    }
    parque->potencia_nominal = 30;
    parque->potencia_autorizada_mw = 30;
    parque->Preparar();
    return parque;
}

// The speeds at the calibration's ten levels, one row per direction sector
// of 5°.
TMatR VelocidadesDeLosNiveles(TParque_ModeloTeorico& parque) {
    TMatR velocidades(Sectores, Niveles);
    for (int32_t i = 1; i <= Sectores; ++i) {
        parque.FijarDireccion((i - 1) * (360.0 / Sectores));
        for (int32_t j = 1; j <= Niveles; ++j) {
            const double potencia = PotenciaDelNivel(j, parque.potencia_autorizada_mw);
            velocidades.FijarElemento(i, j, parque.VientoParaPotencia(potencia));
        }
    }
    return velocidades;
}

const std::string FixtureDe30MW = std::string(QUENDAL_TEST_DATA) + "/parques/velocidades_niveles_30MW.txt";

// The speeds of the 30 MW park at the ten levels in every sector, as the
// search that stops within 0.5 MW found them before its tolerance took the
// plant's size into account (a matrix text block, one row per sector).
TMatR VelocidadesGuardadasDe30MW() {
    TFormatosInvariantes invariantes;
    TLectorTexto f = TLectorTexto::Abrir(FixtureDe30MW);
    return TMatR::Create_LeerDeTexto(f);
}

TEST(VientoParaPotencia, LaToleranciaEsMedioMWDesde25MW) {
    EXPECT_EQ(TParque_ModeloTeorico::ToleranciaVientoParaPotencia(25), 0.5);
    EXPECT_EQ(TParque_ModeloTeorico::ToleranciaVientoParaPotencia(30), 0.5);
    EXPECT_DOUBLE_EQ(TParque_ModeloTeorico::ToleranciaVientoParaPotencia(24), 0.48);
    EXPECT_DOUBLE_EQ(TParque_ModeloTeorico::ToleranciaVientoParaPotencia(3.6), 0.072);
}

// With 0.5 MW the search for 10 % of a one-turbine 3.6 MW plant stopped at
// its first guess, 2 m/s, which gives no power, and for 91 % at 18.2 m/s.
TEST(VientoParaPotencia, EnUnaCentralDeUnMolinoDaLaPotenciaDentroDel2PorCiento) {
    auto parque = CrearParqueDeUnMolino(71);
    const double autorizada = parque->potencia_autorizada_mw;
    // 37° puts the mast in the turbine's wake.
    for (const double direccion : {0.0, 37.0, 90.0, 200.0, 270.0}) {
        parque->FijarDireccion(direccion);
        for (const double parte : {0.1, 0.5, 0.91}) {
            const double buscada = parte * autorizada;
            double libre = 0;
            const double v = parque->VientoParaPotencia(buscada, libre);
            EXPECT_GT(libre, 0);
            EXPECT_NEAR(PotenciaParaVelocidad(*parque, v), buscada, 0.02 * autorizada)
                << direccion << "° " << parte * 100 << " %: " << v << " m/s";
        }
    }
}

TEST(VientoParaPotencia, UnParqueDe30MWDaLasMismasVelocidadesBitABit) {
    auto parque = ParqueDe30MW();
    const TMatR velocidades = VelocidadesDeLosNiveles(*parque);
    const TMatR guardadas = VelocidadesGuardadasDe30MW();
    ASSERT_EQ(guardadas.nf, Sectores);
    ASSERT_EQ(guardadas.nc, Niveles);
    for (int32_t i = 1; i <= Sectores; ++i)
        for (int32_t j = 1; j <= Niveles; ++j)
            EXPECT_TRUE(MismosBits(velocidades.Elemento(i, j), guardadas.Elemento(i, j)))
                << "sector " << i << ", level " << j << ": " << velocidades.Elemento(i, j) << " against "
                << guardadas.Elemento(i, j);
}

}  // namespace
