// The C libraries of the data file, the workbooks and the passwords
// (SQLite, libzip, libxlsxwriter, libsodium) are loaded the first time one
// of their functions is called, not when the program starts: the login
// window has no use for them, and loading them (libzip brings OpenSSL's
// libcrypto with it) was a good part of the start's time.
//
// So the program is not linked to them. Each of their functions that it
// calls is defined here under its own name, with the parameters of the
// library's own declaration (one that differed would be another, C++,
// function, and the program would not link), and passes the call on to the
// library's function, looked up the first time. A function the program
// starts to call gets its line here; the link names it otherwise.

#include <QtGlobal>

#include <cstring>
#include <dlfcn.h>
#include <sodium.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

// The library `archivo` (its soname), loaded once. Without it the program
// cannot go on: it is part of the installation.
void *cargar(const char *archivo)
{
    // RTLD_NOW resolves every symbol of the library and its dependencies at load time, so a
    // missing dependency ends the program here rather than at some later call. RTLD_LOCAL keeps
    // its symbols out of the global scope, so they are reached only through dlsym on this handle.
    void *biblioteca = dlopen(archivo, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca)
        qFatal("No se pudo cargar la biblioteca %s: %s", archivo, dlerror());
    return biblioteca;
}

// Each soname is held in its own namespace-scope array so its address can serve as a template
// argument. That makes biblioteca<kSqlite> and biblioteca<kZip> distinct instantiations, each with
// its own handle.
constexpr char kSqlite[] = TULMERA_SO_SQLITE;
constexpr char kZip[] = TULMERA_SO_ZIP;
constexpr char kXlsx[] = TULMERA_SO_XLSXWRITER;
constexpr char kSodium[] = TULMERA_SO_SODIUM;

// The library `archivo`, loaded by the first call.
template <const char *archivo>
void *biblioteca()
{
    // A function-local static is initialized once, on the first call, and C++ makes concurrent
    // first calls wait for that single initialization. The handle is never closed, so the library
    // stays loaded until the program ends.
    static void *const b = cargar(archivo);
    return b;
}

// The function `nombre` of `biblioteca`, as a pointer of type F.
template <typename F>
F funcion(void *biblioteca, const char *nombre)
{
    // dlsym on a handle from dlopen searches that library and the libraries it depends on, not the
    // program. It therefore finds the library's function, not the definition of the same name in
    // this file.
    void *simbolo = dlsym(biblioteca, nombre);
    // A name the installed library lacks is as fatal as a library that cannot be loaded.
    if (!simbolo)
        qFatal("La biblioteca no tiene la función %s: %s", nombre, dlerror());
    F f;
    // ISO C++ has no plain cast from an object pointer to a function pointer. Copying the bits
    // works where both have the same size, which the static_assert checks at compile time.
    static_assert(sizeof f == sizeof simbolo);
    std::memcpy(&f, &simbolo, sizeof f);
    return f;
}

} // namespace

// The library's own `nombre`, looked up by the first call.
#define DE(biblioteca, nombre)                                                     \
    ([] {                                                                          \
        static const auto f = funcion<decltype(&::nombre)>(biblioteca(), #nombre); \
        return f;                                                                  \
    }())

// Each wrapper expands DE into its own lambda, so its static pointer is looked up once per
// function. The first call of any function of a library also loads that library, and later calls
// cost only a check of the initialized static plus an indirect call.
// decltype(&::sqlite3_bind_blob64) takes the type from the header's declaration, so the pointer
// has the library's exact type.
int sqlite3_bind_blob64(sqlite3_stmt *a0, int a1, const void *a2, sqlite3_uint64 a3, void (*a4)(void *))
{
    return DE(biblioteca<kSqlite>, sqlite3_bind_blob64)(a0, a1, a2, a3, a4);
}
int sqlite3_bind_double(sqlite3_stmt *a0, int a1, double a2)
{
    return DE(biblioteca<kSqlite>, sqlite3_bind_double)(a0, a1, a2);
}
int sqlite3_bind_int64(sqlite3_stmt *a0, int a1, sqlite3_int64 a2)
{
    return DE(biblioteca<kSqlite>, sqlite3_bind_int64)(a0, a1, a2);
}
// The arguments a0, a1 and so on are passed on in the declaration's order, with nothing checked or
// converted here.
int sqlite3_bind_null(sqlite3_stmt *a0, int a1) { return DE(biblioteca<kSqlite>, sqlite3_bind_null)(a0, a1); }
int sqlite3_bind_parameter_count(sqlite3_stmt *a0) { return DE(biblioteca<kSqlite>, sqlite3_bind_parameter_count)(a0); }
int sqlite3_bind_text64(sqlite3_stmt *a0, int a1, const char *a2, sqlite3_uint64 a3, void (*a4)(void *), unsigned char a5)
{
    return DE(biblioteca<kSqlite>, sqlite3_bind_text64)(a0, a1, a2, a3, a4, a5);
}
int sqlite3_busy_timeout(sqlite3 *a0, int a1) { return DE(biblioteca<kSqlite>, sqlite3_busy_timeout)(a0, a1); }
sqlite3_int64 sqlite3_changes64(sqlite3 *a0) { return DE(biblioteca<kSqlite>, sqlite3_changes64)(a0); }
int sqlite3_clear_bindings(sqlite3_stmt *a0) { return DE(biblioteca<kSqlite>, sqlite3_clear_bindings)(a0); }
int sqlite3_close_v2(sqlite3 *a0) { return DE(biblioteca<kSqlite>, sqlite3_close_v2)(a0); }
const void *sqlite3_column_blob(sqlite3_stmt *a0, int a1)
{
    return DE(biblioteca<kSqlite>, sqlite3_column_blob)(a0, a1);
}
int sqlite3_column_bytes(sqlite3_stmt *a0, int a1) { return DE(biblioteca<kSqlite>, sqlite3_column_bytes)(a0, a1); }
int sqlite3_column_count(sqlite3_stmt *a0) { return DE(biblioteca<kSqlite>, sqlite3_column_count)(a0); }
double sqlite3_column_double(sqlite3_stmt *a0, int a1)
{
    return DE(biblioteca<kSqlite>, sqlite3_column_double)(a0, a1);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt *a0, int a1)
{
    return DE(biblioteca<kSqlite>, sqlite3_column_int64)(a0, a1);
}
const char *sqlite3_column_name(sqlite3_stmt *a0, int a1)
{
    return DE(biblioteca<kSqlite>, sqlite3_column_name)(a0, a1);
}
const unsigned char *sqlite3_column_text(sqlite3_stmt *a0, int a1)
{
    return DE(biblioteca<kSqlite>, sqlite3_column_text)(a0, a1);
}
int sqlite3_column_type(sqlite3_stmt *a0, int a1) { return DE(biblioteca<kSqlite>, sqlite3_column_type)(a0, a1); }
const char *sqlite3_errmsg(sqlite3 *a0) { return DE(biblioteca<kSqlite>, sqlite3_errmsg)(a0); }
// Like any wrapper, calling only this one still loads the whole SQLite library.
const char *sqlite3_errstr(int a0) { return DE(biblioteca<kSqlite>, sqlite3_errstr)(a0); }
int sqlite3_exec(sqlite3 *a0, const char *a1, int (*a2)(void *, int, char **, char **), void *a3, char **a4)
{
    return DE(biblioteca<kSqlite>, sqlite3_exec)(a0, a1, a2, a3, a4);
}
int sqlite3_extended_errcode(sqlite3 *a0) { return DE(biblioteca<kSqlite>, sqlite3_extended_errcode)(a0); }
int sqlite3_extended_result_codes(sqlite3 *a0, int a1)
{
    return DE(biblioteca<kSqlite>, sqlite3_extended_result_codes)(a0, a1);
}
int sqlite3_finalize(sqlite3_stmt *a0) { return DE(biblioteca<kSqlite>, sqlite3_finalize)(a0); }
// Void functions make the call without return. Memory that SQLite hands out goes back to the same
// loaded library through this call.
void sqlite3_free(void *a0) { DE(biblioteca<kSqlite>, sqlite3_free)(a0); }
int sqlite3_get_autocommit(sqlite3 *a0) { return DE(biblioteca<kSqlite>, sqlite3_get_autocommit)(a0); }
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3 *a0) { return DE(biblioteca<kSqlite>, sqlite3_last_insert_rowid)(a0); }
int sqlite3_open_v2(const char *a0, sqlite3 **a1, int a2, const char *a3)
{
    return DE(biblioteca<kSqlite>, sqlite3_open_v2)(a0, a1, a2, a3);
}
int sqlite3_prepare_v3(sqlite3 *a0, const char *a1, int a2, unsigned int a3, sqlite3_stmt **a4, const char **a5)
{
    return DE(biblioteca<kSqlite>, sqlite3_prepare_v3)(a0, a1, a2, a3, a4, a5);
}
int sqlite3_reset(sqlite3_stmt *a0) { return DE(biblioteca<kSqlite>, sqlite3_reset)(a0); }
int sqlite3_step(sqlite3_stmt *a0) { return DE(biblioteca<kSqlite>, sqlite3_step)(a0); }

// The libzip wrappers share one handle, biblioteca<kZip>. Loading it also loads the libraries it
// depends on, which RTLD_NOW resolves at that moment.
int zip_close(zip_t *a0) { return DE(biblioteca<kZip>, zip_close)(a0); }
void zip_discard(zip_t *a0) { DE(biblioteca<kZip>, zip_discard)(a0); }
void zip_error_fini(zip_error_t *a0) { DE(biblioteca<kZip>, zip_error_fini)(a0); }
void zip_error_init(zip_error_t *a0) { DE(biblioteca<kZip>, zip_error_init)(a0); }
int zip_fclose(zip_file_t *a0) { return DE(biblioteca<kZip>, zip_fclose)(a0); }
zip_int64_t zip_file_add(zip_t *a0, const char *a1, zip_source_t *a2, zip_flags_t a3)
{
    return DE(biblioteca<kZip>, zip_file_add)(a0, a1, a2, a3);
}
zip_file_t *zip_fopen_index(zip_t *a0, zip_uint64_t a1, zip_flags_t a2)
{
    return DE(biblioteca<kZip>, zip_fopen_index)(a0, a1, a2);
}
zip_int64_t zip_fread(zip_file_t *a0, void *a1, zip_uint64_t a2) { return DE(biblioteca<kZip>, zip_fread)(a0, a1, a2); }
zip_int64_t zip_name_locate(zip_t *a0, const char *a1, zip_flags_t a2)
{
    return DE(biblioteca<kZip>, zip_name_locate)(a0, a1, a2);
}
zip_t *zip_open_from_source(zip_source_t *a0, int a1, zip_error_t *a2)
{
    return DE(biblioteca<kZip>, zip_open_from_source)(a0, a1, a2);
}
zip_source_t *zip_source_buffer(zip_t *a0, const void *a1, zip_uint64_t a2, int a3)
{
    return DE(biblioteca<kZip>, zip_source_buffer)(a0, a1, a2, a3);
}
zip_source_t *zip_source_buffer_create(const void *a0, zip_uint64_t a1, int a2, zip_error_t *a3)
{
    return DE(biblioteca<kZip>, zip_source_buffer_create)(a0, a1, a2, a3);
}
int zip_source_close(zip_source_t *a0) { return DE(biblioteca<kZip>, zip_source_close)(a0); }
void zip_source_free(zip_source_t *a0) { DE(biblioteca<kZip>, zip_source_free)(a0); }
void zip_source_keep(zip_source_t *a0) { DE(biblioteca<kZip>, zip_source_keep)(a0); }
int zip_source_open(zip_source_t *a0) { return DE(biblioteca<kZip>, zip_source_open)(a0); }
zip_int64_t zip_source_read(zip_source_t *a0, void *a1, zip_uint64_t a2)
{
    return DE(biblioteca<kZip>, zip_source_read)(a0, a1, a2);
}
int zip_source_stat(zip_source_t *a0, zip_stat_t *a1) { return DE(biblioteca<kZip>, zip_source_stat)(a0, a1); }
int zip_stat_index(zip_t *a0, zip_uint64_t a1, zip_flags_t a2, zip_stat_t *a3)
{
    return DE(biblioteca<kZip>, zip_stat_index)(a0, a1, a2, a3);
}
void zip_stat_init(zip_stat_t *a0) { DE(biblioteca<kZip>, zip_stat_init)(a0); }

// Apart from lxw_strerror, workbook_new is the only libxlsxwriter function here that needs no
// workbook, worksheet or format from the library. Whichever of these runs first loads the library.
lxw_workbook *workbook_new(const char *a0) { return DE(biblioteca<kXlsx>, workbook_new)(a0); }
lxw_format *workbook_add_format(lxw_workbook *a0) { return DE(biblioteca<kXlsx>, workbook_add_format)(a0); }
lxw_worksheet *workbook_add_worksheet(lxw_workbook *a0, const char *a1)
{
    return DE(biblioteca<kXlsx>, workbook_add_worksheet)(a0, a1);
}
lxw_error workbook_close(lxw_workbook *a0) { return DE(biblioteca<kXlsx>, workbook_close)(a0); }
void worksheet_activate(lxw_worksheet *a0) { DE(biblioteca<kXlsx>, worksheet_activate)(a0); }
// lxw_row_t and lxw_col_t must be spelled as the header's own types. A different integer type
// would declare another C++ function instead of defining this one.
lxw_error worksheet_merge_range(lxw_worksheet *a0, lxw_row_t a1, lxw_col_t a2, lxw_row_t a3, lxw_col_t a4,
                                const char *a5, lxw_format *a6)
{
    return DE(biblioteca<kXlsx>, worksheet_merge_range)(a0, a1, a2, a3, a4, a5, a6);
}
lxw_error worksheet_set_column(lxw_worksheet *a0, lxw_col_t a1, lxw_col_t a2, double a3, lxw_format *a4)
{
    return DE(biblioteca<kXlsx>, worksheet_set_column)(a0, a1, a2, a3, a4);
}
lxw_error worksheet_write_boolean(lxw_worksheet *a0, lxw_row_t a1, lxw_col_t a2, int a3, lxw_format *a4)
{
    return DE(biblioteca<kXlsx>, worksheet_write_boolean)(a0, a1, a2, a3, a4);
}
lxw_error worksheet_write_number(lxw_worksheet *a0, lxw_row_t a1, lxw_col_t a2, double a3, lxw_format *a4)
{
    return DE(biblioteca<kXlsx>, worksheet_write_number)(a0, a1, a2, a3, a4);
}
lxw_error worksheet_write_string(lxw_worksheet *a0, lxw_row_t a1, lxw_col_t a2, const char *a3, lxw_format *a4)
{
    return DE(biblioteca<kXlsx>, worksheet_write_string)(a0, a1, a2, a3, a4);
}
// uint8_t matches the header's parameter type for these setters; a wider type would declare a
// different function.
void format_set_align(lxw_format *a0, uint8_t a1) { DE(biblioteca<kXlsx>, format_set_align)(a0, a1); }
void format_set_bg_color(lxw_format *a0, lxw_color_t a1) { DE(biblioteca<kXlsx>, format_set_bg_color)(a0, a1); }
void format_set_bold(lxw_format *a0) { DE(biblioteca<kXlsx>, format_set_bold)(a0); }
void format_set_font_color(lxw_format *a0, lxw_color_t a1) { DE(biblioteca<kXlsx>, format_set_font_color)(a0, a1); }
void format_set_pattern(lxw_format *a0, uint8_t a1) { DE(biblioteca<kXlsx>, format_set_pattern)(a0, a1); }
char *lxw_strerror(lxw_error a0) { return DE(biblioteca<kXlsx>, lxw_strerror)(a0); }

// libsodium goes through the same lazy load as the other libraries, so it is loaded by the first
// of these calls rather than at start.
int sodium_init() { return DE(biblioteca<kSodium>, sodium_init)(); }
// Top-level const on a parameter, as in const void *const, is not part of a function's type, so
// this definition has the same type as the header's declaration.
int sodium_memcmp(const void *const a0, const void *const a1, size_t a2)
{
    return DE(biblioteca<kSodium>, sodium_memcmp)(a0, a1, a2);
}
int crypto_generichash(unsigned char *a0, size_t a1, const unsigned char *a2, unsigned long long a3,
                       const unsigned char *a4, size_t a5)
{
    return DE(biblioteca<kSodium>, crypto_generichash)(a0, a1, a2, a3, a4, a5);
}
// An array parameter such as char a0[crypto_pwhash_STRBYTES] is adjusted to char *, so this has
// the same function type as the header's declaration. The bound shows the size of the output
// buffer.
int crypto_pwhash_str_alg(char a0[crypto_pwhash_STRBYTES], const char *const a1, unsigned long long a2,
                          unsigned long long a3, size_t a4, int a5)
{
    return DE(biblioteca<kSodium>, crypto_pwhash_str_alg)(a0, a1, a2, a3, a4, a5);
}
// Result codes come straight from libsodium; nothing here maps or checks them.
int crypto_pwhash_str_verify(const char a0[crypto_pwhash_STRBYTES], const char *const a1, unsigned long long a2)
{
    return DE(biblioteca<kSodium>, crypto_pwhash_str_verify)(a0, a1, a2);
}
