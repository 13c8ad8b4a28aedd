/*
 * Reads text files whole into memory and parses them with a cursor that counts lines, and writes
 * files through a temporary beside the real target that is forced to disk and renamed over it, so
 * the target holds the old file or the new one, never part of either. TLectorTexto's parsing
 * methods share one position and line counter, and every parse failure names the file and line.
 * TEscritorTexto::Crear pairs the stream with a TReemplazoDeArchivo that owns the temporary;
 * Cerrar flushes and closes the stream and only then calls Confirmar, while destroying a writer
 * that was never closed abandons the temporary. Devices, pipes and appends are written in place
 * instead.
 */
#include "numerics/archivotexto.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "numerics/consola.h"
#include "numerics/errores.h"
#include "numerics/textoreal.h"

namespace {

const char* const kMensajeFinDeArchivo = "Lectura más allá del fin del archivo";

// Only space and tab; line ends are handled apart so that the line count stays right.
bool EsBlanco(char c) { return c == ' ' || c == '\t'; }

bool EsFinDeLinea(char c) { return c == '\n' || c == '\r'; }

struct CerrarLectura {
    void operator()(std::FILE* archivo) const { std::fclose(archivo); }
};

std::string LeerArchivoEntero(const std::string& ruta) {
    // The unique_ptr closes the file on every path, thrown errors included.
    std::unique_ptr<std::FILE, CerrarLectura> archivo(std::fopen(ruta.c_str(), "rb"));
    if (!archivo) throw EInOutError("No se puede abrir el archivo: " + ruta);
    std::string contenido;
    std::error_code sinError;
    // The size is only a hint for reserve; on error the read goes ahead without it.
    const auto tamano = std::filesystem::file_size(ruta, sinError);
    if (!sinError) contenido.reserve(tamano);
    char bloque[1 << 16];
    std::size_t leidos;
    while ((leidos = std::fread(bloque, 1, sizeof bloque, archivo.get())) > 0) contenido.append(bloque, leidos);
    // A folder opens but cannot be read.
    if (std::ferror(archivo.get())) throw EInOutError("No se puede abrir el archivo: " + ruta);
    return contenido;
}

// Permissions for a saved file: those of the file it replaces, or the
// process's usual ones for a new file (a temporary file is created private).
mode_t PermisosParaGuardar(const std::string& ruta) {
    struct stat estado;
    // & 07777 keeps the permission bits, setuid, setgid and sticky included, and drops the
    // file-type bits.
    if (::stat(ruta.c_str(), &estado) == 0) return estado.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and restored at once; umask 022
    // gives 0644.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

bool EsArchivoComun(const std::string& ruta) {
    struct stat estado;
    return ::stat(ruta.c_str(), &estado) == 0 && S_ISREG(estado.st_mode);
}

bool EsCarpeta(const std::string& ruta) {
    struct stat estado;
    return ::stat(ruta.c_str(), &estado) == 0 && S_ISDIR(estado.st_mode);
}

// A name that exists and is neither a file nor a folder: a device such as
// /dev/null, or a pipe. Such a name cannot be replaced; it is written in place.
bool EsDispositivo(const std::string& ruta) {
    struct stat estado;
    return ::stat(ruta.c_str(), &estado) == 0 && !S_ISREG(estado.st_mode) && !S_ISDIR(estado.st_mode);
}

// As the kernel allows (MAXSYMLINKS).
constexpr int MaximoEnlacesSeguidos = 40;

// The file a name stands for: the name itself, or the end of the chain of
// symbolic links it starts, a relative link read from its own folder.
// Returns false when the chain is too long (or loops).
bool SeguirEnlaces(const std::string& ruta, std::string& destino) {
    namespace fs = std::filesystem;
    destino = ruta;
    // Checks the name, then follows one link per pass: a chain of up to 40 links ends on a
    // non-link and returns true, while a longer chain or a loop runs out of passes.
    for (int saltos = 0; saltos <= MaximoEnlacesSeguidos; ++saltos) {
        std::error_code error;
        // A name that does not exist, or whose status cannot be read, is not a link and ends the
        // walk there.
        if (!fs::is_symlink(fs::symlink_status(destino, error))) return true;
        const fs::path enlazado = fs::read_symlink(destino, error);
        if (error) return true;  // the failure to come names the cause
        // A relative target is read from the folder holding the link, not from the working folder.
        const fs::path siguiente = enlazado.is_absolute() ? enlazado : fs::path(destino).parent_path() / enlazado;
        // Its folder as the system resolves it, links and ".." included, so
        // that the names of the temporary and of the kept copy are plain.
        fs::path carpeta = fs::weakly_canonical(siguiente.parent_path(), error);
        // When the folder cannot be resolved, the unresolved path is used as it stands.
        if (error) carpeta = siguiente.parent_path();
        destino = (carpeta / siguiente.filename()).string();
    }
    return false;
}

// Forces a closed file's bytes to disk; 0, or the cause of the failure (a
// write that the disk refused when the system wrote it out is reported here).
int ForzarADisco(const std::string& ruta) {
    // The stream is already closed, so the file is opened again by name only to fsync it.
    const int descriptor = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    // An fsync error takes precedence over a close error.
    int numeroError = ::fsync(descriptor) == 0 ? 0 : errno;
    if (::close(descriptor) != 0 && numeroError == 0) numeroError = errno;
    return numeroError;
}

// Before `nuevo` replaces `ruta`: when `ruta` holds a file whose bytes differ,
// that file is kept as `ruta` + ".anterior", replacing an older copy. Returns
// the copy's name, empty when nothing had to be kept.
std::string ConservarVersionAnterior(const std::string& ruta, const std::string& nuevo) {
    // Nothing is kept when ruta is missing or not a regular file, or when both files match byte
    // for byte; both are read whole to compare.
    if (!EsArchivoComun(ruta) || LeerArchivoEntero(ruta) == LeerArchivoEntero(nuevo)) return {};
    const std::string copia = ruta + ".anterior";
    const auto fallar = [&copia](int numeroError) {
        throw EInOutError("No se puede conservar la versión anterior en: " + copia + CausaDelError(numeroError));
    };
    // An older copy is removed first, since link and copy_file both fail on an existing name; its
    // absence (ENOENT) is fine.
    if (::unlink(copia.c_str()) != 0 && errno != ENOENT) fallar(errno);
    // A second name for the old file keeps its bytes and permissions as they
    // are on disk; a copy where the file system has no such names.
    if (::link(ruta.c_str(), copia.c_str()) != 0) {
        std::error_code error;
        std::filesystem::copy_file(ruta, copia, error);
        if (error) fallar(error.value());
    }
    return copia;
}

}  // namespace

// ---- TLectorTexto ----

TLectorTexto::TLectorTexto(std::string contenido, std::string nombre)
    : nombre_(std::move(nombre)), contenido_(std::move(contenido)) {
    // A leading three-byte marker is skipped, so the first token and line start after it.
    if (contenido_.starts_with("\xEF\xBB\xBF")) posicion_ = 3;
}

TLectorTexto TLectorTexto::Abrir(const std::string& ruta) { return TLectorTexto(LeerArchivoEntero(ruta), ruta); }

TLectorTexto TLectorTexto::DesdeTexto(std::string contenido, std::string nombre) {
    return TLectorTexto(std::move(contenido), std::move(nombre));
}

// Also true at the end of the text, so a loop over one line stops there too.
bool TLectorTexto::Eoln() const { return Eof() || EsFinDeLinea(contenido_[posicion_]); }

std::size_t TLectorTexto::LargoFinDeLinea() const {
    if (Eof()) return 0;
    const char c = contenido_[posicion_];
    if (c == '\n') return 1;
    if (c != '\r') return 0;
    // CR followed by LF is one line end of two bytes; a lone CR or LF is one byte.
    const bool siguenLf = posicion_ + 1 < contenido_.size() && contenido_[posicion_ + 1] == '\n';
    return siguenLf ? 2 : 1;
}

void TLectorTexto::SaltarFinDeLinea() {
    const std::size_t largo = LargoFinDeLinea();
    if (largo == 0) return;
    posicion_ += largo;
    // Only here is linea_ advanced, so every way of passing a line end keeps the count used in
    // error messages.
    ++linea_;
}

void TLectorTexto::SaltarBlancosYFinesDeLinea() {
    while (!Eof()) {
        const char c = contenido_[posicion_];
        if (EsBlanco(c))
            ++posicion_;
        else if (EsFinDeLinea(c))
            SaltarFinDeLinea();
        else
            break;
    }
}

// The view points into contenido_ and stays valid only while this reader lives; LeerReal and
// LeerEntero copy it into their error messages.
std::string_view TLectorTexto::LeerToken() {
    SaltarBlancosYFinesDeLinea();
    if (Eof()) Fallar(kMensajeFinDeArchivo);
    const std::size_t inicio = posicion_;
    while (!Eof() && !EsBlanco(contenido_[posicion_]) && !EsFinDeLinea(contenido_[posicion_])) ++posicion_;
    return std::string_view(contenido_).substr(inicio, posicion_ - inicio);
}

std::string_view TLectorTexto::RestoDeLinea() {
    const std::size_t inicio = posicion_;
    // npos, when no line end follows, is cut to the text's size; the line end itself is left for
    // SaltarFinDeLinea.
    posicion_ = std::min(contenido_.find_first_of("\r\n", inicio), contenido_.size());
    return std::string_view(contenido_).substr(inicio, posicion_ - inicio);
}

double TLectorTexto::LeerReal() {
    const std::string_view token = LeerToken();
    double x = 0;
    if (!TextoDefectoAReal(token, x)) Fallar("Valor real no válido: \"" + std::string(token) + "\"");
    return x;
}

int TLectorTexto::LeerEntero() {
    const std::string_view token = LeerToken();
    int k = 0;
    if (!TextoDecimalAEntero(token, k)) Fallar("Valor entero no válido: \"" + std::string(token) + "\"");
    return k;
}

double TLectorTexto::LeerRealLinea() {
    const double x = LeerReal();
    // Whatever follows the value on its line is skipped unread.
    SaltarLinea();
    return x;
}

int TLectorTexto::LeerEnteroLinea() {
    const int k = LeerEntero();
    SaltarLinea();
    return k;
}

void TLectorTexto::SaltarLinea() {
    RestoDeLinea();
    SaltarFinDeLinea();
}

std::string TLectorTexto::LeerLinea() {
    // Fails only at the very end of the text; an empty line before it reads as an empty string.
    if (Eof()) Fallar(kMensajeFinDeArchivo);
    std::string linea(RestoDeLinea());
    SaltarFinDeLinea();
    return linea;
}

std::string TLectorTexto::LeerLineaTolerante() {
    if (!Eof()) return LeerLinea();
    // At the end of text a line is still counted, so the line number advances as if an empty line
    // had been read.
    ++linea_;
    return {};
}

int TLectorTexto::LeerCaracter() {
    if (Eof()) return -1;
    if (LargoFinDeLinea() > 0) {
        SaltarFinDeLinea();
        // Every line end, CR, LF or CR LF, comes back as a single '\n'.
        return '\n';
    }
    // Cast through unsigned char so bytes of 128 and above come back non-negative and only the end
    // of text gives -1.
    return static_cast<unsigned char>(contenido_[posicion_++]);
}

void TLectorTexto::Fallar(const std::string& mensaje) const { throw EInOutError(mensaje, nombre_, linea_); }

// ---- TReemplazoDeArchivo ----

TReemplazoDeArchivo::TReemplazoDeArchivo(const std::string& ruta) : nombre_(ruta) {
    const auto fallar = [&ruta](int numeroError) {
        throw EInOutError("No se puede crear el archivo: " + ruta + CausaDelError(numeroError));
    };
    // Links are followed so that the file they end at is replaced and the link itself stays.
    if (!SeguirEnlaces(ruta, destino_)) fallar(ELOOP);
    if (EsCarpeta(destino_)) fallar(EISDIR);
    const mode_t permisos = PermisosParaGuardar(destino_);
    // The temporary sits beside the final target, on the same file system, which rename needs;
    // mkostemp replaces the six X's with a unique suffix and creates the file with owner-only
    // permissions.
    std::string temporal = destino_ + ".tmpXXXXXX";
    const int descriptor = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (descriptor < 0) fallar(errno);
    // Stored before fchmod so that a failure from here on can remove the temporary through
    // Abandonar.
    temporal_ = std::move(temporal);
    // The stream is opened later by name; this descriptor only sets the permissions.
    int numeroError = ::fchmod(descriptor, permisos) == 0 ? 0 : errno;
    if (::close(descriptor) != 0 && numeroError == 0) numeroError = errno;
    if (numeroError != 0) {
        Abandonar();
        fallar(numeroError);
    }
}

// An instance destroyed without Confirmar removes its temporary; after Confirmar there is nothing
// left to remove.
TReemplazoDeArchivo::~TReemplazoDeArchivo() { Abandonar(); }

// The moved-from object is left with an empty temporal_, so its destructor removes nothing.
TReemplazoDeArchivo::TReemplazoDeArchivo(TReemplazoDeArchivo&& otro) noexcept
    : nombre_(std::move(otro.nombre_)),
      destino_(std::move(otro.destino_)),
      temporal_(std::exchange(otro.temporal_, {})) {}

TReemplazoDeArchivo& TReemplazoDeArchivo::operator=(TReemplazoDeArchivo&& otro) noexcept {
    if (this != &otro) {
        // The temporary this object held is removed before it takes the other's.
        Abandonar();
        nombre_ = std::move(otro.nombre_);
        destino_ = std::move(otro.destino_);
        temporal_ = std::exchange(otro.temporal_, {});
    }
    return *this;
}

void TReemplazoDeArchivo::Abandonar() noexcept {
    // temporal_ is emptied before the unlink, so a second call does nothing; unlink errors are
    // ignored.
    if (!temporal_.empty()) ::unlink(std::exchange(temporal_, {}).c_str());
}

void TReemplazoDeArchivo::Confirmar(bool conservarAnterior) {
    // Confirmar works once: after success temporal_ is empty.
    if (temporal_.empty()) throw EInOutError("No se puede reemplazar el archivo: " + nombre_ + " (ya se reemplazó)");
    // On disk before the rename, so that a crash leaves the old file or the new one.
    int numeroError = ForzarADisco(temporal_);
    if (numeroError != 0) {
        Abandonar();
        throw EInOutError("Error escribiendo el archivo: " + nombre_ + CausaDelError(numeroError));
    }
    std::string copiaAnterior;
    try {
        // The previous version is kept only when asked, after the new bytes are on disk and before
        // the rename.
        if (conservarAnterior) copiaAnterior = ConservarVersionAnterior(destino_, temporal_);
    } catch (...) {
        Abandonar();
        throw;
    }
    // rename replaces destino_ in one step; on failure the temporary is removed and destino_ is
    // left untouched.
    if (::rename(temporal_.c_str(), destino_.c_str()) != 0) {
        numeroError = errno;
        Abandonar();
        throw EInOutError("No se puede reemplazar el archivo: " + nombre_ + CausaDelError(numeroError));
    }
    temporal_.clear();
    if (!copiaAnterior.empty()) EscribirLineaEnConsola("El archivo anterior se conserva en: " + copiaAnterior);
}

// ---- TEscritorTexto ----

TEscritorTexto::TEscritorTexto(std::string ruta, ArchivoAbierto archivo, bool enMemoria)
    : ruta_(std::move(ruta)), archivo_(std::move(archivo)), enMemoria_(enMemoria) {}

TEscritorTexto TEscritorTexto::AbrirEnSuLugar(const std::string& ruta, const char* modo) {
    ArchivoAbierto archivo(std::fopen(ruta.c_str(), modo));
    if (!archivo) throw EInOutError("No se puede crear el archivo: " + ruta + CausaDelError(errno));
    return TEscritorTexto(ruta, std::move(archivo), false);
}

TEscritorTexto TEscritorTexto::Crear(const std::string& ruta) {
    // Devices and pipes cannot be renamed over, so they are opened and written directly.
    if (EsDispositivo(ruta)) return AbrirEnSuLugar(ruta, "wb");
    TReemplazoDeArchivo reemplazo(ruta);
    // If this fopen fails, reemplazo's destructor removes the temporary as the exception leaves.
    ArchivoAbierto archivo(std::fopen(reemplazo.Temporal().c_str(), "wb"));
    if (!archivo) throw EInOutError("No se puede crear el archivo: " + ruta + CausaDelError(errno));
    TEscritorTexto escritor(ruta, std::move(archivo), false);
    // From here the writer owns the replacement, so destroying the writer without Cerrar discards
    // the temporary.
    escritor.reemplazo_.emplace(std::move(reemplazo));
    return escritor;
}

TEscritorTexto TEscritorTexto::Agregar(const std::string& ruta) { return AbrirEnSuLugar(ruta, "ab"); }

// Writes go to contenido_; no file is opened.
TEscritorTexto TEscritorTexto::EnMemoria() { return TEscritorTexto({}, nullptr, true); }

void TEscritorTexto::FallarEscritura(const std::string& causa) const {
    throw EInOutError("Error escribiendo el archivo: " + ruta_ + causa);
}

void TEscritorTexto::Escribir(std::string_view texto) {
    if (enMemoria_) {
        contenido_.append(texto);
        return;
    }
    // Writing after Cerrar, including the Cerrar called inside GuardarArchivoAtomico's callback,
    // fails.
    if (!archivo_ || escrituraTerminada_) FallarEscritura(" (el archivo ya se cerró)");
    if (texto.empty()) return;
    if (std::fwrite(texto.data(), 1, texto.size(), archivo_.get()) != texto.size()) {
        // The first errno is kept, so later messages report the original cause.
        if (errorDeEscritura_ == 0) errorDeEscritura_ = errno;
        FallarEscritura(CausaDelError(errorDeEscritura_));
    }
}

void TEscritorTexto::EscribirLinea(std::string_view texto) {
    Escribir(texto);
    Escribir("\n");
}

void TEscritorTexto::EscribirReal(double x) {
    char texto[AnchoRealDefecto];
    RealATextoDefectoEn(x, texto);
    // Writes exactly AnchoRealDefecto characters from the buffer.
    Escribir(std::string_view(texto, AnchoRealDefecto));
}

void TEscritorTexto::EscribirRealLinea(double x) {
    EscribirReal(x);
    Escribir("\n");
}

void TEscritorTexto::EscribirEnteroLinea(long long k) {
    // 24 characters hold any long long: at most 19 digits and a sign.
    char cifras[24];
    char* fin = std::to_chars(cifras, cifras + sizeof cifras, k).ptr;
    EscribirLinea(std::string_view(cifras, static_cast<std::size_t>(fin - cifras)));
}

void TEscritorTexto::Cerrar() {
    // No stream: already closed, or a writer in memory.
    if (!archivo_) return;
    // Inside GuardarArchivoAtomico's callback, Cerrar only stops further writes; the real close
    // waits until the callback returns.
    if (cierreDelGuardado_) {
        escrituraTerminada_ = true;
        return;
    }
    // A created file that fails from here on is abandoned with its writer.
    std::optional<TReemplazoDeArchivo> reemplazo = std::exchange(reemplazo_, std::nullopt);
    // The stream is released so that it is closed exactly once, here, even when a step fails.
    std::FILE* archivo = archivo_.release();
    int numeroError = 0;
    if (std::fflush(archivo) != 0) numeroError = errno;
    // fflush may succeed after an earlier fwrite failed; ferror catches that, reporting the kept
    // errno or EIO.
    if (numeroError == 0 && std::ferror(archivo)) numeroError = errorDeEscritura_ != 0 ? errorDeEscritura_ : EIO;
    if (std::fclose(archivo) != 0 && numeroError == 0) numeroError = errno;
    if (numeroError != 0) FallarEscritura(CausaDelError(numeroError));
    // Only a stream that closed without error is moved over the target; on a thrown error the
    // local reemplazo removes the temporary.
    if (reemplazo) reemplazo->Confirmar(conservarAnterior_);
}

// ---- Whole files ----

void GuardarArchivoAtomico(const std::string& ruta, const std::function<void(TEscritorTexto&)>& escribir) {
    TEscritorTexto escritor = TEscritorTexto::Crear(ruta);
    // The old file is kept as ruta.anterior when its bytes differ.
    escritor.conservarAnterior_ = true;
    escritor.cierreDelGuardado_ = true;
    // If escribir throws, the writer and its temporary are discarded and the file at ruta is left
    // as it was.
    escribir(escritor);
    escritor.cierreDelGuardado_ = false;
    escritor.Cerrar();
}

void GuardarBytesEnArchivo(const std::string& ruta, std::string_view bytes) {
    // No previous copy is kept on this path.
    TEscritorTexto escritor = TEscritorTexto::Crear(ruta);
    escritor.Escribir(bytes);
    escritor.Cerrar();
}

std::string CausaDelError(int numeroError) {
    const char* causa = nullptr;
    switch (numeroError) {
        // The result starts with a space and is wrapped in parentheses, ready to append to a
        // message; code 0 gives an empty string.
        case 0: return {};
        case ENOSPC: causa = "el disco está lleno"; break;
        case EDQUOT: causa = "se agotó la cuota de disco"; break;
        case EFBIG: causa = "el archivo supera el tamaño máximo permitido"; break;
        case EACCES:
        case EPERM: causa = "permiso denegado"; break;
        case ENOENT: causa = "la carpeta no existe"; break;
        case ENOTDIR: causa = "una parte de la ruta no es una carpeta"; break;
        case EISDIR: causa = "es una carpeta"; break;
        case EROFS: causa = "el disco es de solo lectura"; break;
        case EIO: causa = "error de entrada/salida del disco"; break;
        case ELOOP: causa = "demasiados enlaces simbólicos"; break;
        case ENAMETOOLONG: causa = "el nombre es demasiado largo"; break;
        case EMFILE:
        case ENFILE: causa = "demasiados archivos abiertos"; break;
        case EBUSY:
        case ETXTBSY: causa = "el archivo está en uso"; break;
        case EXDEV: causa = "el archivo está en otro disco"; break;
        // Codes without a text of their own give their number.
        default: return " (error del sistema " + std::to_string(numeroError) + ")";
    }
    return std::string(" (") + causa + ")";
}
