#pragma once
// The one text reader and the one text writer of every file of the program,
// and the whole-or-nothing replacement of the files the program writes.
//
// The reader holds the whole file in memory and walks it; it accepts LF,
// CRLF and lone CR line ends (a CRLF is one line end), drops a UTF-8
// byte-order mark at the start and keeps every other byte as it is. It knows
// its file name and the line it stands in, and every failure names both.
// Writers write bytes as given and end lines with LF; reals go out in the
// default real form.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TLectorTexto {
public:
    // EInOutError "No se puede abrir el archivo: " + ruta.
    static TLectorTexto Abrir(const std::string& ruta);
    static TLectorTexto DesdeTexto(std::string contenido, std::string nombre);

    TLectorTexto(TLectorTexto&&) noexcept = default;
    TLectorTexto& operator=(TLectorTexto&&) noexcept = default;
    TLectorTexto(const TLectorTexto&) = delete;
    TLectorTexto& operator=(const TLectorTexto&) = delete;

    const std::string& Nombre() const { return nombre_; }
    // 1-based number of the line the next read starts in.
    int Linea() const { return linea_; }
    // Nothing left to read.
    bool Eof() const { return posicion_ >= contenido_.size(); }
    // At a line end or at the end of the file.
    bool Eoln() const;

    // Skips blanks, tabs and line ends, then reads one token (up to the next
    // blank, tab or line end) as a real in the default form, or as a decimal
    // integer. A missing or malformed number raises EInOutError. The rest of
    // the line stays unread.
    double LeerReal();
    int LeerEntero();
    // The same, then the rest of the line and its end are skipped.
    double LeerRealLinea();
    int LeerEnteroLinea();
    // Skips the rest of the current line and its end (nothing at end of file).
    void SaltarLinea();
    // The rest of the current line without its end; at end of file raises
    // EInOutError "Lectura más allá del fin del archivo".
    std::string LeerLinea();
    // Like LeerLinea, but a read past the end yields "" and counts as a line.
    std::string LeerLineaTolerante();
    // The next byte (0..255), '\n' once for any line end, -1 at end of file.
    int LeerCaracter();

    // EInOutError(mensaje, Nombre(), Linea()).
    [[noreturn]] void Fallar(const std::string& mensaje) const;

private:
    TLectorTexto(std::string contenido, std::string nombre);

    // Length of the line end at the current position: 0, 1 or 2 (CRLF).
    std::size_t LargoFinDeLinea() const;
    void SaltarFinDeLinea();
    void SaltarBlancosYFinesDeLinea();
    // The token at the current position; fails at end of file.
    std::string_view LeerToken();
    std::string_view RestoDeLinea();

    std::string nombre_;
    std::string contenido_;
    std::size_t posicion_ = 0;
    int linea_ = 1;
};

// The whole-or-nothing replacement of one file. Its new bytes go into a
// temporary file made beside it, with the permissions of the file it replaces
// (the usual ones for a new file); Confirmar forces them to disk and renames
// the temporary over the file, so that a reader, a crash or a second writer
// finds the old file or the new one, never a piece of either. A name that is
// a symbolic link is followed to the end of its chain (a relative link is
// relative to its own folder): the temporary goes beside that target, which
// is replaced, and the link stays a link. Destroyed without a successful
// Confirmar, the temporary is removed and the file stays as it was.
class TReemplazoDeArchivo {
public:
    // EInOutError "No se puede crear el archivo: " + ruta and the cause.
    explicit TReemplazoDeArchivo(const std::string& ruta);
    ~TReemplazoDeArchivo();
    TReemplazoDeArchivo(TReemplazoDeArchivo&& otro) noexcept;
    TReemplazoDeArchivo& operator=(TReemplazoDeArchivo&& otro) noexcept;
    TReemplazoDeArchivo(const TReemplazoDeArchivo&) = delete;
    TReemplazoDeArchivo& operator=(const TReemplazoDeArchivo&) = delete;

    // The file replaced: the name given, or the target of its links.
    const std::string& Destino() const { return destino_; }
    // Where the new bytes are written, by name, and closed before Confirmar.
    const std::string& Temporal() const { return temporal_; }
    // Puts the temporary in the file's place, checked: EInOutError "Error
    // escribiendo el archivo: " or "No se puede reemplazar el archivo: " +
    // the name given and the cause. With `conservarAnterior`, a replaced file
    // whose bytes differ from the new ones is kept as Destino() + ".anterior"
    // (one generation: an older copy is replaced) and the console says so;
    // an identical rewrite keeps no copy.
    void Confirmar(bool conservarAnterior = false);

private:
    void Abandonar() noexcept;

    std::string nombre_;
    std::string destino_;
    std::string temporal_;  // empty once renamed or removed
};

class TEscritorTexto {
public:
    // A new file, or one that replaces the file of that name whole or not at
    // all: the text goes into a temporary beside it (TReemplazoDeArchivo),
    // renamed into place by Cerrar once its last byte is written and checked.
    // A writer destroyed without a successful Cerrar leaves the file of that
    // name as it was. A name that is a device (/dev/null) is written in place.
    // EInOutError "No se puede crear el archivo: " + ruta and the cause.
    static TEscritorTexto Crear(const std::string& ruta);
    // Appends in place, creating the file when it is missing; same error.
    static TEscritorTexto Agregar(const std::string& ruta);
    // Writes into a string, read back with Contenido().
    static TEscritorTexto EnMemoria();

    TEscritorTexto(TEscritorTexto&&) noexcept = default;
    TEscritorTexto& operator=(TEscritorTexto&&) noexcept = default;
    TEscritorTexto(const TEscritorTexto&) = delete;
    TEscritorTexto& operator=(const TEscritorTexto&) = delete;
    // Without a successful Cerrar: closes without raising, and a created file
    // is abandoned (an appended one keeps what was written).
    ~TEscritorTexto() = default;

    const std::string& Nombre() const { return ruta_; }
    // Every write raises EInOutError "Error escribiendo el archivo: " + ruta
    // and the cause when the bytes cannot be written (or the writer is closed).
    void Escribir(std::string_view texto);
    void EscribirLinea(std::string_view texto = {});
    void EscribirReal(double x);
    void EscribirRealLinea(double x);
    void EscribirEnteroLinea(long long k);
    // The memory writer's text (empty for a file writer).
    const std::string& Contenido() const { return contenido_; }
    // Flushes and closes, checked, then puts a created file in its place:
    // EInOutError "Error escribiendo el archivo: " + ruta and the cause, or
    // TReemplazoDeArchivo::Confirmar's. Closing again does nothing.
    void Cerrar();

private:
    struct CierreSilencioso {
        void operator()(std::FILE* archivo) const { std::fclose(archivo); }
    };
    using ArchivoAbierto = std::unique_ptr<std::FILE, CierreSilencioso>;

    TEscritorTexto(std::string ruta, ArchivoAbierto archivo, bool enMemoria);
    static TEscritorTexto AbrirEnSuLugar(const std::string& ruta, const char* modo);
    [[noreturn]] void FallarEscritura(const std::string& causa) const;

    friend void GuardarArchivoAtomico(const std::string& ruta,
                                      const std::function<void(TEscritorTexto&)>& escribir);

    std::string ruta_;
    std::optional<TReemplazoDeArchivo> reemplazo_;  // a created file's, until Cerrar
    bool conservarAnterior_ = false;
    // Inside GuardarArchivoAtomico's callback a Cerrar only ends the writes:
    // the save puts the file in place once the callback has returned.
    bool cierreDelGuardado_ = false;
    bool escrituraTerminada_ = false;
    ArchivoAbierto archivo_;
    bool enMemoria_ = false;
    int errorDeEscritura_ = 0;  // the cause of the first write that failed
    std::string contenido_;
};

// A model file written whole or not at all: TEscritorTexto::Crear(ruta),
// `escribir`, Cerrar, keeping the replaced version as `.anterior` (see
// TReemplazoDeArchivo::Confirmar). Any failure, the callback's included, goes
// on with the temporary removed and the old file untouched. The writer handed
// to `escribir` is named `ruta`, so its errors name the file being saved.
void GuardarArchivoAtomico(const std::string& ruta, const std::function<void(TEscritorTexto&)>& escribir);

// `bytes` as the whole file `ruta`, whole or not at all (TEscritorTexto::Crear).
void GuardarBytesEnArchivo(const std::string& ruta, std::string_view bytes);

// The cause of a failed system call in the program's own words, as it
// follows a file's name in a message: " (el disco está lleno)"; empty for 0.
std::string CausaDelError(int numeroError);
