// Downloading a theoretical park from a real PostgreSQL server: a new model,
// an existing one, the repairs and the refusals.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "models/uparques_modeloteorico.h"
#include "numerics/archivotexto.h"
#include "numerics/errores.h"
#include "test_parque_bd_base.h"

namespace {

// Adds nothing to the fixture; each test below starts from plant 31 with turbines 101, 102 and 103
// and no model row, unless it loads model 40 itself.
class DescargaParque : public ParqueEnBaseDeDatos {};

TEST_F(DescargaParque, ModeloNuevoTomaSuNumeroDeLaSecuenciaEInsertaSusFilasEnOrden) {
    // Two numbers already taken: the new model is number 3.
    con_.nextval("modelo_teorico", "nid", false);
    // Each call advances the model sequence by one, so the download's own nextval answers 3, the
    // number every expected INSERT and UPDATE below carries.
    con_.nextval("modelo_teorico", "nid", false);
    auto central = FilaCentral();
    // FilaCentral's SELECT goes through the same connection, so forgetting here leaves only the
    // download's statements to compare against the list below.
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    // The exact trace for a plant without a model. First the newest model is looked up, then the
    // turbine count and rows, then one curve query per turbine (curve 11 twice, for 101 and 102).
    // Next come the sequence number, a model row with only its number, plant and timestamps, a
    // factor row of 1 per turbine, and a read-back of each factor. Last, a transaction updates
    // every factor.
    const std::vector<std::string> esperadas{
        "SELECT * FROM modelo_teorico WHERE central = 31 ORDER BY dt_creacion DESC LIMIT 1",
        // Everything is read before the first row is written.
        "SELECT count(*) FROM molinos WHERE nidcentral=31",
        "SELECT * FROM molinos WHERE nidcentral=31",
        "SELECT * FROM curvas_aerogen WHERE nid =11",
        "SELECT * FROM curvas_aerogen WHERE nid =11",
        "SELECT * FROM curvas_aerogen WHERE nid =12",
        "SELECT nextval( 'modelo_teorico_nid_seq' );",
        "INSERT INTO modelo_teorico (nid, central, dt_creacion, dt_actualizacion )  VALUES ( 3, 31, now(), now() )",
        "INSERT INTO modelo_teorico_etha_molinos ( nid_modelo, nid_molino, etha ) VALUES ( 3, 101, 1 )",
        "INSERT INTO modelo_teorico_etha_molinos ( nid_modelo, nid_molino, etha ) VALUES ( 3, 102, 1 )",
        "INSERT INTO modelo_teorico_etha_molinos ( nid_modelo, nid_molino, etha ) VALUES ( 3, 103, 1 )",
        "SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_modelo = 3 AND nid_molino = 101",
        "SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_modelo = 3 AND nid_molino = 102",
        "SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_modelo = 3 AND nid_molino = 103",
        "BEGIN",
        "UPDATE modelo_teorico_etha_molinos SET etha = 1 WHERE nid_modelo = 3 AND nid_molino = 101",
        "UPDATE modelo_teorico_etha_molinos SET etha = 1 WHERE nid_modelo = 3 AND nid_molino = 102",
        "UPDATE modelo_teorico_etha_molinos SET etha = 1 WHERE nid_modelo = 3 AND nid_molino = 103",
    };
    // Taken after the call, so it holds exactly what Create_DesdeBD sent.
    const auto& enviadas = con_.SentenciasEnviadas();
    // Then the model's update, and the write-back's transaction ends.
    ASSERT_EQ(enviadas.size(), esperadas.size() + 2);
    // Compares the prefix statement by statement; the index in the message names the first one
    // that differs, so an added or reordered query shows where it entered.
    for (std::size_t i = 0; i < esperadas.size(); ++i) EXPECT_EQ(enviadas[i], esperadas[i]) << "statement " << i;
    // The statement right after the expected list is the model row's UPDATE. Its full text carries
    // every default, so only its start and its WHERE clause are checked.
    const std::string& actualizacion = enviadas[esperadas.size()];
    // rfind with position 0 is a prefix test: the UPDATE must open with the 72 sectors.
    EXPECT_EQ(actualizacion.rfind("UPDATE modelo_teorico SET n_sectores_dir= 72, ", 0), 0u) << actualizacion;
    EXPECT_NE(actualizacion.find(" WHERE nid = 3"), std::string::npos);
    // Closes the BEGIN seen in the expected list, so the factor updates and the model update
    // commit together.
    EXPECT_EQ(enviadas.back(), "COMMIT");

    // The park holds the defaults and the plant's values.
    EXPECT_EQ(p->nid, 31);
    // The number taken from the sequence, not the plant's 31.
    EXPECT_EQ(p->nid_modelo, 3);
    EXPECT_EQ(p->nombre, "Parque Sur");
    // The plant row's last two columns, 0.98 and 7, become the metering factor and the KOLM
    // number; its third column, 20, becomes both powers below.
    EXPECT_EQ(p->nid_central_KOLM, 7);
    EXPECT_EQ(p->factor_kolm_scada, 0.98);
    EXPECT_EQ(p->potencia_autorizada_mw, 20);
    EXPECT_EQ(p->potencia_nominal, 20);
    // These three come from no row: they are the defaults a new model starts with.
    EXPECT_EQ(p->alfa_terreno, 0.5);
    EXPECT_EQ(p->gamma_atmosfera, 0.4);
    EXPECT_EQ(p->grilla_rotada_margen_dx, 1000);
    // A default table of 72 rows by 10 columns of ones, so its sum is 72 × 10 = 720.
    EXPECT_EQ(p->meteo_etha.nf, 72);
    EXPECT_EQ(p->meteo_etha.SumaElementos(), 720);
    EXPECT_EQ(p->meteo_cota, 45.5);
    ASSERT_EQ(p->nMolinos, 3);
    const TMolino& m = *p->molinos[0];
    EXPECT_EQ(m.nid, 101);
    EXPECT_EQ(m.nro, 1);
    EXPECT_EQ(m.nid_curvaaero, 11);
    EXPECT_EQ(m.curva.modelo, "Aero X");
    EXPECT_EQ(m.etha, 1);  // the model's factor, not the one of `molinos`
    // Turbine positions are measured from the mast. For 101, x = 572700 − 573000 = −300 and y =
    // 6137950 − 6137700 = 250; the turbine row stores northing before easting.
    EXPECT_EQ(m.posicion.x, -300);
    EXPECT_EQ(m.posicion.y, 250);
    // Turbine 103: 6137300.25 − 6137700 = −399.75.
    EXPECT_EQ(p->molinos[2]->posicion.y, -399.75);
    ASSERT_TRUE(p->curvaParque);
    // The park curve's maximum is the sum of the turbines' maxima: two Aero X at 2 and one Aero Y
    // at 1.5 give 5.5.
    EXPECT_EQ(p->curvaParque->Pmax, 2 + 2 + 1.5);

    // The new row holds the defaults after the write-back.
    auto fila = con_.sqlexec("SELECT * FROM modelo_teorico");
    // Exactly one model row exists, so the download wrote to the row it inserted rather than
    // adding another.
    ASSERT_EQ(fila->ntuples(), 1);
    EXPECT_EQ(fila->fieldByName("nid").AsInteger(0), 3);
    EXPECT_EQ(fila->fieldByName("central").AsInteger(0), 31);
    // Filled by now() in the INSERT.
    EXPECT_NE(fila->fieldByName("dt_creacion").AsString(), "");
    EXPECT_EQ(fila->fieldByName("factor_perdidas").AsFloat(0), 0.035);
    EXPECT_EQ(fila->fieldByName("grilla_rotada_dx").AsFloat(0), 9);
    EXPECT_EQ(fila->fieldByName("meteo_utm_zona").AsString(), "H");
    // The table is stored as text; parsing it back must give the same 72 × 10 ones.
    EXPECT_EQ(TMatR::Create_DesdeCadena(fila->fieldByName("meteo_etha").AsString()).SumaElementos(), 720);
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico_etha_molinos WHERE nid_modelo = 3 AND etha = 1", 0),
              3);
}

TEST_F(DescargaParque, ModeloExistenteSinReparacionesNoEscribeNada) {
    // Model 40 with every column set and a factor row for each of the three turbines.
    CargarModeloCompleto();
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    // A complete model is only read: no write, and no sequence number taken.
    EXPECT_TRUE(SentenciasQueEmpiezanCon("UPDATE").empty());
    EXPECT_TRUE(SentenciasQueEmpiezanCon("INSERT").empty());
    EXPECT_TRUE(SentenciasQueEmpiezanCon("SELECT nextval").empty());
    EXPECT_EQ(p->nid_modelo, 40);
    EXPECT_EQ(p->alfa_terreno, 0.45);
    EXPECT_EQ(p->gamma_atmosfera, 0.35);
    EXPECT_EQ(p->fpv3pe, 1.7);
    EXPECT_EQ(p->factor_perdidas, 0.03);
    EXPECT_EQ(p->potencia_nominal, 19);
    EXPECT_EQ(p->grilla_rotada_margen_dx, 800);
    // The stored text '[2|3]…' declares 2 rows by 3 columns. Its elements fill row by row, so row
    // 2 reads 1, 1.05, 0.95, and Elemento is 1-based.
    EXPECT_EQ(p->meteo_etha.nf, 2);
    EXPECT_EQ(p->meteo_etha.nc, 3);
    EXPECT_EQ(p->meteo_etha.Elemento(2, 2), 1.05);
    // Row 1 of '[2|3][4][8][12]…' is 4, 8, 12.
    EXPECT_EQ(p->mat_vientos.Elemento(1, 3), 12);
    // The factors come from modelo_teorico_etha_molinos, not the 0.5 stored in molinos.
    EXPECT_EQ(p->molinos[0]->etha, 0.97);
    EXPECT_EQ(p->molinos[1]->etha, 1.02);
    EXPECT_EQ(p->molinos[2]->etha, 0.99);
}

TEST_F(DescargaParque, CeldasChicasNulosYNumeroKolmVacioNoSonReparaciones) {
    CargarModeloCompleto();
    // The park ends up with grid 9 by 1, 72 sectors, a 72 × 10 table of ones, and a wind table of
    // ones summing 720 in place of the unparseable 'sin tabla'. None of these is written back.
    Ejecutar("UPDATE modelo_teorico SET grilla_rotada_dx = 0.05, grilla_rotada_dy = 2, n_sectores_dir = NULL, "
             "meteo_etha = NULL, mat_vientos = 'sin tabla'");
    // A NULL KOLM number reads as 0 and is not counted as a repair either.
    Ejecutar("UPDATE centrales SET nid_central_kolm = NULL");
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    EXPECT_TRUE(SentenciasQueEmpiezanCon("UPDATE").empty());
    EXPECT_EQ(p->grilla_rotada_dx, 9);
    EXPECT_EQ(p->grilla_rotada_dy, 1);
    EXPECT_EQ(p->n_sectores_dir, 72);
    EXPECT_EQ(p->meteo_etha.nf, 72);
    EXPECT_EQ(p->meteo_etha.nc, 10);
    EXPECT_EQ(p->mat_vientos.SumaElementos(), 720);
    EXPECT_EQ(p->nid_central_KOLM, 0);
}

TEST_F(DescargaParque, PotenciaAutorizadaCeroVuelveATodosLosValoresPorDefectoYSeEscribe) {
    CargarModeloCompleto();
    // The mast easting and height are also corrupted to show that this repair replaces them with
    // the plant's values, 573000 and 45.5.
    Ejecutar("UPDATE modelo_teorico SET potencia_autorizada_mw = 0, meteo_utm_xe = 1, meteo_cota = 3");
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    // The model keeps its number; only its values return to the defaults.
    EXPECT_EQ(p->nid_modelo, 40);
    EXPECT_EQ(p->alfa_terreno, 0.5);
    EXPECT_EQ(p->potencia_autorizada_mw, 20);
    EXPECT_EQ(p->meteo_utm_xe, 573000);
    EXPECT_EQ(p->meteo_etha.nf, 72);
    EXPECT_EQ(p->molinos[0]->etha, 0.97);  // the factors are the model's, untouched
    // The repair rewrites the existing row with a single UPDATE; nothing is inserted.
    EXPECT_TRUE(SentenciasQueEmpiezanCon("INSERT").empty());
    ASSERT_EQ(SentenciasQueEmpiezanCon("UPDATE modelo_teorico SET").size(), 1u);
    // The stored row, not just the park in memory, now holds the plant's values.
    auto fila = con_.sqlexec("SELECT * FROM modelo_teorico WHERE nid = 40");
    EXPECT_EQ(fila->fieldByName("potencia_autorizada_mw").AsFloat(0), 20);
    EXPECT_EQ(fila->fieldByName("alfa_terreno").AsFloat(0), 0.5);
    EXPECT_EQ(fila->fieldByName("meteo_cota").AsFloat(0), 45.5);
    EXPECT_EQ(TMatR::Create_DesdeCadena(fila->fieldByName("meteo_etha").AsString()).nf, 72);
}

// Each parameter is the SET clause that leaves model 40's mast without a usable band or zone.
class MastilSinPosicion : public DescargaParque, public ::testing::WithParamInterface<const char*> {};

// A band '?' or a zone 0 is replaced by the conversion of the plant's
// latitude and longitude (-34.9, -56.2 lies in 21H) and written back.
TEST_P(MastilSinPosicion, SeUbicaDesdeLatitudYLongitud) {
    CargarModeloCompleto();
    // Appends the parameter to the UPDATE, for example "UPDATE modelo_teorico SET meteo_utm_huso =
    // 0".
    Ejecutar(std::string("UPDATE modelo_teorico SET ") + GetParam());
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    EXPECT_EQ(p->meteo_utm_huso, 21);
    EXPECT_EQ(p->meteo_utm_zona, 'H');
    // Values converted from the plant's latitude and longitude, compared within a centimetre, not
    // the stored 573000 and 6137700.
    EXPECT_NEAR(p->meteo_utm_xe, 573090.85, 0.01);
    EXPECT_NEAR(p->meteo_utm_yn, 6137754.50, 0.01);
    // Turbines are placed from the converted mast position, not the stored one.
    EXPECT_EQ(p->molinos[0]->posicion.x, 572700 - p->meteo_utm_xe);
    // The converted position is written back with one UPDATE of the model row.
    ASSERT_EQ(SentenciasQueEmpiezanCon("UPDATE modelo_teorico SET").size(), 1u);
    auto fila = con_.sqlexec("SELECT * FROM modelo_teorico WHERE nid = 40");
    EXPECT_EQ(fila->fieldByName("meteo_utm_huso").AsInteger(0), 21);
    EXPECT_EQ(fila->fieldByName("meteo_utm_zona").AsString(), "H");
    EXPECT_NEAR(fila->fieldByName("meteo_utm_yn").AsFloat(0), 6137754.50, 0.01);
}

// Names each instance by its index; the array must hold one name per value in
// INSTANTIATE_TEST_SUITE_P, in the same order.
std::string NombreDeCasoDeMastil(const ::testing::TestParamInfo<const char*>& info) {
    static const char* const nombres[] = {"BandaNula", "BandaInterrogacion", "HusoCero", "HusoNulo"};
    return nombres[info.index];
}

// The four cases: band NULL, band '?', zone 0 and zone NULL.
INSTANTIATE_TEST_SUITE_P(Casos, MastilSinPosicion,
                         ::testing::Values("meteo_utm_zona = NULL", "meteo_utm_zona = '?'", "meteo_utm_huso = 0",
                                           "meteo_utm_huso = NULL"),
                         NombreDeCasoDeMastil);

TEST_F(DescargaParque, SinLatitudNiLongitudElParqueSeRechazaSinCrearModelo) {
    // With no band on the plant and no longitude, the mast cannot be placed either way.
    Ejecutar("UPDATE centrales SET meteo_utm_zona = NULL, longitud = NULL");
    auto central = FilaCentral();
    con_.OlvidarSentencias();
    const std::string mensaje = Mensaje([&] { TParque_ModeloTeorico::Create_DesdeBD(con_, *central); });
    EXPECT_NE(mensaje.find("La central 31 (Parque Sur)"), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find("latitud y longitud"), std::string::npos) << mensaje;
    // The default −1 tells a failed query apart from the expected 0 rows: the refusal comes before
    // any model row is inserted.
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico", -1), 0);
    EXPECT_TRUE(SentenciasQueEmpiezanCon("INSERT").empty());
}

TEST_F(DescargaParque, MolinoSinFilaDeFactorRecibeUnaConFactorUno) {
    CargarModeloCompleto();
    // Turbine 102 loses its factor row; the other two keep theirs.
    Ejecutar("DELETE FROM modelo_teorico_etha_molinos WHERE nid_molino = 102");
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    EXPECT_EQ(p->molinos[1]->etha, 1);
    // The missing row is added with factor 1 for model 40, exactly once.
    EXPECT_EQ(SentenciasQueEmpiezanCon("INSERT"),
              std::vector<std::string>{
                  "INSERT INTO modelo_teorico_etha_molinos ( nid_modelo, nid_molino, etha ) VALUES ( 40, 102, 1 )"});
    // The insert alone is the repair: no UPDATE transaction follows it.
    EXPECT_TRUE(SentenciasQueEmpiezanCon("UPDATE").empty());
    EXPECT_EQ(con_.sqlquery_float("SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_molino = 102", -1), 1);
}

// The calibrated factor of the first row is kept; no further row is added.
TEST_F(DescargaParque, MolinoConDosFilasDeFactorTomaLaPrimera) {
    CargarModeloCompleto();
    // A second row for turbine 102, inserted after the 1.02 row.
    Ejecutar("INSERT INTO modelo_teorico_etha_molinos VALUES (40, 102, 0.5)");
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    EXPECT_EQ(p->molinos[1]->etha, 1.02);
    EXPECT_TRUE(SentenciasQueEmpiezanCon("INSERT").empty());
    // The three original rows plus the duplicate: the download adds and deletes none.
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico_etha_molinos", -1), 4);
}

// A repair is written back also where a turbine has two factor rows: both
// take the factor the download kept, that of the first row.
TEST_F(DescargaParque, UnaReparacionConDosFilasDeFactorDeUnMolinoLesDaAAmbasSuFactor) {
    CargarModeloCompleto();
    Ejecutar("INSERT INTO modelo_teorico_etha_molinos VALUES (40, 102, 0.5)");
    // Forces a repair, so the write-back runs while turbine 102 has two factor rows.
    Ejecutar("UPDATE modelo_teorico SET potencia_autorizada_mw = 0");
    auto central = FilaCentral();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    EXPECT_EQ(p->molinos[1]->etha, 1.02);
    EXPECT_EQ(con_.sqlquery_float("SELECT potencia_autorizada_mw FROM modelo_teorico WHERE nid = 40", -1), 20);
    // The factor UPDATEs filter only by model and turbine, as in the new-model trace, so both rows
    // of 102 receive 1.02 and the 0.5 is gone.
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico_etha_molinos WHERE nid_molino = 102", -1), 2);
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico_etha_molinos WHERE nid_molino = 102 AND "
                                "etha = 1.02",
                                -1),
              2);
    // The −9 default marks a missing row; turbine 101 is rewritten with its own 0.97.
    EXPECT_EQ(con_.sqlquery_float("SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_molino = 101", -9), 0.97);
}

// -1 or less marks no factor: the turbine takes 1 and the row is written
// back, without a further row.
TEST_F(DescargaParque, FactorMenosUnoSeReparaEnSuFila) {
    CargarModeloCompleto();
    // Turbine 101's factor becomes −1, which the download reads as no factor.
    Ejecutar("UPDATE modelo_teorico_etha_molinos SET etha = -1 WHERE nid_molino = 101");
    auto central = FilaCentral();
    con_.OlvidarSentencias();

    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);

    EXPECT_EQ(p->molinos[0]->etha, 1);
    EXPECT_TRUE(SentenciasQueEmpiezanCon("INSERT").empty());
    // As in the new-model trace, the write-back sends one UPDATE per turbine factor plus one for
    // the model row: 3 + 1 = 4.
    EXPECT_EQ(SentenciasQueEmpiezanCon("UPDATE").size(), 4u);
    EXPECT_EQ(con_.sqlquery_float("SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_molino = 101", -9), 1);
    // Turbine 102 is rewritten with its own 1.02, so only 101 changes.
    EXPECT_EQ(con_.sqlquery_float("SELECT etha FROM modelo_teorico_etha_molinos WHERE nid_molino = 102", -9), 1.02);
}

TEST_F(DescargaParque, FactorNuloEsUnErrorDeConversion) {
    CargarModeloCompleto();
    // A NULL factor is not a missing one: it is not repaired but fails to convert.
    Ejecutar("UPDATE modelo_teorico_etha_molinos SET etha = NULL WHERE nid_molino = 103");
    auto central = FilaCentral();
    EXPECT_THROW(TParque_ModeloTeorico::Create_DesdeBD(con_, *central), EConvertError);
}

TEST_F(DescargaParque, CantidadDeMolinosIlegibleDaUnErrorClaro) {
    CargarModeloCompleto();
    // Without the raise flag a failed count answers its default, -1.
    con_.LanzarExcepciones = false;
    // Only molinos is dropped; centrales remains, so FilaCentral below still finds plant 31.
    Ejecutar("DROP TABLE molinos");
    auto central = FilaCentral();
    EXPECT_EQ(Mensaje([&] { TParque_ModeloTeorico::Create_DesdeBD(con_, *central); }),
              "No se pudo leer la cantidad de molinos de la central 31 (Parque Sur)");
}

TEST_F(DescargaParque, CentralInexistenteNoCreaUnModelo) {
    // No plant 99 exists, so the row set handed to the download has no rows.
    auto central = FilaCentral(99);
    EXPECT_THROW(TParque_ModeloTeorico::Create_DesdeBD(con_, *central), EErrorQuendal);
    // The failure leaves no model row behind.
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico", -1), 0);
}

TEST_F(DescargaParque, CurvaQueFaltaSeNombra) {
    CargarModeloCompleto();
    // Turbine 103 uses curve 12, so the download meets a turbine whose curve is gone.
    Ejecutar("DELETE FROM curvas_aerogen WHERE nid = 12");
    auto central = FilaCentral();
    EXPECT_EQ(Mensaje([&] { TParque_ModeloTeorico::Create_DesdeBD(con_, *central); }),
              "No está la curva de potencia 12 en curvas_aerogen");
}

// The model's tables must hold a row for each of its n_sectores_dir sectors.
TEST_F(DescargaParque, TablasConMenosFilasQueSectoresSeRechazan) {
    CargarModeloCompleto();
    // Model 40's tables have 2 rows, one fewer than the 3 sectors now declared.
    Ejecutar("UPDATE modelo_teorico SET n_sectores_dir = 3");
    auto central = FilaCentral();
    EXPECT_EQ(Mensaje([&] { TParque_ModeloTeorico::Create_DesdeBD(con_, *central); }),
              "Las tablas meteo_etha y mat_vientos tienen 2 filas, menos que los 3 sectores de n_sectores_dir "
              "(modelo teórico 40 de la central 31)");
    // The refusal rewrites nothing: the row remains, and its n_sectores_dir is still 3.
    EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico", -1), 1);
    EXPECT_EQ(con_.sqlquery_int("SELECT n_sectores_dir FROM modelo_teorico WHERE nid = 40", -1), 3);
}

TEST_F(DescargaParque, TablasDeFormasDistintasSeRechazan) {
    CargarModeloCompleto();
    // A NULL wind table becomes 72 × 10 ones, while meteo_etha stays the stored 2 × 3 table.
    Ejecutar("UPDATE modelo_teorico SET mat_vientos = NULL");  // ones 72 x 10 against a 2 x 3 table
    auto central = FilaCentral();
    const std::string mensaje = Mensaje([&] { TParque_ModeloTeorico::Create_DesdeBD(con_, *central); });
    EXPECT_NE(mensaje.find("modelo teórico 40"), std::string::npos) << mensaje;
}

// ---- The plant's metering factor ----

struct TCentralSinFactor {
    // Names the test instance.
    const char* caso;
    // Statements run before the download, after the fixture's rows are loaded.
    std::vector<std::string> preparacion;
    // The exact message the download must throw.
    std::string mensaje;
};
// gtest uses this overload to print a parameter, so a failure names the case by caso instead of
// dumping the struct's bytes.
void PrintTo(const TCentralSinFactor& c, std::ostream* os) { *os << c.caso; }

// Shared by the two CentralSinFactor cases; the download must throw exactly this text.
const char* const kSinFactor = "La fila de la central 31 (Parque Sur) en la tabla centrales no tiene factor_kolm_scada: "
                               "no se puede armar su modelo teórico";

// A download refused before anything is written: no new model nor its
// number, no repair, no factor row.
class DescargaRechazada : public DescargaParque, public ::testing::WithParamInterface<TCentralSinFactor> {
protected:
    // Every row the download could write, and the model sequence, as text.
    std::string FilasEscribibles() {
        // The sequence's last_value and is_called are included, so taking a model number counts as
        // a write even when no row follows.
        return FilasComoTexto({"SELECT * FROM modelo_teorico ORDER BY nid", "SELECT * FROM molinos ORDER BY nid",
                               "SELECT * FROM modelo_teorico_etha_molinos ORDER BY nid_modelo, nid_molino, etha",
                               "SELECT last_value, is_called FROM modelo_teorico_nid_seq"});
    }

    // The order matters: preparation first, then the snapshot, then the plant row, then forgetting
    // the statements, so that only the download's statements and writes are compared.
    void ComprobarQueSeRechazaSinEscribirNada() {
        for (const std::string& sentencia : GetParam().preparacion) Ejecutar(sentencia);
        const std::string antes = FilasEscribibles();
        auto central = FilaCentral();
        con_.OlvidarSentencias();

        // The message must match exactly, not just contain the plant's name.
        EXPECT_EQ(Mensaje([&] { TParque_ModeloTeorico::Create_DesdeBD(con_, *central); }), GetParam().mensaje);

        EXPECT_TRUE(SentenciasQueEmpiezanCon("INSERT").empty());
        EXPECT_TRUE(SentenciasQueEmpiezanCon("UPDATE").empty());
        EXPECT_TRUE(SentenciasQueEmpiezanCon("SELECT nextval").empty());
        // The rows and the sequence must be unchanged, on top of the absence of write statements.
        EXPECT_EQ(FilasEscribibles(), antes);
    }
};

// Adds no members; it only groups the missing-factor cases under their own suite name.
class CentralSinFactor : public DescargaRechazada {};

// A plant row without its factor.
TEST_P(CentralSinFactor, SeRechazaNombrandoLaCentralSinEscribirNada) { ComprobarQueSeRechazaSinEscribirNada(); }

// Three cases: a new model, a model whose mast band is NULL and whose turbine 102 has no factor
// row, and a column altered to text so that its value reaches the download as a string that does
// not parse.
INSTANTIATE_TEST_SUITE_P(
    Casos, CentralSinFactor,
    ::testing::Values(
        TCentralSinFactor{"ModeloNuevo", {"UPDATE centrales SET factor_kolm_scada = NULL"}, kSinFactor},
        // A model with a mast to place and a turbine without its factor row:
        // both repairs would be written.
        TCentralSinFactor{"ModeloConReparaciones",
                          {"UPDATE centrales SET factor_kolm_scada = NULL",
                           "INSERT INTO modelo_teorico VALUES (40, 31, '2020-01-01 10:00', '2020-01-01 10:00', 2, "
                           "0.45, 0.35, 1.7, 0.03, 20, 19, 9, 1, 800, NULL, 21, 573000, 6137700, 45.5, "
                           "'[2|3][1][0.9][1.1][1][1.05][0.95]', '[2|3][4][8][12][4][8][12]')",
                           "INSERT INTO modelo_teorico_etha_molinos VALUES (40, 101, 0.97), (40, 103, 0.99)"},
                          kSinFactor},
        // A database whose column holds text.
        TCentralSinFactor{"TextoQueNoEsNumero",
                          {"ALTER TABLE centrales ALTER COLUMN factor_kolm_scada TYPE text",
                           "UPDATE centrales SET factor_kolm_scada = 'sin dato'"},
                          "El factor_kolm_scada de la central 31 (Parque Sur) en la tabla centrales no es un número: "
                          "Error: no se puede evaluar \"sin dato\" a un número real: no se puede armar su modelo "
                          "teórico"}),
    [](const ::testing::TestParamInfo<TCentralSinFactor>& info) { return std::string(info.param.caso); });

// A plant whose park file could not hold what the database gives: a name
// that breaks its line, a turbine's UTM band that is a separator of its
// position line, a curve model that breaks its line. Refused naming the
// plant by its number, and the turbine, before anything is written.
class ParqueQueSuArchivoNoGuarda : public DescargaRechazada {};

// Same check as CentralSinFactor, for values the park's text file could not hold.
TEST_P(ParqueQueSuArchivoNoGuarda, SeRechazaNombrandoLaCentralSinEscribirNada) {
    ComprobarQueSeRechazaSinEscribirNada();
}

// The name's line feed appears in the message as a backslash and the letter n.
const char* const kNombreConLf =
    "La central 31: el nombre \"Parque\\nSur\" tiene un salto de línea, y el archivo guarda el nombre en una "
    "sola línea: no se puede armar su modelo teórico";

// The message shows only the first character of the stored band: ' H' shows a blank, and a line
// feed or carriage return shows as a backslash and a letter.
std::string RechazoDeZona(const char* zonaVisible) {
    return std::string("La central 31: la zona UTM del molino 102 es \"") + zonaVisible +
           "\", que no se puede leer de vuelta: la línea de su posición se separa en blancos, tabuladores, saltos "
           "de línea, comas y puntos y coma: no se puede armar su modelo teórico";
}

// Cases: a name with a line feed or a carriage return, the same name with repairs pending, turbine
// 102's band starting with a blank, a line feed or a carriage return, and a curve model with a
// line feed.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParqueQueSuArchivoNoGuarda,
    ::testing::Values(
        TCentralSinFactor{"NombreConLf", {"UPDATE centrales SET centralgeneradora = E'Parque\\nSur'"}, kNombreConLf},
        TCentralSinFactor{"NombreConCr",
                          {"UPDATE centrales SET centralgeneradora = E'Parque\\rSur'"},
                          "La central 31: el nombre \"Parque\\rSur\" tiene un salto de línea, y el archivo guarda el "
                          "nombre en una sola línea: no se puede armar su modelo teórico"},
        // An existing model whose mast must be placed: the repair is not written either.
        TCentralSinFactor{"NombreConLfEnUnModeloConReparaciones",
                          {"UPDATE centrales SET centralgeneradora = E'Parque\\nSur'",
                           "INSERT INTO modelo_teorico VALUES (40, 31, '2020-01-01 10:00', '2020-01-01 10:00', 2, "
                           "0.45, 0.35, 1.7, 0.03, 20, 19, 9, 1, 800, NULL, 21, 573000, 6137700, 45.5, "
                           "'[2|3][1][0.9][1.1][1][1.05][0.95]', '[2|3][4][8][12][4][8][12]')",
                           "INSERT INTO modelo_teorico_etha_molinos VALUES (40, 101, 0.97), (40, 103, 0.99)"},
                          kNombreConLf},
        TCentralSinFactor{"ZonaBlanca", {"UPDATE molinos SET zona_utm = ' H' WHERE nid = 102"}, RechazoDeZona(" ")},
        TCentralSinFactor{"ZonaSaltoDeLinea",
                          {"UPDATE molinos SET zona_utm = E'\\nH' WHERE nid = 102"},
                          RechazoDeZona("\\n")},
        TCentralSinFactor{"ZonaRetornoDeCarro",
                          {"UPDATE molinos SET zona_utm = E'\\r' WHERE nid = 102"},
                          RechazoDeZona("\\r")},
        TCentralSinFactor{"ModeloDeCurvaConLf",
                          {"UPDATE curvas_aerogen SET modelo = E'Aero\\nX' WHERE nid = 11"},
                          "La central 31: el modelo \"Aero\\nX\" de la curva de potencia del molino 101 tiene un "
                          "salto de línea, y el archivo lo guarda en una sola línea: no se puede armar su modelo "
                          "teórico"}),
    [](const ::testing::TestParamInfo<TCentralSinFactor>& info) { return std::string(info.param.caso); });

// A tab is no line break: such a name is downloaded, and its file reads back.
TEST_F(DescargaParque, UnNombreConTabuladorSeBajaYSuArchivoSeLeeDeVuelta) {
    // A tab inside the name, which the download must accept.
    Ejecutar("UPDATE centrales SET centralgeneradora = E'Parque\\tSur'");
    auto central = FilaCentral();
    const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);
    ASSERT_EQ(p->nombre, "Parque\tSur");
    TEscritorTexto escrito = TEscritorTexto::EnMemoria();
    // Writes the park's file to memory, then reads it back under the name "bajado.pmt".
    p->GuardarEnTexto(escrito);
    TLectorTexto lector = TLectorTexto::DesdeTexto(escrito.Contenido(), "bajado.pmt");
    // The reader must give back the tab unchanged, so the written file holds the name on one line.
    EXPECT_EQ(TParque_ModeloTeorico::Create_LeerDeTexto(lector)->nombre, "Parque\tSur");
}

// A factor that is there is taken as it stands, 0 included.
TEST_F(DescargaParque, UnFactorPresenteSeTomaComoEsta) {
    struct TFactor {
        // Spliced into the UPDATE as it stands.
        const char* texto;  // as the statement writes it
        double valor;
    };
    // Two factors, 0 and 0.97. A present 0 must be taken as 0, not treated as missing like a NULL.
    for (const auto& [factor, valor] : {TFactor{"0", 0.0}, TFactor{"0.97", 0.97}}) {
        // Each pass clears every model, so each download creates a new one.
        Ejecutar("DELETE FROM modelo_teorico_etha_molinos");
        Ejecutar("DELETE FROM modelo_teorico");
        Ejecutar(std::string("UPDATE centrales SET factor_kolm_scada = ") + factor);
        auto central = FilaCentral();
        const auto p = TParque_ModeloTeorico::Create_DesdeBD(con_, *central);
        EXPECT_EQ(p->factor_kolm_scada, valor) << factor;
        // Each pass leaves one model row and a factor row for each of the three turbines.
        EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico", -1), 1) << factor;
        EXPECT_EQ(con_.sqlquery_int("SELECT count(*) FROM modelo_teorico_etha_molinos", -1), 3) << factor;
    }
}

}  // namespace
