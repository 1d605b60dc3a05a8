// The creation statements of the 32 tables, in their order of creation,
// and the indexes every open adds. The columns added at open are not here:
// the column check appends them.

#include "esquema.h"

// Returns a reference to one function-local static list, built on the first call and kept until
// the program ends, so every caller gets the same object and nothing is copied. The statements
// lack IF NOT EXISTS, so they suit only a file that lacks these tables: running one against a file
// that already has its table makes SQLite fail with "table already exists". Some foreign keys
// point forward: grupo (9) names rubrica (11), and registro_diario (15) names horario_periodo
// (20). SQLite accepts a foreign key to a table not yet created and checks it only when rows are
// written, so this order still creates cleanly.
const QStringList &Esquema::sentenciasCreacion()
{
    // Each raw string R"(...)" keeps its line breaks and indentation inside the SQL text, which
    // SQLite ignores as whitespace. DECIMAL(5,2) gives the column numeric affinity in SQLite but
    // does not cap the digits stored. AUTOINCREMENT keeps an id from being handed out again after
    // its row is deleted. The UNIQUE clauses fix one row per key: one enrolment per group and
    // student, one daily record per enrolment, date and block, and one config row per group or
    // active period per teacher. A second insert with the same key fails as "UNIQUE constraint
    // failed", extended code 2067, which ErrorSqlite reports.
    static const QStringList sentencias = {
        // 1. estudiante
        QStringLiteral(R"(CREATE TABLE estudiante (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre VARCHAR(250) NOT NULL,
  apellido1 VARCHAR(250) NOT NULL,
  apellido2 VARCHAR(250),
  email VARCHAR(100),
  telefono VARCHAR(100),
  activo INTEGER DEFAULT 1
))"),
        // 2. docente
        QStringLiteral(R"(CREATE TABLE docente (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cedula VARCHAR(45) UNIQUE NOT NULL,
  nombre VARCHAR(250) NOT NULL,
  apellido1 VARCHAR(250) NOT NULL,
  apellido2 VARCHAR(250),
  email VARCHAR(100),
  telefono VARCHAR(100),
  password VARCHAR(100) NOT NULL,
  activo INTEGER DEFAULT 1
))"),
        // 3. centro_educativo
        QStringLiteral(R"(CREATE TABLE centro_educativo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre VARCHAR(250) NOT NULL,
  direccion TEXT,
  telefono VARCHAR(100),
  email VARCHAR(100),
  activo INTEGER DEFAULT 1
))"),
        // 4. materia
        QStringLiteral(R"(CREATE TABLE materia (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre VARCHAR(250) NOT NULL,
  codigo VARCHAR(20),
  activo INTEGER DEFAULT 1
))"),
        // 5. nivel
        QStringLiteral(R"(CREATE TABLE nivel (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre VARCHAR(150) NOT NULL,
  orden INTEGER,
  activo INTEGER DEFAULT 1
))"),
        // 6. seccion
        QStringLiteral(R"(CREATE TABLE seccion (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nivel_id INTEGER NOT NULL,
  nombre VARCHAR(150) NOT NULL,
  activo INTEGER DEFAULT 1
))"),
        // 7. periodo_lectivo
        QStringLiteral(R"(CREATE TABLE periodo_lectivo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre VARCHAR(100) NOT NULL,
  anno INTEGER NOT NULL UNIQUE,
  fecha_inicio DATE NOT NULL,
  fecha_fin DATE NOT NULL,
  activo INTEGER DEFAULT 1
))"),
        // 8. periodo
        QStringLiteral(R"(CREATE TABLE periodo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  periodo_lectivo_id INTEGER NOT NULL,
  nombre TEXT NOT NULL,
  numero INTEGER NOT NULL,
  fecha_inicio DATE NOT NULL,
  fecha_fin DATE NOT NULL,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (periodo_lectivo_id) REFERENCES periodo_lectivo(id)
))"),
        // 9. grupo
        QStringLiteral(R"(CREATE TABLE grupo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  periodo_lectivo_id INTEGER NOT NULL,
  docente_id INTEGER NOT NULL,
  centro_educativo_id INTEGER NOT NULL,
  rubrica_id INTEGER,
  materia_id INTEGER NOT NULL,
  seccion_id INTEGER NOT NULL,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (periodo_lectivo_id) REFERENCES periodo_lectivo(id),
  FOREIGN KEY (docente_id) REFERENCES docente(id),
  FOREIGN KEY (centro_educativo_id) REFERENCES centro_educativo(id),
  FOREIGN KEY (rubrica_id) REFERENCES rubrica(id),
  FOREIGN KEY (materia_id) REFERENCES materia(id),
  FOREIGN KEY (seccion_id) REFERENCES seccion(id)
))"),
        // 10. grupo_estudiante
        QStringLiteral(R"(CREATE TABLE grupo_estudiante (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  estudiante_id INTEGER NOT NULL,
  UNIQUE(grupo_id, estudiante_id),
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (estudiante_id) REFERENCES estudiante(id)
))"),
        // 11. rubrica
        QStringLiteral(R"(CREATE TABLE rubrica (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre VARCHAR(250) NOT NULL,
  activo INTEGER DEFAULT 1
))"),
        // 12. rubro
        QStringLiteral(R"(CREATE TABLE rubro (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  rubrica_id INTEGER NOT NULL,
  valor DECIMAL(5,2) NOT NULL,
  activo INTEGER DEFAULT 1,
  observaciones TEXT,
  FOREIGN KEY (rubrica_id) REFERENCES rubrica(id)
))"),
        // 13. evaluacion
        QStringLiteral(R"(CREATE TABLE evaluacion (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_estudiante_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  rubro_id INTEGER NOT NULL,
  nota DECIMAL(5,2) NOT NULL,
  observacion TEXT,
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id),
  FOREIGN KEY (rubro_id) REFERENCES rubro(id)
))"),
        // 14. observacion
        QStringLiteral(R"(CREATE TABLE observacion (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  evaluacion_id INTEGER NOT NULL,
  nota DECIMAL(5,2),
  observacion TEXT,
  FOREIGN KEY (evaluacion_id) REFERENCES evaluacion(id)
))"),
        // 15. registro_diario
        QStringLiteral(R"(CREATE TABLE registro_diario (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_estudiante_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  horario_bloque_id INTEGER NOT NULL,
  fecha DATE NOT NULL,
  asistio INTEGER DEFAULT 0,
  tardia INTEGER DEFAULT 0,
  tardia_justificada INTEGER DEFAULT 0,
  ausente INTEGER DEFAULT 0,
  ausencia_justificada INTEGER DEFAULT 0,
  trajo_tarea INTEGER DEFAULT 0,
  participo INTEGER DEFAULT 0,
  observaciones TEXT,
  justificacion TEXT,
  UNIQUE(grupo_estudiante_id, fecha, horario_bloque_id),
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id),
  FOREIGN KEY (horario_bloque_id) REFERENCES horario_periodo(id)
))"),
        // 16. rubro_registro_config
        QStringLiteral(R"(CREATE TABLE rubro_registro_config (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  rubro_asistencia_id INTEGER,
  rubro_tarea_id INTEGER,
  rubro_participacion_id INTEGER,
  UNIQUE(grupo_id),
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (rubro_asistencia_id) REFERENCES rubro(id),
  FOREIGN KEY (rubro_tarea_id) REFERENCES rubro(id),
  FOREIGN KEY (rubro_participacion_id) REFERENCES rubro(id)
))"),
        // 17. periodo_activo_docente
        QStringLiteral(R"(CREATE TABLE periodo_activo_docente (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  docente_id INTEGER NOT NULL,
  periodo_lectivo_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  UNIQUE(docente_id),
  FOREIGN KEY (docente_id) REFERENCES docente(id),
  FOREIGN KEY (periodo_lectivo_id) REFERENCES periodo_lectivo(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 18. indicador
        QStringLiteral(R"(CREATE TABLE indicador (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  rubro_id INTEGER,
  tema_id INTEGER,
  nombre VARCHAR(250) NOT NULL,
  puntaje_maximo INTEGER NOT NULL,
  fecha_inicio DATE NOT NULL,
  fecha_fin DATE NOT NULL,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id),
  FOREIGN KEY (rubro_id) REFERENCES rubro(id),
  FOREIGN KEY (tema_id) REFERENCES tema_evaluacion(id)
))"),
        // 19. tema_evaluacion
        QStringLiteral(R"(CREATE TABLE tema_evaluacion (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  rubro_id INTEGER,
  nombre VARCHAR(250) NOT NULL,
  descripcion TEXT,
  puntaje_total INTEGER NOT NULL,
  fecha_inicio DATE NOT NULL,
  fecha_fin DATE NOT NULL,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id),
  FOREIGN KEY (rubro_id) REFERENCES rubro(id)
))"),
        // 20. horario_periodo
        QStringLiteral(R"(CREATE TABLE horario_periodo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  dia_semana INTEGER NOT NULL,
  hora_inicio TEXT NOT NULL,
  duracion_lecciones REAL NOT NULL,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id)
))"),
        // 21. calificacion_indicador
        QStringLiteral(R"(CREATE TABLE calificacion_indicador (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  indicador_id INTEGER NOT NULL,
  estudiante_id INTEGER NOT NULL,
  nota INTEGER NOT NULL,
  fecha_evaluacion DATE NOT NULL,
  observaciones TEXT,
  FOREIGN KEY (indicador_id) REFERENCES indicador(id),
  FOREIGN KEY (estudiante_id) REFERENCES estudiante(id)
))"),
        // 22. examen_grupo
        QStringLiteral(R"(CREATE TABLE examen_grupo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  rubro_base_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  nombre TEXT NOT NULL,
  porcentaje REAL NOT NULL,
  puntos REAL NOT NULL DEFAULT 100,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (rubro_base_id) REFERENCES rubro(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 23. evaluacion_examen
        QStringLiteral(R"(CREATE TABLE evaluacion_examen (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  examen_grupo_id INTEGER NOT NULL,
  grupo_estudiante_id INTEGER NOT NULL,
  nota REAL,
  UNIQUE(examen_grupo_id, grupo_estudiante_id),
  FOREIGN KEY (examen_grupo_id) REFERENCES examen_grupo(id),
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id)
))"),
        // 24. tarea_grupo
        QStringLiteral(R"(CREATE TABLE tarea_grupo (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  rubro_base_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  nombre TEXT NOT NULL,
  porcentaje REAL NOT NULL,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (rubro_base_id) REFERENCES rubro(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 25. evaluacion_tarea
        QStringLiteral(R"(CREATE TABLE evaluacion_tarea (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  tarea_grupo_id INTEGER NOT NULL,
  grupo_estudiante_id INTEGER NOT NULL,
  nota REAL,
  UNIQUE(tarea_grupo_id, grupo_estudiante_id),
  FOREIGN KEY (tarea_grupo_id) REFERENCES tarea_grupo(id),
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id)
))"),
        // 26. proyecto_fase
        QStringLiteral(R"(CREATE TABLE proyecto_fase (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  rubro_base_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  nombre TEXT NOT NULL,
  fecha_entrega TEXT,
  orden INTEGER NOT NULL DEFAULT 1,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (rubro_base_id) REFERENCES rubro(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 27. evaluacion_proyecto
        QStringLiteral(R"(CREATE TABLE evaluacion_proyecto (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  proyecto_fase_id INTEGER NOT NULL,
  grupo_estudiante_id INTEGER NOT NULL,
  nota REAL,
  UNIQUE(proyecto_fase_id, grupo_estudiante_id),
  FOREIGN KEY (proyecto_fase_id) REFERENCES proyecto_fase(id),
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id)
))"),
        // 28. portafolio_evidencia
        QStringLiteral(R"(CREATE TABLE portafolio_evidencia (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  titulo TEXT NOT NULL,
  descripcion TEXT,
  fecha TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 29. portafolio_evidencia_detalle
        QStringLiteral(R"(CREATE TABLE portafolio_evidencia_detalle (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  evidencia_id INTEGER NOT NULL,
  grupo_estudiante_id INTEGER NOT NULL,
  anotacion TEXT,
  UNIQUE(evidencia_id, grupo_estudiante_id),
  FOREIGN KEY (evidencia_id) REFERENCES portafolio_evidencia(id),
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id)
))"),
        // 30. bitacora_docente
        QStringLiteral(R"(CREATE TABLE bitacora_docente (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  docente_id INTEGER NOT NULL,
  fecha TEXT NOT NULL,
  descripcion TEXT NOT NULL,
  estudiante_id INTEGER,
  grupo_id INTEGER,
  periodo_id INTEGER,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  FOREIGN KEY (docente_id) REFERENCES docente(id),
  FOREIGN KEY (estudiante_id) REFERENCES estudiante(id),
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 31. portafolio_entrega
        QStringLiteral(R"(CREATE TABLE portafolio_entrega (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  grupo_id INTEGER NOT NULL,
  rubro_base_id INTEGER NOT NULL,
  periodo_id INTEGER NOT NULL,
  nombre TEXT NOT NULL,
  fecha_entrega TEXT,
  orden INTEGER NOT NULL DEFAULT 1,
  activo INTEGER DEFAULT 1,
  FOREIGN KEY (grupo_id) REFERENCES grupo(id),
  FOREIGN KEY (rubro_base_id) REFERENCES rubro(id),
  FOREIGN KEY (periodo_id) REFERENCES periodo(id)
))"),
        // 32. evaluacion_portafolio
        QStringLiteral(R"(CREATE TABLE evaluacion_portafolio (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  portafolio_entrega_id INTEGER NOT NULL,
  grupo_estudiante_id INTEGER NOT NULL,
  nota REAL,
  UNIQUE(portafolio_entrega_id, grupo_estudiante_id),
  FOREIGN KEY (portafolio_entrega_id) REFERENCES portafolio_entrega(id),
  FOREIGN KEY (grupo_estudiante_id) REFERENCES grupo_estudiante(id)
))"),
    };
    // The list holds the 32 statements in the order the numbered markers give. A new table goes at
    // the end, and its foreign keys may name tables anywhere in the list. The reference stays
    // valid for the program's life because the list is static.
    return sentencias;
}

// Every statement here uses IF NOT EXISTS, so running the whole list at each open is harmless: an
// index already present makes its statement do nothing. That check is by name only. If an index's
// columns change but its name does not, a file that already holds the old index keeps it
// unchanged, so a changed index needs a new name. Each index names a table from
// sentenciasCreacion, so these must run after the tables exist. An index on a table that is not
// yet there makes the statement fail.
const QStringList &Esquema::sentenciasIndices()
{
    // A composite index serves lookups on any leading run of its columns. For example, (grupo_id,
    // rubro_base_id, periodo_id) answers a search by grupo_id alone or by grupo_id and
    // rubro_base_id, but not one by periodo_id alone. The UNIQUE clauses in the table statements
    // already give SQLite an index on those column sets. That is why the score tables
    // (evaluacion_examen, evaluacion_tarea and the like) get no index of their own here. It is
    // also why registro_diario is served by its (grupo_estudiante_id, fecha, horario_bloque_id)
    // key without an extra one.
    static const QStringList sentencias = {
        // A part's grade of an enrolment and period: every recomputation
        // reads and writes it, and a group's grades are read by enrolment.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_evaluacion_matricula"
                       " ON evaluacion (grupo_estudiante_id, periodo_id, rubro_id)"),
        // The scores of an indicator and student, the latest by date.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_calificacion_indicador_indicador"
                       " ON calificacion_indicador (indicador_id, estudiante_id, fecha_evaluacion)"),
        // A group's indicators and topics of a period, a topic's indicators.
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_indicador_grupo ON indicador (grupo_id, periodo_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_indicador_tema ON indicador (tema_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tema_evaluacion_grupo ON tema_evaluacion (grupo_id, periodo_id)"),
        // A group's instruments of a part and period (their scores are
        // found through the UNIQUE index of instrument and enrolment).
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_examen_grupo_grupo"
                       " ON examen_grupo (grupo_id, rubro_base_id, periodo_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_tarea_grupo_grupo"
                       " ON tarea_grupo (grupo_id, rubro_base_id, periodo_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_proyecto_fase_grupo"
                       " ON proyecto_fase (grupo_id, rubro_base_id, periodo_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_portafolio_entrega_grupo"
                       " ON portafolio_entrega (grupo_id, rubro_base_id, periodo_id)"),
    };
    // Built once like the creation list, this list is shared by every open, and callers read it
    // through the const reference without copying.
    return sentencias;
}
