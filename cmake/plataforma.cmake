# Run by the build before the program compiles (cmake -P, with CARPETA and
# SELLO set): every .cpp and .h under CARPETA includes a header that only
# some systems have (POSIX's <unistd.h>, <fcntl.h>, <sys/...>, <pwd.h>,
# <csignal> for its Unix signals, <fontconfig/...>; Windows' <windows.h>,
# <io.h>), calls a POSIX function (::write, write(fd, ...), sigaction(...),
# ::getpid, ...) or a fontconfig function, or names a signal only Unix has
# (SIGHUP, ...), only inside an #if, #ifdef or #ifndef group that tests a
# Q_OS_ macro (Q_OS_UNIX, Q_OS_LINUX, Q_OS_WIN, ...), in any of its branches
# (#elif, #else) or in a group nested in one. A Q_OS_ name in a comment of
# the directive tests nothing. Qt's headers declare most of these functions
# on Unix whether or not the file includes the system's header, so the call
# itself is looked for, by its global name and plain (no ".", "->" or
# "Clase::" before it): a device of the program's own that calls its own
# read() or write() names it (this->write(...)). close() and signal() are
# refused only by their global names (::close(...)), since a widget closes
# itself with close(). The scan follows the preprocessor's groups line by
# line; it does not read block comments or strings.
set(cabecera "^[ \t]*#[ \t]*include[ \t]*[<\"](unistd\\.h|fcntl\\.h|sys/[^>\"]*|pwd\\.h|grp\\.h|dirent\\.h|dlfcn\\.h|pthread\\.h|poll\\.h|termios\\.h|spawn\\.h|csignal|signal\\.h|fontconfig/[^>\"]*|windows\\.h|io\\.h)[>\"]")
set(posix "open|read|write|pipe2?|fsync|fdatasync|flock|fcntl|unlink|dup2?|fork|kill|getuid|getpwuid|getpid|gethostname|isatty|umask|sigaction|sigemptyset|sigaddset|sigprocmask")
set(llamada "(^|[^A-Za-z0-9_])(::(${posix}|close|signal)[ \t]*\\(|Fc[A-Z][A-Za-z]*[ \t]*\\(|SIG(HUP|PIPE|CHLD|QUIT|USR1|USR2|ALRM)([^A-Za-z0-9_]|$))")
set(llana "(^|[^A-Za-z0-9_.>:~])(${posix})[ \t]*\\(")
set(apertura "^[ \t]*#[ \t]*(if|ifdef|ifndef)([^A-Za-z0-9_]|$)")
set(rama "^[ \t]*#[ \t]*(elif|elifdef|elifndef)([^A-Za-z0-9_]|$)")
set(cierre "^[ \t]*#[ \t]*endif")
set(sistema "(^|[^A-Za-z0-9_])Q_OS_[A-Z0-9_]+")

file(GLOB_RECURSE fuentes "${CARPETA}/*.cpp" "${CARPETA}/*.h")
set(faltas "")
foreach(fuente IN LISTS fuentes)
  file(READ "${fuente}" texto)
  # One list entry per line: what CMake would read as a list's separator or
  # bracket inside a line is made harmless first.
  string(REPLACE "\r" "" texto "${texto}")
  string(REPLACE "\\" "/" texto "${texto}")
  string(REPLACE ";" "," texto "${texto}")
  string(REPLACE "[" "(" texto "${texto}")
  string(REPLACE "]" ")" texto "${texto}")
  string(REPLACE "\n" ";" lineas "${texto}")
  # For each open group, 1 when it or a group around it tests the system.
  set(grupos "")
  set(dentro 0)
  set(numero 0)
  foreach(linea IN LISTS lineas)
    math(EXPR numero "${numero} + 1")
    # What a directive tests, without its comments.
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " prueba "${linea}")
    string(REGEX REPLACE "(//|/\\*).*" "" prueba "${prueba}")
    if(linea MATCHES "${apertura}")
      if(prueba MATCHES "${sistema}")
        set(dentro 1)
      endif()
      list(APPEND grupos ${dentro})
    elseif(linea MATCHES "${rama}")
      if(prueba MATCHES "${sistema}" AND grupos)
        list(POP_BACK grupos)
        set(dentro 1)
        list(APPEND grupos 1)
      endif()
    elseif(linea MATCHES "${cierre}")
      if(grupos)
        list(POP_BACK grupos)
      endif()
      set(dentro 0)
      if(grupos)
        list(GET grupos -1 dentro)
      endif()
    elseif(NOT dentro)
      string(REGEX REPLACE "//.*" "" codigo "${linea}")
      if(codigo MATCHES "${cabecera}" OR codigo MATCHES "${llamada}" OR codigo MATCHES "${llana}")
        string(STRIP "${linea}" linea)
        string(APPEND faltas "\n  ${fuente}:${numero}: ${linea}")
      endif()
    endif()
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "A header or call of one system only stands outside a Q_OS_ test (#ifdef Q_OS_UNIX ... #endif):${faltas}")
endif()
file(TOUCH "${SELLO}")
