/*
 * Supplies the Spanish wording for the command-line help, batch runs, result files, the history
 * and comparisons. It fills one ResultsTexts, including the nested groups for result file errors
 * and for file operations, and returns it by value. Nothing here passes through utf8ToCp437,
 * unlike the Spanish engine texts, so accented letters stay in UTF-8 and the output has to accept
 * that. Placeholders are unnumbered and keep the English order, because the same code fills the
 * patterns of either edition.
 */
#include "editions/catalogues.h"

namespace galo {

ResultsTexts spanishResultsTexts() {
  ResultsTexts t;
  t.editionName = "edición en español";
  t.usage = {
      "Uso: galo_es [OPCIÓN]... [/OPCIÓN]...",
      "Un test de PC: pruebas gráficas y de CPU frente a ocho máquinas de referencia.",
      "",
      "Opciones clásicas (en mayúsculas o minúsculas):",
      "  /H, /?         este texto de ayuda en su forma clásica",
      "  /S:n           segundos de cada test (al menos 1, 6 si no se indica)",
      "  /T             modo texto: solo el test de CPU y su veredicto",
      "  /1 ... /8      compara con la máquina de referencia n (3 si no se indica)",
      "  /D             puntuación detallada: una pantalla de detalle tras cada test",
      "  /E             puntuaciones escaladas",
      "  /F:nombre      escribe el informe en el fichero NOMBRE.TXT",
      "",
      "Opciones de resultados:",
      "  --batch        ejecuta el test completo sin menú, gráfico ni esperas de",
      "                 tecla y escribe una tabla de resultados en la salida estándar",
      "  --cpu-only     con --batch: solo el test de CPU",
      "  --repeat=N     con --batch: N baterías seguidas, con la mediana, el mínimo,",
      "                 el máximo y la dispersión de cada test",
      "  --json=FICHERO escribe los resultados en JSON tras un --batch, un test",
      "                 completo o un test de CPU (también desde el menú)",
      "  --csv=FICHERO  lo mismo en CSV, una fila por test y repetición",
      "  --no-history   con --batch: no guarda esta ejecución en el historial",
      "  --keep         guarda también en el historial lo medido desde el menú",
      "  --history      lista las ejecuciones guardadas en el historial",
      "  --compare A B [C ...]",
      "                 compara ficheros de resultados (o last, last~1, ... del",
      "                 historial): la tasa de cada uno y su cociente con el primero",
      "  --threshold=P  con --compare: el menor cambio en tanto por ciento que se",
      "                 llama más rápido o más lento (por omisión 2)",
      "  --chart=FICHERO con --compare: dibuja la comparación como imagen PNG",
      "  --label=NOMBRE un nombre para esta ejecución, guardado en sus resultados",
      "                 y en el historial",
      "  -h, --help     este texto",
      "  -V, --version  la versión y la edición",
      "FICHERO puede ser - (la salida estándar, en lugar de la tabla) o un",
      "dispositivo o FIFO.",
      "",
      "El historial está en $XDG_DATA_HOME/galo/runs (~/.local/share/galo/runs).",
      "Estado de salida: 0 si todo fue bien, 1 si no se pudo escribir un fichero,",
      "2 ante una opción errónea o un fichero de resultados ilegible.",
  };
  t.unknownOption = "opción desconocida {} (vea --help)";
  t.missingValue = "la opción {} necesita un valor (vea --help)";
  t.unwantedValue = "la opción {} no lleva valor (vea --help)";
  // The range from 1 to 1000 is repeated from the English text as plain words, so a new limit has
  // to be written into both.
  t.badRepeat = "{}: indique un número entero de baterías entre 1 y 1000";
  t.repeatWithoutBatch = "--repeat solo funciona con --batch";
  t.cpuOnlyWithoutBatch = "--cpu-only solo funciona con --batch";
  t.compareNeedsTwo = "--compare necesita al menos dos ficheros de resultados";
  t.chartWithoutCompare = "--chart solo funciona con --compare";
  t.noHistoryWithoutBatch =
      "--no-history solo funciona con --batch (el menú no guarda nada sin --keep)";
  // Takes the two clashing options as they were typed or named; the sentence works for either
  // order.
  t.conflict = "{} no puede usarse con {} (vea --help)";
  t.sameFile = "--json y --csv nombran el mismo fichero {}: dé a cada uno el suyo";
  t.outputUnwritable = "no se puede escribir {} (indicado en {}): {}";
  t.verdictKeepsNothing =
      "/T escribe un veredicto y no guarda resultados: use --batch --cpu-only con {}";
  t.lostOutput = "no se puede escribir en la salida estándar";
  // Values in order: what interrupted the run, the finished batteries and the number asked for.
  // The early form below takes only the first of them, as no battery was finished.
  t.interrupted = "interrumpido por {} tras {} de {} baterías: se guardan las terminadas";
  t.interruptedEarly =
      "interrumpido por {} antes de terminar la primera batería: no se guarda nada";
  t.badThreshold = "{}: indique el umbral como un porcentaje entre 0 y 100";
  t.thresholdWithoutCompare = "--threshold solo funciona con --compare";
  t.detailedRefused = "/D espera una tecla tras cada test y no puede usarse con --batch";
  t.verdictRefused = "/T es una ejecución propia y no puede usarse con --batch";
  // The order of the seven values fixes the sentence: Spanish wording may change around them, but
  // moving a placeholder would put, say, the test number where the run number belongs.
  t.progress = "ejecución {} de {}, test {} de {}: {} {}, quedan unos {}";
  t.tableTest = "Test";
  t.tableMode = "Modo";
  t.tableRate = "Tasa/s";
  t.tableMedian = "Mediana/s";
  // "Mín/s" is five characters but six bytes, as is "Máx/s" below. Padding the column by byte
  // count would shift it by one against the plain ASCII headings.
  t.tableMinimum = "Mín/s";
  t.tableMaximum = "Máx/s";
  t.tableVariation = "CV";
  t.tableScore = "Puntos";
  // The percent sign is literal and only the name after it is filled in.
  t.tablePercent = "% de {}";
  t.noisyTests =
      "aviso: {} varían más de un 3 %: la máquina estaba ocupada o los tests son muy cortos: "
      "pruebe /S:n";
  t.disturbedTests =
      "aviso: perturbados (el programa estuvo detenido o tuvo poco tiempo de procesador): {}; "
      "sus tasas no miden la máquina";
  t.tableDisturbed = "Perturbado";
  t.disturbedCount = "{} de {}";
  t.historyNotKept = "aviso: esta ejecución no se guardó en el historial: {}";
  // Ten headings in the same column order as in English, because the rows below them are laid out
  // by position. The widths differ, so a column's width has to come from its content and not from
  // the English wording.
  t.historyHeading = {"Fecha", "Edición",      "Etiqueta", "Procesador",  "Compilación",
                      "/S:",   "Repeticiones", "CPU",      "Perturbados", "Fichero"};
  t.historySkipped = "aviso: se omite {}";
  t.historyEmpty = "Aún no hay ejecuciones guardadas en {}";
  t.noSuchRun = "{}: el historial no tiene esa ejecución";
  t.onlyOneRun = "{}: el historial tiene una sola ejecución, y una comparación necesita dos";
  t.compareRatio = "cociente";
  t.withinNoise = "dentro del ruido";
  t.faster = "más rápido";
  t.slower = "más lento";
  t.compareInterval = "intervalo 95 %";
  t.noVerdict = "sin veredicto posible";
  t.disturbedVerdict = "perturbado, sin veredicto";
  t.runsDiffer = "aviso: las ejecuciones difieren en {}: sus tasas pueden diferir solo por eso";
  t.conditionBuildType = "tipo de compilación";
  t.conditionFlags = "opciones del compilador";
  // The switch itself serves as the name of the condition, so it reads the same in both editions.
  t.conditionSeconds = "/S:";
  t.conditionBattery = "batería";
  t.conditionPresenter = "presentación";
  t.conditionProcessor = "procesador";
  // The Spanish explanation fills three lines where the English has two, so code that shows it
  // must not count on a fixed number. The threshold is its only value; the 95 %, the ratio of 1
  // and the 3 repetitions are plain words that must follow the calculation.
  t.compareMethod =
      "Más rápido o más lento: el intervalo del 95 % del cociente (bootstrap sobre las\n"
      "repeticiones) deja fuera el 1 y el cambio supera el {} %. Un veredicto necesita\n"
      "3 repeticiones por ejecución.";
  // Sets a name before a reason, as in "a.json: fichero vacío"; the reasons in the next group name
  // no file themselves.
  t.fileProblem = "{}: {}";
  t.textMode = "texto";
  t.pictureHint =
      "las pantallas gráficas se mostraron con símbolos aunque el nombre del terminal promete "
      "píxeles (no respondió a tiempo o respondió sin ellos); elija con GALO_PICTURE=sixel, "
      "kitty, iterm o symbols";

  // Bound to the group inside t, so these texts travel with the returned value.
  ResultFileTexts& bad = t.resultFile;
  bad.empty = "fichero vacío";
  bad.notJson = "no es JSON";
  bad.cutShort = "no es JSON, o está cortado (en el byte {})";
  bad.numberTooLarge = "contiene un número demasiado grande para leerlo";
  bad.notOurs = "no es un fichero de resultados de GALO";
  bad.versionNotSupported = "versión del formato de resultados no admitida";
  bad.missingField = "falta el campo {}";
  bad.notText = "el campo {} no es un texto";
  bad.notNumber = "el campo {} no es un número";
  // Zero is accepted; negative values, infinities and NaN are what this text turns down.
  bad.notFiniteNumber = "el campo {} no es un número finito de 0 o más";
  bad.notWholeInRange = "el campo {} no es un número entero dentro del rango";
  bad.notList = "el campo {} no es una lista";
  bad.notTextInList = "el campo {} contiene algo que no es un texto";
  bad.noRepetition = "el campo {} no contiene ninguna repetición";
  bad.noTest = "el campo {} no contiene ningún test";
  bad.notASlot = "el campo {} no es la posición de ningún test (1-9, 11-20)";
  // The first value is the field and the second the slot number that has already appeared.
  bad.repeatedSlot = "el campo {} repite la posición {}";
  // Here true and false are the JSON words and stay in English.
  bad.notTrueOrFalse = "el campo {} no es true ni false";

  // The kinds carry their article, which the verbs below leave to them.
  FileTexts& files = t.files;
  // The article depends on the noun: "el fichero" but "la imagen". If the patterns held it, one
  // sentence could not serve all three kinds. A new kind needs its article too, or cannotOpen
  // would read "no se puede abrir fichero".
  files.reportFile = "el fichero del informe";
  files.resultsFile = "el fichero de resultados";
  files.picture = "la imagen";
  files.cannotCreate = "no se puede crear {} {}: {}";
  files.cannotWrite = "no se puede escribir {} {}: {}";
  files.cannotReplace = "no se puede reemplazar {} {}: {}";
  files.cannotOpen = "no se puede abrir {} {}: {}";
  files.cannotMakePicture = "no se puede generar la imagen";
  files.noFreePictureName = "No queda ningún nombre libre para la imagen en {}";
  files.savedPicture = "imagen guardada: {}";
  files.cannotRead = "no se puede leer {}: {}";
  files.cannotReadOpened = "{}: no se puede leer: {}";
  files.notRegularFile = "{}: no es un fichero regular";
  // The 16 MiB is plain text and has to agree with the size limit applied when a file is read.
  files.tooLarge = "{}: ocupa más de 16 MiB, no es un fichero de resultados";
  files.noDataHome = "no están definidas ni XDG_DATA_HOME ni HOME";
  files.cannotCreateFolder = "no se puede crear {}: {}";
  files.notAFolder = "{} no es una carpeta";
  files.cannotWriteIn = "no se puede escribir en {}: {}";
  return t;
}

}  // namespace galo
