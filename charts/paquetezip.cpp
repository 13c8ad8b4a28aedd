/*
 * Reads a zip package whole into memory as a list of named parts, and writes such a list back as a
 * new package. Reading looks backward from the end of the file for the end record, takes the part
 * count and the central directory's offset from it, and walks the directory one record at a time.
 * Each record leads to its local header and data, which are copied or inflated and checked against
 * the recorded CRC. Writing deflates each part and appends its local header and data to the
 * package while it builds the central directory in a second buffer, then appends that directory
 * and an end record pointing to it. Sizes and offsets are 32-bit and a package holds at most 65535
 * parts.
 */
#include "charts/paquetezip.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>

#include "numerics/archivotexto.h"
#include "numerics/errores.h"

namespace {

// Signatures and fixed header lengths of the zip format: the local header (30 bytes), the central
// directory record (46) and the end record (22); method 0 is a stored part and 8 a deflated one.
constexpr uint32_t FirmaLocal = 0x04034b50;
constexpr uint32_t FirmaCentral = 0x02014b50;
constexpr uint32_t FirmaFinal = 0x06054b50;
constexpr std::size_t LargoCabeceraLocal = 30;
constexpr std::size_t LargoCabeceraCentral = 46;
constexpr std::size_t LargoFinal = 22;
constexpr uint16_t MetodoGuardado = 0;
constexpr uint16_t MetodoComprimido = 8;
// Written as the version needed in every local and central header, and as the made-by version.
constexpr uint16_t VersionNecesaria = 20;

// Every failure, in reading or in writing, becomes an EInOutError whose message names the package
// and the cause.
[[noreturn]] void Fallar(const std::string& ruta, const std::string& causa) {
    throw EInOutError("El paquete \"" + ruta + "\" " + causa);
}

// Little-endian fields of a zip.
uint32_t Leer(std::string_view datos, std::size_t posicion, int bytes) {
    // Builds the value from the highest byte down, so the bytes 0x34 0x12 read with bytes = 2 give
    // 0x1234; the caller must keep posicion + bytes within datos.
    uint32_t valor = 0;
    for (int k = bytes - 1; k >= 0; --k)
        valor = (valor << 8) | static_cast<unsigned char>(datos[posicion + static_cast<std::size_t>(k)]);
    return valor;
}

// Appends the lowest byte first, the inverse of Leer; with bytes = 2 only the low 16 bits of valor
// are written.
void Agregar(std::string& salida, uint32_t valor, int bytes) {
    for (int k = 0; k < bytes; ++k) salida += static_cast<char>((valor >> (8 * k)) & 0xFF);
}

// CRC-32 of the whole buffer as zlib computes it, starting from 0; LeerParte checks it over the
// uncompressed bytes and EscribirPaqueteZip records it.
uint32_t Crc(std::string_view datos) {
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(datos.data()), static_cast<uInt>(datos.size())));
}

// Raw deflate data (no zlib header) inflated to `largo` bytes.
bool Inflar(std::string_view comprimidos, std::size_t largo, std::string& salida) {
    // The output is sized to the expected length in advance, so a single inflate call with
    // Z_FINISH has to end the stream; the negative window size makes zlib take raw deflate data
    // with no header or trailer.
    salida.assign(largo, '\0');
    z_stream flujo{};
    if (inflateInit2(&flujo, -MAX_WBITS) != Z_OK) return false;
    flujo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimidos.data()));
    flujo.avail_in = static_cast<uInt>(comprimidos.size());
    flujo.next_out = reinterpret_cast<Bytef*>(salida.data());
    flujo.avail_out = static_cast<uInt>(salida.size());
    const int resultado = inflate(&flujo, Z_FINISH);
    // Success needs both the end of the stream and exactly largo bytes out: a longer stream stops
    // with the buffer full short of its end, and a shorter one leaves total_out below largo.
    const bool completo = resultado == Z_STREAM_END && flujo.total_out == largo;
    inflateEnd(&flujo);
    return completo;
}

// Compresses into a buffer of deflateBound's size, which lets one Z_FINISH call finish the stream;
// any failure returns an empty string, and EscribirPaqueteZip treats that as a part it cannot
// write.
std::string Desinflar(std::string_view datos) {
    z_stream flujo{};
    if (deflateInit2(&flujo, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string salida(deflateBound(&flujo, static_cast<uLong>(datos.size())), '\0');
    flujo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.data()));
    flujo.avail_in = static_cast<uInt>(datos.size());
    flujo.next_out = reinterpret_cast<Bytef*>(salida.data());
    flujo.avail_out = static_cast<uInt>(salida.size());
    const int resultado = deflate(&flujo, Z_FINISH);
    salida.resize(flujo.total_out);
    deflateEnd(&flujo);
    return resultado == Z_STREAM_END ? salida : std::string();
}

// Looks backward from the last place an end record fits, over at most 65535 more bytes (the
// longest comment the record can declare), and returns the first signature found from the end; for
// a 100-byte file p runs from 78 down to 0.
std::size_t BuscarFinal(std::string_view paquete) {
    if (paquete.size() < LargoFinal) return std::string_view::npos;
    const std::size_t comentarioMaximo = std::numeric_limits<uint16_t>::max();
    const std::size_t desde = paquete.size() - LargoFinal;
    const std::size_t hasta = desde > comentarioMaximo ? desde - comentarioMaximo : 0;
    for (std::size_t p = desde + 1; p-- > hasta;)
        if (Leer(paquete, p, 4) == FirmaFinal) return p;
    return std::string_view::npos;
}

// One part whose central record starts at `central`; advances it past the record.
TPartePaquete LeerParte(std::string_view paquete, std::size_t& central, const std::string& ruta) {
    // Every field is read at its fixed offset in the central record; the method, sizes, CRC and
    // local offset are taken from here, not from the local header.
    if (central + LargoCabeceraCentral > paquete.size() || Leer(paquete, central, 4) != FirmaCentral)
        Fallar(ruta, "tiene un directorio dañado");
    const auto metodo = static_cast<uint16_t>(Leer(paquete, central + 10, 2));
    TPartePaquete parte;
    parte.horaDos = static_cast<uint16_t>(Leer(paquete, central + 12, 2));
    parte.fechaDos = static_cast<uint16_t>(Leer(paquete, central + 14, 2));
    const uint32_t crc = Leer(paquete, central + 16, 4);
    const std::size_t comprimido = Leer(paquete, central + 20, 4);
    const std::size_t largo = Leer(paquete, central + 24, 4);
    const std::size_t largoNombre = Leer(paquete, central + 28, 2);
    const std::size_t largoExtra = Leer(paquete, central + 30, 2);
    const std::size_t largoComentario = Leer(paquete, central + 32, 2);
    const std::size_t local = Leer(paquete, central + 42, 4);
    // The fixed part was checked above; this check covers the name, which is copied before the
    // cursor moves on.
    if (central + LargoCabeceraCentral + largoNombre > paquete.size()) Fallar(ruta, "tiene un directorio dañado");
    parte.nombre = std::string(paquete.substr(central + LargoCabeceraCentral, largoNombre));
    // The cursor moves past the name, extra field and comment, so the next call starts at the next
    // record.
    central += LargoCabeceraCentral + largoNombre + largoExtra + largoComentario;

    if (local + LargoCabeceraLocal > paquete.size() || Leer(paquete, local, 4) != FirmaLocal)
        Fallar(ruta, "tiene la parte \"" + parte.nombre + "\" dañada");
    // The local header's own name and extra lengths, at offsets 26 and 28, can differ from the
    // central record's, so the data's start is computed from them.
    const std::size_t datos = local + LargoCabeceraLocal + Leer(paquete, local + 26, 2) + Leer(paquete, local + 28, 2);
    // The size is compared against what is left after the data's start, which keeps a huge
    // compressed size from wrapping the sum.
    if (datos > paquete.size() || comprimido > paquete.size() - datos)
        Fallar(ruta, "tiene la parte \"" + parte.nombre + "\" cortada");
    const std::string_view bytes = paquete.substr(datos, comprimido);
    bool leida = false;
    if (metodo == MetodoGuardado) {
        parte.datos = std::string(bytes);
        // A stored part is read only when its compressed and uncompressed sizes match.
        leida = bytes.size() == largo;
    } else if (metodo == MetodoComprimido) {
        leida = Inflar(bytes, largo, parte.datos);
    } else {
        Fallar(ruta, "tiene la parte \"" + parte.nombre + "\" comprimida de una forma desconocida");
    }
    // Both a short read and a CRC mismatch are reported as a damaged part.
    if (!leida || Crc(parte.datos) != crc) Fallar(ruta, "tiene la parte \"" + parte.nombre + "\" dañada");
    return parte;
}

// The fields that the local and the central record of a part share.
void AgregarCamposComunes(std::string& salida, const TPartePaquete& parte, uint32_t crc, std::size_t comprimido) {
    Agregar(salida, VersionNecesaria, 2);
    Agregar(salida, 0, 2);  // flags
    Agregar(salida, MetodoComprimido, 2);
    Agregar(salida, parte.horaDos, 2);
    Agregar(salida, parte.fechaDos, 2);
    Agregar(salida, crc, 4);
    Agregar(salida, static_cast<uint32_t>(comprimido), 4);
    Agregar(salida, static_cast<uint32_t>(parte.datos.size()), 4);
    Agregar(salida, static_cast<uint32_t>(parte.nombre.size()), 2);
    Agregar(salida, 0, 2);  // extra field
}

}  // namespace

// Parts come back in directory order; offsets 10 and 16 of the end record give the total number of
// entries and the directory's start.
std::vector<TPartePaquete> LeerPaqueteZip(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo) Fallar(ruta, "no se puede abrir");
    const std::string paquete((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
    // Only bad() is tested, because reading up to the end of the file sets eofbit, as it should.
    if (archivo.bad()) Fallar(ruta, "no se puede leer");

    const std::size_t final = BuscarFinal(paquete);
    if (final == std::string_view::npos) Fallar(ruta, "no es un zip");
    const std::size_t cantidad = Leer(paquete, final + 10, 2);
    std::size_t central = Leer(paquete, final + 16, 4);
    std::vector<TPartePaquete> partes;
    partes.reserve(cantidad);
    for (std::size_t k = 0; k < cantidad; ++k) partes.push_back(LeerParte(paquete, central, ruta));
    return partes;
}

void EscribirPaqueteZip(const std::string& ruta, const std::vector<TPartePaquete>& partes) {
    constexpr std::size_t Maximo = std::numeric_limits<uint32_t>::max();
    if (partes.size() > std::numeric_limits<uint16_t>::max()) Fallar(ruta, "tiene demasiadas partes");
    std::string paquete, directorio;
    for (const TPartePaquete& parte : partes) {
        const std::string comprimido = Desinflar(parte.datos);
        // Each part's size and the package built so far must fit the 32-bit fields, since the
        // part's local offset is the package's size before its header.
        if (comprimido.empty() || parte.datos.size() > Maximo || paquete.size() > Maximo ||
            parte.nombre.size() > std::numeric_limits<uint16_t>::max())
            Fallar(ruta, "no admite la parte \"" + parte.nombre + "\"");
        const uint32_t crc = Crc(parte.datos);
        const auto local = static_cast<uint32_t>(paquete.size());

        Agregar(paquete, FirmaLocal, 4);
        AgregarCamposComunes(paquete, parte, crc, comprimido.size());
        paquete += parte.nombre;
        paquete += comprimido;

        Agregar(directorio, FirmaCentral, 4);
        // The made-by version opens the central record, ahead of the fields it shares with the
        // local header.
        Agregar(directorio, VersionNecesaria, 2);  // made by
        AgregarCamposComunes(directorio, parte, crc, comprimido.size());
        Agregar(directorio, 0, 2);  // comment
        Agregar(directorio, 0, 2);  // disk
        Agregar(directorio, 0, 2);  // internal attributes
        Agregar(directorio, 0, 4);  // external attributes
        Agregar(directorio, local, 4);
        directorio += parte.nombre;
    }
    if (paquete.size() > Maximo || directorio.size() > Maximo) Fallar(ruta, "es demasiado grande");
    const auto inicioDirectorio = static_cast<uint32_t>(paquete.size());
    paquete += directorio;
    Agregar(paquete, FirmaFinal, 4);
    Agregar(paquete, 0, 2);  // this disk
    Agregar(paquete, 0, 2);  // the directory's disk
    // The entries on this disk and the total are the same count, because the package is a single
    // disk.
    Agregar(paquete, static_cast<uint32_t>(partes.size()), 2);
    Agregar(paquete, static_cast<uint32_t>(partes.size()), 2);
    Agregar(paquete, static_cast<uint32_t>(directorio.size()), 4);
    Agregar(paquete, inicioDirectorio, 4);
    Agregar(paquete, 0, 2);  // comment

    // Nothing reaches the disk until the whole package is built, so a size failure above leaves
    // any existing file as it was.
    GuardarBytesEnArchivo(ruta, paquete);
}
