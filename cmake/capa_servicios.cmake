# Run by the build before the services compile (cmake -P, with CARPETA and
# SELLO set): the services' include path already hides the widgets, the
# screens and Qt Gui; this also stops the two ways around it, a path that
# climbs out of src/servicios ("../widgets/tema.h", "servicios/../widgets/
# tema.h") and a Qt Gui, Widgets or Print Support header named by its
# module or by any path through the module's folder (<QtGui/QColor>,
# <qt6/QtWidgets/QWidget>, <QtGui>,
# </usr/include/x86_64-linux-gnu/qt6/QtGui/qcolor.h>).
set(prohibido "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?(\\.\\./|Qt(Gui|Widgets|PrintSupport)[/>\"])")
file(GLOB_RECURSE fuentes "${CARPETA}/*.cpp" "${CARPETA}/*.h")
set(faltas "")
foreach(fuente IN LISTS fuentes)
  file(STRINGS "${fuente}" lineas REGEX "${prohibido}")
  foreach(linea IN LISTS lineas)
    string(APPEND faltas "\n  ${fuente}: ${linea}")
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "The services (src/servicios) include only Qt Core and their own headers:${faltas}")
endif()
file(TOUCH "${SELLO}")
