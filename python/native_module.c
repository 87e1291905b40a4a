/* The Python module's native half: the library's C calls on each frequency text, giving
 * back the texts the program prints for it and the record's values, ready for a Record.
 * It is written in C against Python's stable ABI (the limited API of 3.8), so that one
 * wheel serves every CPython from 3.8 on, and it needs no C++ runtime: the library needs
 * only the C library and libm. The interpreter's lock is let go while the library runs,
 * so that the threads of a test bench, and the package's own threads over a sweep, solve
 * at once; the library keeps no state to guard. */
#define Py_LIMITED_API 0x03080000
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <stdlib.h>
#include <string.h>

#include "pllcfg/pllcfg.h"

/* One frequency solved, before any Python object is made of it: its record (whose text
 * parts point into the caller's bytes) and the three texts the program gives for it,
 * one after another in `texts` (NULL when none could be had: no memory). */
typedef struct {
  pllcfg_result result;
  char* texts;
  size_t printed, record, warning; /* their lengths; the record's line feed left out */
  size_t record_at, warning_at;    /* where the second and third begin */
} solution;

typedef pllcfg_status (*format_call)(const pllcfg_result*, char*, size_t, size_t*);

/* The texts of a solved record that are needed at once, one after another with a NUL
 * after each: the report and the --json line for a record the program answers with a
 * message, or for every check (a solution's are made when first read: see record_of),
 * and the warning.
 * Each is written into room on the stack, which holds all but a very long argument's,
 * and then once into `texts`. */
static void format_texts(solution* s, int every) {
  const format_call calls[3] = {pllcfg_format_report, pllcfg_format_json, pllcfg_format_warning};
  const int both = every || s->result.status != PLLCFG_OK;
  /* A ratio refused prints nothing on standard output, only its message on standard
   * error, and its --json record. */
  const int wanted[3] = {both && s->result.status != PLLCFG_BAD_RATIO, both, 1};
  char room[3][4096];
  size_t lengths[3], total = 0;
  for (int k = 0; k < 3; ++k) {
    lengths[k] = 0;
    if (wanted[k]) {
      const pllcfg_status status = calls[k](&s->result, room[k], sizeof room[k], &lengths[k]);
      if (status != PLLCFG_OK && status != PLLCFG_BUFFER_TOO_SMALL) lengths[k] = 0;
    }
    total += lengths[k] + 1;
  }
  s->texts = malloc(total);
  if (s->texts == NULL) return;
  char* at = s->texts;
  for (int k = 0; k < 3; ++k) {
    if (lengths[k] < sizeof room[k]) {
      memcpy(at, room[k], lengths[k]);
      at[lengths[k]] = '\0';
    } else {
      calls[k](&s->result, at, lengths[k] + 1, NULL);
    }
    at += lengths[k] + 1;
  }
  s->printed = lengths[0];
  s->record = lengths[1] > 0 ? lengths[1] - 1 : 0; /* the line feed */
  s->warning = lengths[2];
  s->record_at = lengths[0] + 1;
  s->warning_at = s->record_at + lengths[1] + 1;
}

static void solve_into(solution* s, const char* text, size_t length, pllcfg_plan plan,
                       const pllcfg_board* board) {
  pllcfg_result_init(&s->result);
  pllcfg_solve_board(text, length, plan, board, &s->result);
  format_texts(s, 0);
}

/* The board as the package passes it: None, or a tuple of five bytes or None (input
 * 2's frequency, the f3 window's minimum and maximum, input 1's and output 2's
 * frequencies). The library's view points into
 * the bytes, which the caller's tuple keeps. NULL with an exception set when malformed;
 * `given` says whether any part was. */
static const pllcfg_board* board_of(PyObject* parts, pllcfg_board* board) {
  memset(board, 0, sizeof *board);
  board->size = sizeof *board;
  if (parts == Py_None) return board;
  if (!PyTuple_Check(parts) || PyTuple_Size(parts) != 6) {
    PyErr_SetString(PyExc_TypeError, "a board is None or a tuple of six texts");
    return NULL;
  }
  const char** texts[6] = {&board->reference_mhz, &board->f3_min_khz, &board->f3_max_khz,
                           &board->input1_mhz,    &board->output2_mhz, &board->tolerance_ppm};
  size_t* lengths[6] = {&board->reference_mhz_length, &board->f3_min_khz_length,
                        &board->f3_max_khz_length,    &board->input1_mhz_length,
                        &board->output2_mhz_length,   &board->tolerance_ppm_length};
  for (Py_ssize_t k = 0; k < 6; ++k) {
    PyObject* part = PyTuple_GetItem(parts, k);
    if (part == Py_None) continue;
    char* data;
    Py_ssize_t size;
    if (PyBytes_AsStringAndSize(part, &data, &size) < 0) return NULL;
    *texts[k] = data;
    *lengths[k] = (size_t)size;
  }
  return board;
}

static const pllcfg_board* given_board(PyObject* parts, pllcfg_board* board, int* failed) {
  *failed = board_of(parts, board) == NULL;
  return parts == Py_None ? NULL : board;
}

/* A frequency's bytes and the board the library reads, from the arguments parsed; -1
 * with an exception set when either is malformed. */
static int text_and_board(PyObject* text_object, PyObject* parts, char** text, Py_ssize_t* length,
                          pllcfg_board* board, const pllcfg_board** given) {
  int failed;
  if (PyBytes_AsStringAndSize(text_object, text, length) < 0) return -1;
  *given = given_board(parts, board, &failed);
  return failed ? -1 : 0;
}

/* Text as Python reads the --json record's strings: bytes that are not UTF-8 become
 * U+FFFD, one for each maximal invalid run, as the record writes them. */
static PyObject* text_of(const char* data, size_t length, const char* errors) {
  return PyUnicode_DecodeUTF8(length == 0 ? "" : data, (Py_ssize_t)length, errors);
}

static PyObject* optional_text(const char* data, size_t length) {
  if (length == 0) Py_RETURN_NONE;
  return text_of(data, length, "replace");
}

/* The package's Record class and its fields' names, in order, handed over once by the
 * package (configure), with the names of the two plans. A Record is filled here, past
 * its frozen __init__ (which sets each field through a Python call of
 * object.__setattr__): made by object.__new__, each field set in C. */
static PyObject* record_type;
static PyObject* field_names;
static PyObject* kept_names[2]; /* "_result", "_text" */
static PyObject* object_new;
static PyObject* plan_names[2];

/* Sets the next field of `record` past the frozen class's __setattr__, as object's own
 * does: the instance keeps its values in the compact form every instance of the class
 * shares its keys with, a fraction of a dictionary of its own. */
static int put(PyObject* record, Py_ssize_t* field, PyObject* value) {
  if (value == NULL) return -1;
  const int failed =
      PyObject_GenericSetAttr(record, PyTuple_GetItem(field_names, (*field)++), value);
  Py_DECREF(value);
  return failed;
}

/* Sets an attribute the Record keeps beside its fields, taking `value`'s reference. */
static int keep(PyObject* record, PyObject* name, PyObject* value) {
  if (value == NULL) return -1;
  const int failed = PyObject_GenericSetAttr(record, name, value);
  Py_DECREF(value);
  return failed;
}

static PyObject* four_unsigned(const uint32_t values[4]) {
  return Py_BuildValue("(kkkk)", (unsigned long)values[0], (unsigned long)values[1],
                       (unsigned long)values[2], (unsigned long)values[3]);
}

static PyObject* optional_float(int present, double value) {
  if (!present) Py_RETURN_NONE;
  return PyFloat_FromDouble(value);
}

/* The Record of a solved record. Its report and --json line are made only when first
 * read (Record.__getattr__, through format below), from the library's record kept as
 * bytes beside the text it points into: most of a sweep's cost, and of its memory, was
 * those two texts. */
static PyObject* record_of(const solution* s, PyObject* text) {
  const pllcfg_result* r = &s->result;
  if (record_type == NULL || PyTuple_Size(field_names) != 33) {
    PyErr_SetString(PyExc_RuntimeError, "pllcfg._native: configure() first, with the 33 fields");
    return NULL;
  }
  PyObject* record = PyObject_CallFunctionObjArgs(object_new, record_type, NULL);
  if (record == NULL) return NULL;
  Py_ssize_t f = 0;
  const uint32_t dividers[10] = {r->N1,    r->N1_HS, r->NC1_LS, r->N2,  r->N2_HS,
                                 r->N2_LS, r->N31,   r->N32,    r->N33, r->N34};
  int failed = put(record, &f, text_of(r->argument, r->argument_length, "replace")) ||
               put(record, &f, PyLong_FromLong(pllcfg_exit_status(r->status))) ||
               put(record, &f, optional_text(r->unread, r->unread_length)) ||
               put(record, &f, PyFloat_FromDouble(r->frequency_mhz)) ||
               put(record, &f, PyFloat_FromDouble(r->fosc_mhz)) ||
               put(record, &f, PyFloat_FromDouble(r->f3_khz)) ||
               put(record, &f, PyFloat_FromDouble(r->lbw_khz)) ||
               put(record, &f, PyFloat_FromDouble(r->error_ppm)) ||
               put(record, &f, optional_float(r->typed_error_ppm >= 0.0, r->typed_error_ppm)) ||
               put(record, &f, PyBool_FromLong(r->typed_fosc_outside_window != 0));
  for (int k = 0; k < 10 && !failed; ++k) {
    failed = put(record, &f, PyLong_FromUnsignedLong(dividers[k]));
  }
  failed = failed || put(record, &f, four_unsigned(r->output_low_speed_dividers)) ||
           put(record, &f,
               Py_BuildValue("(iiii)", (int)r->input_range_codes[0], (int)r->input_range_codes[1],
                             (int)r->input_range_codes[2], (int)r->input_range_codes[3]));
  if (!failed) {
    PyObject* plan = plan_names[r->plan == PLLCFG_PLAN_BEST];
    Py_INCREF(plan);
    failed = put(record, &f, plan);
    f += 2; /* report and json: made when first read */
    Py_INCREF(text);
    failed =
        failed ||
        keep(record, kept_names[0], PyBytes_FromStringAndSize((const char*)r, sizeof *r)) ||
        keep(record, kept_names[1], text) ||
        put(record, &f, optional_float(r->board_given != 0, r->reference_mhz)) ||
        put(record, &f, optional_float(r->board_given != 0, r->f3_min_khz)) ||
        put(record, &f, optional_float(r->board_given != 0 && r->f3_max_khz > 0.0, r->f3_max_khz)) ||
        put(record, &f, optional_float(r->input1_mhz > 0.0, r->input1_mhz)) ||
        put(record, &f, optional_float(r->output2_mhz > 0.0, r->output2_mhz)) ||
        put(record, &f, optional_float(r->tolerance_given != 0, r->tolerance_ppm)) ||
        put(record, &f, optional_float(r->tolerance_given != 0, r->output1_error_ppm)) ||
        put(record, &f, optional_float(r->tolerance_given != 0, r->output2_error_ppm));
  }
  if (failed) Py_CLEAR(record);
  return record;
}

/* A Record, as the package hands it on, for a record solved with all its text read;
 * otherwise (exit status, report, --json line, warning, the Record or None for a status
 * other than 0), for the package to warn or raise as the program says. `text` is the
 * bytes object the record's text parts point into. */
static PyObject* as_python(const solution* s, PyObject* text) {
  if (s->texts == NULL) return PyErr_NoMemory();
  const pllcfg_result* r = &s->result;
  PyObject* record = NULL;
  if (r->status == PLLCFG_OK) {
    record = record_of(s, text);
    if (record == NULL || s->warning == 0) return record;
  } else {
    Py_INCREF(Py_None);
    record = Py_None;
  }
  return Py_BuildValue("(iNNNN)", pllcfg_exit_status(r->status),
                       text_of(s->texts, s->printed, "surrogateescape"),
                       text_of(s->texts + s->record_at, s->record, "strict"),
                       text_of(s->texts + s->warning_at, s->warning, "replace"), record);
}

/* configure(Record, its fields' names): once, as the package loads. */
static PyObject* configure(PyObject* self, PyObject* args) {
  (void)self;
  PyObject *type, *names;
  if (!PyArg_ParseTuple(args, "OO!", &type, &PyTuple_Type, &names)) return NULL;
  PyObject* builtins = PyImport_ImportModule("builtins");
  PyObject* object = builtins == NULL ? NULL : PyObject_GetAttrString(builtins, "object");
  Py_XDECREF(builtins);
  PyObject* new_of_object = object == NULL ? NULL : PyObject_GetAttrString(object, "__new__");
  Py_XDECREF(object);
  if (new_of_object == NULL) return NULL;
  Py_XDECREF(object_new);
  object_new = new_of_object;
  Py_INCREF(type);
  Py_XDECREF(record_type);
  record_type = type;
  Py_INCREF(names);
  Py_XDECREF(field_names);
  field_names = names;
  if (plan_names[0] == NULL) {
    plan_names[0] = PyUnicode_InternFromString("contract");
    plan_names[1] = PyUnicode_InternFromString("best");
    kept_names[0] = PyUnicode_InternFromString("_result");
    kept_names[1] = PyUnicode_InternFromString("_text");
  }
  Py_RETURN_NONE;
}

static PyObject* check_board(PyObject* self, PyObject* args) {
  (void)self;
  PyObject* parts;
  int best;
  if (!PyArg_ParseTuple(args, "Op", &parts, &best)) return NULL;
  pllcfg_board board;
  int failed;
  const pllcfg_board* given = given_board(parts, &board, &failed);
  if (failed) return NULL;
  const pllcfg_plan plan = best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT;
  if (pllcfg_check_board(given, plan) == PLLCFG_OK) Py_RETURN_NONE;
  /* The program's message, naming the value and its fault; the value is shown escaped,
   * so the text is ASCII, and it fits: the rule and a value of 40 bytes at most. */
  char message[1024];
  size_t length = 0;
  if (pllcfg_format_board_error(given, plan, message, sizeof message, &length) != PLLCFG_OK) {
    PyErr_SetString(PyExc_RuntimeError, "pllcfg_format_board_error failed");
    return NULL;
  }
  return PyUnicode_FromStringAndSize(message, (Py_ssize_t)length);
}

static PyObject* solve(PyObject* self, PyObject* args) {
  (void)self;
  PyObject* text_object;
  char* text;
  Py_ssize_t length;
  int best;
  PyObject* parts = Py_None;
  pllcfg_board board;
  const pllcfg_board* given;
  if (!PyArg_ParseTuple(args, "O!p|O", &PyBytes_Type, &text_object, &best, &parts) ||
      text_and_board(text_object, parts, &text, &length, &board, &given) < 0) {
    return NULL;
  }
  solution s;
  Py_BEGIN_ALLOW_THREADS solve_into(&s, text, (size_t)length,
                                    best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT, given);
  Py_END_ALLOW_THREADS PyObject* solved = as_python(&s, text_object);
  free(s.texts);
  return solved;
}

/* A list of solutions of one text made into the list the package reads, freeing them. */
static PyObject* as_list(solution* all, size_t count, PyObject* text) {
  PyObject* list = PyList_New((Py_ssize_t)count);
  for (size_t i = 0; i < count; ++i) {
    PyObject* item = list == NULL ? NULL : as_python(&all[i], text);
    if (item == NULL) {
      Py_CLEAR(list);
    } else {
      PyList_SetItem(list, (Py_ssize_t)i, item);
    }
    free(all[i].texts);
  }
  free(all);
  return list;
}

/* A sweep is solved this many texts at a time, without the interpreter's lock, and made
 * into Records before the next: the solutions stay in the cache, where solving them all
 * first and then making every Record would write and read back megabytes. */
#define CHUNK 32

/* Every text of a list of bytes, in order, in one call; the package spreads a long sweep
 * over threads, each with its share. */
static PyObject* solve_many(PyObject* self, PyObject* args) {
  (void)self;
  PyObject* texts;
  int best;
  PyObject* parts = Py_None;
  if (!PyArg_ParseTuple(args, "O!p|O", &PyList_Type, &texts, &best, &parts)) return NULL;
  pllcfg_board board;
  int failed;
  const pllcfg_board* given = given_board(parts, &board, &failed);
  if (failed) return NULL;
  const pllcfg_plan plan = best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT;
  const Py_ssize_t count = PyList_Size(texts);
  PyObject* list = PyList_New(count);
  if (list == NULL) return NULL;
  solution chunk[CHUNK];
  const char* data[CHUNK];
  Py_ssize_t lengths[CHUNK];
  for (Py_ssize_t first = 0; first < count; first += CHUNK) {
    const int size = (int)(count - first < CHUNK ? count - first : CHUNK);
    for (int i = 0; i < size; ++i) {
      char* bytes;
      if (PyBytes_AsStringAndSize(PyList_GetItem(texts, first + i), &bytes, &lengths[i]) < 0) {
        Py_DECREF(list);
        return NULL;
      }
      data[i] = bytes;
    }
    Py_BEGIN_ALLOW_THREADS for (int i = 0; i < size; ++i)
        solve_into(&chunk[i], data[i], (size_t)lengths[i], plan, given);
    Py_END_ALLOW_THREADS for (int i = 0; i < size; ++i) {
      PyObject* item = list == NULL ? NULL : as_python(&chunk[i], PyList_GetItem(texts, first + i));
      if (item == NULL) {
        Py_CLEAR(list);
      } else {
        PyList_SetItem(list, first + i, item);
      }
      free(chunk[i].texts);
    }
    if (list == NULL) return NULL;
  }
  return list;
}

/* Every set of the trade-off, highest f3 first, or the one record that says why there
 * is none. */
static PyObject* trade_off(PyObject* self, PyObject* args) {
  (void)self;
  PyObject* text_object;
  char* text;
  Py_ssize_t length;
  PyObject* parts = Py_None;
  pllcfg_board board;
  const pllcfg_board* given;
  if (!PyArg_ParseTuple(args, "O!|O", &PyBytes_Type, &text_object, &parts) ||
      text_and_board(text_object, parts, &text, &length, &board, &given) < 0) {
    return NULL;
  }
  size_t capacity = 64, count = 0;
  pllcfg_result* sets = NULL;
  solution* all = NULL;
  pllcfg_status status = PLLCFG_OK;
  int no_memory = 0;
  Py_BEGIN_ALLOW_THREADS
      /* Most fronts are a few dozen sets; a longer one is asked for again at its length. */
      for (int pass = 0; pass < 2 && !no_memory; ++pass) {
    free(sets);
    sets = malloc(capacity * sizeof *sets);
    if (sets == NULL) {
      no_memory = 1;
      break;
    }
    status = pllcfg_trade_off(text, (size_t)length, given, sets, capacity, sizeof *sets, &count);
    if (status != PLLCFG_BUFFER_TOO_SMALL) break;
    capacity = count;
  }
  if (!no_memory) {
    if (status != PLLCFG_OK) count = 1; /* the record that says why */
    all = calloc(count, sizeof *all);
    no_memory = all == NULL;
    for (size_t i = 0; i < count && !no_memory; ++i) {
      all[i].result = sets[i];
      format_texts(&all[i], 0);
    }
  }
  free(sets);
  Py_END_ALLOW_THREADS if (no_memory) {
    free(all);
    return PyErr_NoMemory();
  }
  if (status == PLLCFG_INVALID_ARGUMENT) { /* only a board the package did not check */
    for (size_t i = 0; i < count; ++i) free(all[i].texts);
    free(all);
    PyErr_SetString(PyExc_ValueError, "pllcfg_trade_off: invalid argument");
    return NULL;
  }
  return as_list(all, count, text_object);
}

/* check(text, board, dividers): the set of nine whole numbers (N1_HS, NC1_LS, NC2_LS,
 * N2_HS, N2_LS, N31, N32, N1, N2; 0 for NC2_LS, N1 and N2 not given), checked on the
 * board as `pllcfg --check` does; (exit status, report, --json line, warning). The
 * package has read the names and ranges, in its caller's terms. */
static PyObject* check(PyObject* self, PyObject* args) {
  (void)self;
  PyObject* text_object;
  char* text;
  Py_ssize_t length;
  PyObject* parts;
  pllcfg_board board;
  const pllcfg_board* given;
  unsigned long v[9];
  if (!PyArg_ParseTuple(args, "O!O(kkkkkkkkk)", &PyBytes_Type, &text_object, &parts, &v[0],
                        &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) ||
      text_and_board(text_object, parts, &text, &length, &board, &given) < 0) {
    return NULL;
  }
  pllcfg_dividers d;
  memset(&d, 0, sizeof d);
  d.size = sizeof d;
  uint32_t* fields[9] = {&d.N1_HS, &d.NC1_LS, &d.NC2_LS, &d.N2_HS, &d.N2_LS,
                         &d.N31,   &d.N32,    &d.N1,     &d.N2};
  for (int k = 0; k < 9; ++k) {
    if (v[k] > 16777215ul) {
      PyErr_SetString(PyExc_ValueError, "a divider above 16777215");
      return NULL;
    }
    *fields[k] = (uint32_t)v[k];
  }
  solution s;
  Py_BEGIN_ALLOW_THREADS pllcfg_result_init(&s.result);
  pllcfg_check_dividers(text, (size_t)length, given, &d, &s.result);
  format_texts(&s, 1);
  Py_END_ALLOW_THREADS if (s.texts == NULL) return PyErr_NoMemory();
  PyObject* checked = Py_BuildValue(
      "(iNNN)", pllcfg_exit_status(s.result.status),
      text_of(s.texts, s.printed, "surrogateescape"),
      text_of(s.texts + s.record_at, s.record, "strict"),
      text_of(s.texts + s.warning_at, s.warning, "replace"));
  free(s.texts);
  return checked;
}

/* format(the Record's kept record, its text, json): the report (json false) or the
 * --json line without its line feed that the program prints for it. */
static PyObject* format(PyObject* self, PyObject* args) {
  (void)self;
  const char* kept;
  Py_ssize_t size;
  PyObject* text;
  int json;
  if (!PyArg_ParseTuple(args, "y#O!p", &kept, &size, &PyBytes_Type, &text, &json)) return NULL;
  pllcfg_result r;
  if ((size_t)size != sizeof r) {
    PyErr_SetString(PyExc_ValueError, "not a record of this library");
    return NULL;
  }
  memcpy(&r, kept, sizeof r);
  /* Its text parts pointed into the text when it was solved; the Record keeps that text,
   * but a Record copied by pickle (to another process) holds another copy of it: each
   * part is placed again at its offset in the text at hand. */
  char* at;
  Py_ssize_t text_length;
  if (PyBytes_AsStringAndSize(text, &at, &text_length) < 0) return NULL;
  const uintptr_t start = (uintptr_t)r.argument;
  const char** parts[2] = {&r.number, &r.unread};
  const size_t lengths[2] = {r.number_length, r.unread_length};
  for (int k = 0; k < 2; ++k) {
    if (*parts[k] == NULL) continue;
    const uintptr_t offset = (uintptr_t)*parts[k] - start;
    if (offset > (size_t)text_length || lengths[k] > (size_t)text_length - offset) {
      PyErr_SetString(PyExc_ValueError, "a record that does not fit its text");
      return NULL;
    }
    *parts[k] = at + offset;
  }
  if (r.argument != NULL) r.argument = at;
  const format_call call = json ? pllcfg_format_json : pllcfg_format_report;
  size_t length = 0;
  if (call(&r, NULL, 0, &length) != PLLCFG_BUFFER_TOO_SMALL) {
    PyErr_SetString(PyExc_ValueError, "a record that does not format");
    return NULL;
  }
  char* out = malloc(length + 1);
  if (out == NULL) return PyErr_NoMemory();
  call(&r, out, length + 1, NULL);
  PyObject* made =
      json ? text_of(out, length - 1, "strict") : text_of(out, length, "surrogateescape");
  free(out);
  return made;
}

static PyMethodDef METHODS[] = {
    {"format", format, METH_VARARGS, "A Record's report or --json line, when first read."},
    {"configure", configure, METH_VARARGS, "The Record class and its fields, once."},
    {"check_board", check_board, METH_VARARGS,
     "The board, checked once: None, or the program's message refusing it."},
    {"solve", solve, METH_VARARGS, "One frequency text: the program's texts and values."},
    {"solve_many", solve_many, METH_VARARGS, "Every text of a list, in one call."},
    {"trade_off", trade_off, METH_VARARGS, "The trade-off's sets, highest f3 first."},
    {"check", check, METH_VARARGS, "A divider set checked on a board: the program's texts."},
    {NULL, NULL, 0, NULL}};

static struct PyModuleDef MODULE = {
    PyModuleDef_HEAD_INIT,
    "_native",
    "The pllcfg library's calls; use the pllcfg package, which wraps them.",
    -1,
    METHODS,
    NULL,
    NULL,
    NULL,
    NULL};

PyMODINIT_FUNC PyInit__native(void) {
  PyObject* module = PyModule_Create(&MODULE);
  if (module != NULL &&
      PyModule_AddStringConstant(module, "version", pllcfg_version_string()) < 0) {
    Py_CLEAR(module);
  }
  return module;
}
